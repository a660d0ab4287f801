// An allocator for scripts/result-hashes alone: it never reuses memory, so that addresses follow the order in which
// the blocks were asked for, whatever else was allocated and freed in between. Preloaded into a test program, it lets
// two builds that allocate the same entities in the same order make the same choices between equals.
#define _GNU_SOURCE
#include <stddef.h>
#include <string.h>
#include <sys/mman.h>
static char* base; static size_t used;
static const size_t kArena = (size_t)200 << 30;
static void* take(size_t size, size_t align) {
    if (!base) base = mmap(0, kArena, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    size_t at = (used + 16 + align - 1) & ~(align - 1);
    *(size_t*)(base + at - 16) = size;
    used = at + size;
    return base + at;
}
void* malloc(size_t n) { return take(n, 16); }
void free(void* p) { (void)p; }
void* calloc(size_t a, size_t b) { return take(a * b, 16); }  // fresh pages are zero
void* realloc(void* p, size_t n) {
    void* q = take(n, 16);
    if (p) { size_t old = *(size_t*)((char*)p - 16); memcpy(q, p, old < n ? old : n); }
    return q;
}
void* memalign(size_t a, size_t n) { return take(n, a < 16 ? 16 : a); }
void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }
int posix_memalign(void** p, size_t a, size_t n) { *p = memalign(a, n); return 0; }
void* valloc(size_t n) { return memalign(4096, n); }
void* pvalloc(size_t n) { return memalign(4096, (n + 4095) & ~(size_t)4095); }

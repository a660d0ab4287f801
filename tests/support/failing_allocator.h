// Replaces the global allocation functions with ones that count the blocks in use and can be told to fail. Include it
// in exactly one file of a program of its own: replacements hold for the whole program.
#pragma once

#include <cstdlib>
#include <new>

inline int gAllocationsLeft = -1;  // how many more may succeed; -1 for no limit
inline int gBlocksInUse = 0;

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gAllocationsLeft == 0) return nullptr;
    if (gAllocationsLeft > 0) --gAllocationsLeft;
    void* memory = std::malloc(size ? size : 1);  // null under a limit on memory
    gBlocksInUse += memory != nullptr;
    return memory;
}

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* memory = operator new(size, std::nothrow)) return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

[[gnu::noinline]] void operator delete(void* memory) noexcept {
    gBlocksInUse -= memory != nullptr;
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete[](void* memory, std::size_t) noexcept { operator delete(memory); }

// A program of its own, since it replaces the global allocation functions.
#include "exchange/memory_channel.h"
#include "support/checks.h"
#include "support/shapes.h"

#include <cstdlib>

namespace {

std::size_t gBytesAllocated = 0;

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    gBytesAllocated += size;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace Trivolex {
namespace {

/// All that restoring these bytes allocates, whether it succeeds or not.
std::size_t bytesAllocatedToRestore(std::string bytes) {
    MemoryChannel channel(std::move(bytes));
    const std::size_t before = gBytesAllocated;
    codeThrownBy([&] { Body::restore(&channel); });
    return gBytesAllocated - before;
}

std::string ints(std::initializer_list<std::int32_t> values) {
    return {reinterpret_cast<const char*>(std::data(values)), values.size() * sizeof(std::int32_t)};
}

TEST(ClaimedCounts, MemoryGrowsWithTheBytesReadAndNotWithTheCounts) {
#ifdef _WIN32
    GTEST_SKIP() << "a DLL does not use the program's allocation functions";
#endif
    // A cube, as a measure of what a body of its own size takes.
    std::string cube = bytesOf(unitCube());
    const double bytesPerByte = double(bytesAllocatedToRestore(cube)) / cube.size();

    // The largest counts that a header may claim, with a few vertices or none behind them.
    const std::string header = "Trivolex" + ints({1000, 9'999'999, 9'999'999, 3'333'333, 3'333'333, 9'999'999, 0});
    std::string vertex(3 * sizeof(double), '\0');
    vertex += '\0';
    for (const int vertices : {0, 1, 1000}) {
        std::string bytes = header;
        for (int i = 0; i < vertices; ++i) bytes += vertex;
        EXPECT_LT(bytesAllocatedToRestore(bytes), 2 * bytesPerByte * bytes.size() + 4096) << vertices << " vertices";
    }
}

}  // namespace
}  // namespace Trivolex

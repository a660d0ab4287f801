// A program of its own, since it replaces the global allocation functions.
#include "support/checks.h"
#include "support/shapes.h"

#include <cstdlib>

namespace {

int gAllocationsLeft = -1;  // no limit
int gBlocksInUse = 0;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gAllocationsLeft == 0) return nullptr;
    if (gAllocationsLeft > 0) --gAllocationsLeft;
    ++gBlocksInUse;
    return std::malloc(size ? size : 1);
}

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* memory = operator new(size, std::nothrow)) return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept {
    gBlocksInUse -= memory != nullptr;
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace Trivolex {
namespace {

TEST(BooleanOutOfMemory, LeaksNothingWhereverItStrikes) {
#ifdef _WIN32
    GTEST_SKIP() << "a DLL does not use the program's allocation functions";
#endif
    // Holes, a touching corner, fused vertices, seams, and a shell that only a ray can place.
    const Body plate = boxBetween({0, 0, 0}, {9, 4, 2});
    const Body tools = Body::cylinder(lineAlong({2, 2, -1}, {0, 0, 4}), 1, 5) + boxBetween({8, 0, 0}, {10, 4, 2}) +
                       Body::tetrahedron({5, 1, 2}, {4, 0, 3}, {4, 3, 3}, {7, 0, 3}) +
                       boxBetween({5, 2, 0.5}, {6, 3, 1});

    int failures = 0;
    for (ErrorCode code = eFail; code != eOk; ++failures) {
        const int blocksBefore = gBlocksInUse;
        {
            Body a = plate.copy(), b = tools.copy();
            gAllocationsLeft = failures;
            code = codeThrownBy([&] { a + b; });
            gAllocationsLeft = -1;
            ASSERT_TRUE(a.isNull() && b.isNull());
        }
        ASSERT_TRUE(code == eOk || code == 1999) << code;
        ASSERT_EQ(gBlocksInUse, blocksBefore) << "after " << failures << " allocations";
    }
    EXPECT_GT(failures, 100);
}

}  // namespace
}  // namespace Trivolex

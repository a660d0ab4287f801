// A program of its own, since it replaces the global allocation functions.
#include "support/checks.h"
#include "support/failing_allocator.h"
#include "support/shapes.h"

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

// A program of its own, since it replaces the global allocation functions.
#include "support/checks.h"
#include "support/failing_allocator.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

/// Runs the union again and again, each time with one more allocation allowed before it fails, until it succeeds,
/// which it must not do before the given number of allocations.
void expectNoLeakWhereverItStrikes(const Body& first, const Body& second, int leastAllocations) {
    int failures = 0;
    for (ErrorCode code = eFail; code != eOk; ++failures) {
        const int blocksBefore = gBlocksInUse;
        {
            Body a = first.copy(), b = second.copy();
            gAllocationsLeft = failures;
            code = codeThrownBy([&] { a + b; });
            gAllocationsLeft = -1;
            ASSERT_TRUE(a.isNull() && b.isNull());
        }
        ASSERT_TRUE(code == eOk || code == 1999) << code;
        ASSERT_EQ(gBlocksInUse, blocksBefore) << "after " << failures << " allocations";
    }
    EXPECT_GT(failures, leastAllocations);
}

TEST(BooleanOutOfMemory, LeaksNothingWhereverItStrikes) {
#ifdef _WIN32
    GTEST_SKIP() << "a DLL does not use the program's allocation functions";
#endif
    {
        SCOPED_TRACE("holes, a touching corner, fused vertices, seams, and a shell that only a ray can place");
        const Body tools = Body::cylinder(lineAlong({2, 2, -1}, {0, 0, 4}), 1, 5) + boxBetween({8, 0, 0}, {10, 4, 2}) +
                           Body::tetrahedron({5, 1, 2}, {4, 0, 3}, {4, 3, 3}, {7, 0, 3}) +
                           boxBetween({5, 2, 0.5}, {6, 3, 1});
        expectNoLeakWhereverItStrikes(boxBetween({0, 0, 0}, {9, 4, 2}), tools, 100);
    }
    {
        SCOPED_TRACE("a side too short to keep its neighbours apart, which is cut off as a triangle");
        const Body tetrahedron =
            Body::tetrahedron({0.0046760882636415427, -0.047101030084529441, -1.007478141063304e-06},
                              {-0.77205741604943223, 1.5728239461495988, 0},
                              {0.91486114857385004, 0.32811165239111961, 1.0001877127780534},
                              {0.56587640826204222, -1.968594190797115, -0.69028175211754028});
        expectNoLeakWhereverItStrikes(boxBetween({-3, -3, -3}, {3, 3, 0}), tetrahedron, 50);
    }
}

}  // namespace
}  // namespace Trivolex

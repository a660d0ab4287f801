// A program of its own, since it replaces the global allocation functions.

#include "support/checks.h"
#include "support/failing_allocator.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

// Lets the first allocation fail, then the second, and so on, until the body gets built. After
// each attempt the number of blocks in use must be what it was before.
TEST(PrimitivesOutOfMemory, LeakNothingWhereverItStrikes) {
#ifdef _WIN32
    GTEST_SKIP() << "a DLL does not use the program's allocation functions";
#endif
    const Line3d axis = lineAlong({1, 2, 3}, {0, 0, 2});
    const struct {
        const char* name;
        Body (*make)(const Line3d&);
    } cases[] = {
        {"box",
         [](const Line3d& a) {
             return Body::box(a.point, {1, 2, 3});
         }},
        {"sphere", [](const Line3d& a) { return Body::sphere(a.point, 2, 7); }},
        {"cylinder", [](const Line3d& a) { return Body::cylinder(a, 1, 6); }},
        {"slanted cone",
         [](const Line3d& a) {
             return Body::cone(a, {0, 1, 1}, 2, 1, 5);
         }},
        {"cone", [](const Line3d& a) { return Body::cone(a, 0, 1, 5); }},
        {"tetrahedron",
         [](const Line3d& a) {
             return Body::tetrahedron(a.point, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
         }},
        {"two-sided disc",
         [](const Line3d& a) {
             Body disc;
             // The face is not deleted here: it joins disc, which has to release it even when the
             // constructor gives up halfway.
             new Face(Circle3d(a, 2), kLoopTwoSided, 9, &disc);
             return disc;
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // This run has no limit set. It yields the expected volume, and whatever is allocated once
        // on first use is in place before blocks are counted.
        const double volume = make(axis).volume();
        bool built = false;
        int failures = 0;
        for (; !built; ++failures) {
            const int blocksBefore = gBlocksInUse;
            gAllocationsLeft = failures;
            try {
                const Body body = make(axis);
                // The limit is lifted at once, because the matcher below allocates too. The same
                // line after the handlers serves the failed attempts.
                gAllocationsLeft = -1;
                built = true;
                EXPECT_THAT(body, IsClosedWithVolume(volume));
            } catch (ErrorCode code) {  // what the factories throw
                ASSERT_EQ(code, eFail) << "after " << failures << " allocations";
            } catch (const std::bad_alloc&) {  // what `new` of an entity throws
                ASSERT_STREQ(name, "two-sided disc");
            }
            gAllocationsLeft = -1;
            // By now body has left its scope, so a successful attempt must balance as well.
            ASSERT_EQ(gBlocksInUse, blocksBefore) << "after " << failures << " allocations";
        }
        // The counter ends one above the last limit tried, so at least ten attempts really failed.
        EXPECT_GT(failures, 10);
    }
}

}  // namespace
}  // namespace Trivolex

// A program of its own, since it replaces the global allocation functions.
#include "display/triangulation/tiling.h"
#include "support/failing_allocator.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

/// Whether the body's cache replays this many strips, when it has one.
bool replaysWholly(const Body& body, std::size_t strips) {
    if (!body.triangleCache()) return true;
    Recorder recorder;
    body.triangulate(&recorder, kTriangleStrips, true);
    return recorder.strips.size() == strips;
}

TEST(TriangleCacheOutOfMemory, KeepsNoCacheWhoseBuildFailed) {
#ifdef _WIN32
    GTEST_SKIP() << "a DLL does not use the program's allocation functions";
#endif
    Body body = Body::cylinder(Line3d::kZAxis, 1, 40) - boxBetween({-0.5, -0.5, 0.5}, {0.5, 0.5, 2});
    const std::size_t strips = triangulated(body, kTriangleStrips, true).strips.size();
    body.modified();

    // The cache may be new, or made again over one of another kind.
    for (const bool rebuilding : {false, true}) {
        bool failed = true;
        int failures = 0;
        for (; failed; ++failures) {
            const int blocksBefore = gBlocksInUse;
            if (rebuilding) triangulated(body, kTrianglesAndQuads, true);
            {
                Recorder recorder;
                recorder.pieces.reserve(1000);
                recorder.strips.reserve(1000);
                gAllocationsLeft = failures;
                try {
                    body.triangulate(&recorder, kTriangleStrips, true);
                    failed = false;
                } catch (ErrorCode code) {
                    ASSERT_EQ(code, eFail) << "after " << failures << " allocations";
                }
                gAllocationsLeft = -1;
                ASSERT_TRUE(failed || recorder.strips.size() == strips);
            }
            ASSERT_TRUE(replaysWholly(body, strips)) << "after " << failures << " allocations";
            body.modified();
            ASSERT_EQ(gBlocksInUse, blocksBefore) << "after " << failures << " allocations";
        }
        EXPECT_GT(failures, 10);
    }
}

}  // namespace
}  // namespace Trivolex

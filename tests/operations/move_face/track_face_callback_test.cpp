/*
 * Feeds a tracker hand-made notices of created, merged and deleted faces and checks which faces it
 * then lists.
 */
#include "operations/move_face/track_face_callback.h"

#include "support/checks.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;

TEST(TrackFaceCallback, FollowsPiecesAndMerges) {
    Face seed, piece, kept, stranger;
    Vertex notAFace;
    TrackFaceCallback tracker(&seed);
    tracker.faceCreatedFrom(&stranger, &kept);
    tracker.faceCreatedFrom(&seed, &notAFace);
    tracker.facesMerged(&notAFace, &seed);
    tracker.faceCreatedFrom(&seed, &piece);
    EXPECT_THAT(tracker.faces(), ElementsAre(&seed, &piece));

    tracker.entityDeleted(&seed);
    // The first argument survives a merge: a tracked survivor stays listed, and an untracked one
    // takes the place of a tracked face.
    tracker.facesMerged(&piece, &stranger);
    EXPECT_THAT(tracker.faces(), ElementsAre(&piece));
    tracker.facesMerged(&kept, &piece);
    EXPECT_THAT(tracker.faces(), ElementsAre(&kept));

    EXPECT_THAT(TrackFaceCallback(nullptr).faces(), ElementsAre());
}

}  // namespace
}  // namespace Trivolex

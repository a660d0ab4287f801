// Near contact can leave a face that the tolerance cannot keep sound: a side shorter than the tolerance, a spike or a
// fold that no clean-up closed, a face warped beyond its tolerance. The faces that the operation made or changed
// are held to the validity check's tests of a face, so that such a result is never handed out as a success.
#include "operations/boolean/boolean_algorithm.h"
#include "operations/face_tests.h"

namespace Trivolex {

// Every change lies where the operands' boxes overlap, and faces were sound before, so only there can they fail.
void BooleanAlgorithm::checkChangedFaces(const Body& result) const {
    Interval3d changed = commonBox_;
    changed.enlarge(2 * gEpsAbs);
    const auto isChanged = [](const Face* face) { return face->isFlagOff(kFaceSetAside); };
    SideScratch scratch;
    for (const Face* face : facesOf(result))
        if (isChanged(face)) throwUnless(passesFaceTests(face, changed, scratch, isChanged), eUnsoundResultFace);
}

}  // namespace Trivolex

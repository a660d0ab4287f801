// Near contact can leave a face that the tolerance cannot keep sound: a side shorter than the tolerance, a spike or a
// fold that no clean-up closed, a face warped beyond its tolerance. The faces that the operation made or changed
// are held to the validity check's tests of a face, so that such a result is never handed out as a success.
#include "model/mass_properties.h"
#include "operations/boolean/boolean_algorithm.h"
#include "operations/face_tests.h"

namespace Trivolex {

/// Beyond so many faces, a result of changed faces alone cannot have closed up to nothing unnoticed: its neighbours
/// would be folded back onto each other.
constexpr int kMostFacesMeasured = 64;

// Every change lies where the operands' boxes overlap, and faces were sound before, so only there can they fail: on
// the faces near the other operand, cut or not, and on those that the clean-up changed. A result of a few such faces
// alone may also have closed up to nothing.
void BooleanAlgorithm::checkChangedFaces(const Body& result) const {
    Interval3d changed = commonBox_;
    changed.enlarge(2 * gEpsAbs);
    const auto isFresh = [](const Face* face) { return face->isFlagOff(kFaceSetAside); };
    SideScratch scratch;
    int faces = 0;
    bool isAllFresh = true;
    for (const Face* face : facesOf(result)) {
        ++faces;
        isAllFresh = isAllFresh && isFresh(face);
        if (isFresh(face) || face->isFlagOn(kFaceTidied))
            throwUnless(passesFaceTests(face, changed, scratch, isFresh), eUnsoundResultFace);
    }
    if (result.isNull() || !isAllFresh || faces > kMostFacesMeasured) return;
    double volume = 0;
    for (const Face* face : facesOf(result)) volume += tripleConeVolume(face);
    throwUnless(isSoundVolume(result, volume / 3), eUnsoundResultFace);
}

}  // namespace Trivolex

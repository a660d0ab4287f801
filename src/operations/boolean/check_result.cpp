// Near contact can leave a face that the tolerance cannot keep sound: a side shorter than the tolerance, a spike or a
// fold that no clean-up closed, a face warped beyond its tolerance. The faces that the operation made or changed
// are held to the validity check's tests of a face, so that such a result is never handed out as a success.
#include "model/surgery.h"
#include "operations/boolean/boolean_algorithm.h"
#include "operations/face_tests.h"

#include <cmath>

namespace Trivolex {

/// Beyond so many faces, a result of changed faces alone cannot have closed up to nothing unnoticed: its neighbours
/// would be folded back onto each other.
constexpr int kMostFacesMeasured = 64;

// Bodies that touch within the tolerance, as a ball resting on a slab and sunk into it by less than that, can leave a
// common part of a few faces whose corners all lie within the tolerance of each other's planes. What they enclose is
// less than the smallest solid that the tolerance can tell, and the result is nothing, as where they touch exactly.
void BooleanAlgorithm::dropEnclosingNothing(Body& result) const {
    if (callback_)
        for (Face* face : facesOf(result)) callback_->entityDeleted(face);
    result.init(true);
}

namespace {

/// The volume that the loops of the body's faces enclose, as their corners give it, whether or not the faces are
/// sound; not a number where a loop's links do not close on its face.
double volumeOfLoops(const Body& body) {
    double volume = 0;
    for (const Face* face : facesOf(body)) {
        const Edge* head = face->edgeLoop();
        if (!head) return std::nan("");
        const Edge* edge = head;
        do {
            if (edge->face() != face || edge->next()->prev() != edge || isFree(edge)) return std::nan("");
            edge = edge->next();
        } while (edge != head);
        const LoopMeasure::Result measure = measureLoop(face);
        volume -= measure.area * measure.plane.d;
    }
    return volume / 3;
}

}  // namespace

// The changes lie where the operands' boxes overlap, but for edges that bridges split afar and faces that the clean-up
// cut, and faces were sound before, so only there can they fail: on the faces near the other operand, cut or not, and
// on those reshaped since (see noteReshaped). Vertices can have come together there too. A result of a few such faces
// alone may also have closed up to nothing: if it encloses less than the smallest solid, it is nothing, and if it
// encloses less than nothing, it is unsound.
void BooleanAlgorithm::checkChangedFaces(Body& result) const {
    int faces = 0;
    bool isAllNear = true;
    for (const Face* face : facesOf(result)) {
        if (++faces > kMostFacesMeasured || face->isFlagOn(kFaceSetAside)) {
            isAllNear = false;
            break;
        }
    }
    // Room for as many sides as most faces have, which would otherwise cost more in growing buffers than in tests; but
    // no more than the allocator keeps at hand.
    constexpr int kUsualSides = 16;
    // Kept from one operation to the next on each thread, but for what a large body took.
    static thread_local FaceTestRoom room;
    room.trim();
    ChangedFaces changed(room);
    changed.scratch.loop.reserve(kUsualSides);
    changed.scratch.changed.reserve(kUsualSides);
    changed.region = commonBox_;
    changed.region.enlarge(2 * gEpsAbs);
    changed.splitAfar = splitAfar_;
    std::ranges::sort(changed.splitAfar, {}, inPointOrder);
    // The plane that preparation fixed holds for a face near the other operand until its loop changes.
    changed.staleMarks = kFaceSetAside | kFaceReshaped;
    changed.farMark = kFaceSetAside;
    changed.recheckMark = kFaceReshaped;
    // The clean-up cuts faces along diagonals and into ribbons of triangles, far from the other operand too.
    changed.throughoutMark = kFaceTidied;
    // Then every face is checked, and the walk that tests it measures it too.
    changed.keepsMeasures = !result.isNull() && isAllNear;
    // Unlike the other marks, these would be news in the result's flags, which files keep. They go once every face has
    // been tested, since the test of a ring asks them of the faces around it; the walk that tests notes where they are.
    constexpr Flags kNews = kFaceReshaped | kFaceTidied;
    std::vector<Face*> withNews;
    for (Face* face : facesOf(result)) {
        if (face->isFlagOn(kNews)) withNews.push_back(face);
        if (changed.isChecked(face) && !passesFaceTests(face, changed)) {
            // So few faces that enclose less than the smallest solid are nothing, whatever shape the tolerance left
            // them in: a tiny triangle cut off among them may lie folded back onto its neighbour.
            if (isAllNear && !result.isNegated() && std::abs(volumeOfLoops(result)) <= smallestSolidVolume())
                return dropEnclosingNothing(result);
            throw eUnsoundResultFace;
        }
    }
    for (Face* face : withNews) face->setFlagOff(kNews);
    const double volume = changed.volume / 3;
    if (changed.keepsMeasures && !result.isNegated() && std::abs(volume) <= smallestSolidVolume())
        return dropEnclosingNothing(result);
    throwUnless(!anyChangedVerticesCoincide(result, changed), eUnsoundResultFace);
    if (!changed.keepsMeasures) return;
    throwUnless(isSoundVolume(result, volume), eUnsoundResultFace);
}

}  // namespace Trivolex

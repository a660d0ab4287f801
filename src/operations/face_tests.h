// The validity check's tests of one face, for operations that must check the faces they changed.
#pragma once

#include "geometry/skew_order.h"
#include "model/surgery.h"

#include <array>
#include <tuple>
#include <vector>

namespace Trivolex {

/// Whether two faces lie back to back, their normals opposite within the tolerance.
bool areFoldedTogether(const Face* a, const Face* b);

/// Whether the members of the half-edge's partner ring pair up end to end, agree in their flags, and hold no two faces
/// folded back onto each other; a bridge must also lie between coplanar faces.
bool isSoundRing(const Edge* edge);

/// Whether the check accepts a body that encloses this volume, as its loops' corners give it: more than a cube of the
/// tolerance's side, with the sign of the body.
bool isSoundVolume(const Body& body, double volume);

/// The order of ChangedFaces::splitAfar.
inline auto inPointOrder(const Point3d& point) { return std::tuple(point.x, point.y, point.z); }

/// The planes and areas of faces as measureLoop gives them, each measured the first time it is asked for: a table
/// open to probing, with room at hand for the faces of most operations. Larger blocks cost far more to allocate than
/// small ones after an operation has freed many of those.
class MeasuredLoops {
public:
    MeasuredLoops() = default;
    MeasuredLoops(const MeasuredLoops&) = delete;
    MeasuredLoops& operator=(const MeasuredLoops&) = delete;

    /// The measure of the face. Asking for another may move it.
    const LoopMeasure::Result& of(const Face* face);
    /// The measure of the face if it has been taken, or null.
    const LoopMeasure::Result* find(const Face* face) const;
    /// Keeps the measure of a face not yet measured.
    const LoopMeasure::Result& add(const Face* face, const LoopMeasure::Result& measure);

private:
    struct Slot {
        const Face* face = nullptr;
        LoopMeasure::Result measure;
    };
    static constexpr std::size_t kSlotsAtHand = 128;
    std::size_t slotOf(const Face* face) const;
    void grow();

    std::array<Slot, kSlotsAtHand> atHand_;
    std::vector<Slot> more_;
    Slot* slots_ = atHand_.data();
    std::size_t size_ = kSlotsAtHand, used_ = 0;
};

/// Room for the tests of changed faces, kept from one operation to the next, so that most of them allocate none:
/// large blocks cost far more than small ones once an operation has freed many of those.
struct FaceTestRoom {
    SideScratch sides;
    std::vector<SkewCorner> corners;
    /// Gives back what a large body took.
    void trim();
};

/// What the tests of the faces that an operation changed need to know, and room for them, kept from face to face.
struct ChangedFaces {
    explicit ChangedFaces(FaceTestRoom& room) : scratch(room.sides), corners(room.corners) {}

    Interval3d region;               ///< where the changes lie, but for the vertices below; the faces were sound before
    std::vector<Point3d> splitAfar;  ///< in point order: where vertices split edges outside the region
    /// A face's plane is cached and current while none of these marks is on. Another face's plane is measured
    /// without caching it: if it is not cached it must stay so, since measured later, from another loop head, it would
    /// differ in its last digits.
    Flags staleMarks = 0;
    /// A face is tested too, so that a ring is tested once, unless it bears `farMark` and not `recheckMark`.
    Flags farMark = 0, recheckMark = 0;
    Flags throughoutMark = 0;     ///< on a face in which changes may lie anywhere
    MeasuredLoops measuredLoops;  ///< of the faces whose planes are not fresh
    /// Whether the planes and areas of the faces that pass, as measureLoop gives them, are summed up in `volume`.
    bool keepsMeasures = false;
    double volume = 0;  ///< three times the volume that the faces that passed enclose, taken face by face in turn
    SideScratch& scratch;
    std::vector<SkewCorner>& corners;

    bool isFresh(const Face* face) const { return face->isFlagOff(staleMarks); }
    bool isChecked(const Face* face) const { return face->isFlagOff(farMark) || face->isFlagOn(recheckMark); }
    bool isChangedThroughout(const Face* face) const { return face->isFlagOn(throughoutMark); }
};

/// Whether a face whose links are known to end passes the validity check's tests of a face at level 1: three sides or
/// more, an area, no side of zero length, flat within the tolerance and not crossing itself, and partner rings that
/// are sound, or would be once ordered about their edges. Only within the region, at a vertex that split an edge afar,
/// or throughout a face changed throughout, are its sides searched and its rings checked, and only a face whose sides
/// are all searched has its area measured.
bool passesFaceTests(const Face* face, ChangedFaces& changed);

/// Whether two vertices of the body lie within the tolerance of each other where the changes lie.
bool anyChangedVerticesCoincide(const Body& body, ChangedFaces& changed);

}  // namespace Trivolex

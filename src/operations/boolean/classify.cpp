// Sides spread from piece to piece across ordinary edges and stop at intersection edges. They start from the faces that
// were set aside, from the geometry at an intersection edge, and for a shell that neither reaches, from one point.
#include "geometry/planar.h"
#include "operations/boolean/boolean_algorithm.h"

#include <bit>

namespace Trivolex {
namespace {

/// Of the other operand's faces around an intersection edge, the one at the smallest angle to this edge's own face.
const Face* nearestFaceOfOtherOperand(const Edge* edge) {
    const Vector3d& normal = edge->face()->plane().normal;
    const Face* nearest = nullptr;
    double leastGap = kMaxReal;
    for (const Edge* partner : partnersOf(edge)) {
        throwUnless(isOnIntersection(partner), eOrdinaryEdgeInIntersectionRing);
        if (operandOf(partner->face()) == operandOf(edge->face())) continue;
        // The distance between the normals orders the angles as their cosine does, but keeps small ones apart.
        const Vector3d& other = partner->face()->plane().normal;
        const double gap = normal.distSqrd(partner->vertex() == edge->vertex() ? other : -other);
        if (gap < leastGap) {
            leastGap = gap;
            nearest = partner->face();
        }
    }
    throwUnless(nearest, eNoPartnerInOtherOperand);
    return nearest;
}

/// What is known about the side of a piece.
struct Evidence {
    Flags sides = 0;
    bool isFirm = false;  ///< whether it would hold if the vertices moved within the tolerance

    void operator+=(const Evidence& other) { *this = {sides | other.sides, isFirm || other.isFirm}; }
};

/// For the piece to the left of the edge, whose nearest face of the other operand is given.
Evidence markFromIntersectionEdge(const Edge* edge, const Face* nearest, const CrossingLine& line) {
    const Vector3d &normal = edge->face()->plane().normal, &other = nearest->plane().normal;
    const double lengthSqrd = edge->vector().lengthSqrd();
    const bool isLong = lengthSqrd > sqr(100 * gEpsAbs);
    if (line.areParallel(edge->face(), nearest)) return {normal % other > 0 ? kOnAlike : kOnOpposite, isLong};
    if (line.wereTakenAsFlush(edge->face(), nearest)) return {};

    const Vector3d along = other * normal;
    throwUnless(!along.isNull(), eNullIntersectionDirection);
    const double advance = edge->vector() % along;
    // An edge that is a few tolerances long may lie askew to the faces' common line.
    if (sqr(advance) < lengthSqrd * along.lengthSqrd() / 2) return {};
    return {advance > 0 ? kOutside : kInside, isLong && !meetFlat(normal, other)};
}

/// Whether the nearest face of the other operand around the intersection edge holds it both ways, as a slit that runs
/// into that face and back, where a face of this edge's operand about it meets that face flat, tilted against it by
/// more than a parallel face may be: the stretch of their line that the tolerance drew there may lie a few tolerances
/// beyond the nearest face's outline.
bool isSlitOfTiltedFlatFaces(const Edge* edge, const Face* nearest) {
    const Vector3d& other = nearest->plane().normal;
    const auto isTilted = [&](const Face* face) {
        const Vector3d& normal = face->plane().normal;
        return meetFlat(normal, other) && !normal.isParallel(other);
    };
    int holds = 0;
    bool isBesideTilted = isTilted(edge->face());
    for (const Edge* partner : partnersOf(edge)) {
        if (partner->face() == nearest)
            ++holds;
        else if (operandOf(partner->face()) == operandOf(edge->face()))
            isBesideTilted = isBesideTilted || isTilted(partner->face());
    }
    return holds > 1 && isBesideTilted;
}

/// How far inside its piece a point must lie to stand for it: farther than the tolerance lets the boundaries of both
/// operands settle.
constexpr double kInnerMargin = 10;

double distToSide(const Point3d& point, const Edge* side) {
    const Vector3d along = side->vector(), offset = point - side->point();
    const double t = std::clamp(offset % along / along.lengthSqrd(), 0.0, 1.0);
    return (offset - along * t).length();
}

/// The centroid of the piece, where it lies inside the piece and well away from its sides.
std::optional<Point3d> innerPointOf(const Edge* start) {
    const Vector3d& normal = start->face()->plane().normal;
    const Point3d& first = start->point();
    Vector3d weighted = Vector3d::kNull;
    double area = 0;
    for (const Edge* edge : loopFrom(start)) {
        const Vector3d a = edge->point() - first, b = endPointOf(edge) - first;
        const double part = (a * b) % normal;
        weighted += (a + b) * part;
        area += part;
    }
    if (!(area > gEpsAbsSqrd)) return {};
    const Point3d centroid = first + weighted / (3 * area);

    const PlaneProjection flat(normal);
    const Point2d at = flat(centroid);
    bool inside = false;
    for (const Edge* edge : loopFrom(start)) {
        if (distToSide(centroid, edge) <= kInnerMargin * gEpsAbs) return {};
        const Point2d p = flat(edge->point()), q = flat(endPointOf(edge));
        if ((p.y > at.y) != (q.y > at.y) && at.x < p.x + (q.x - p.x) * (at.y - p.y) / (q.y - p.y)) inside = !inside;
    }
    if (!inside) return {};
    return centroid;
}

constexpr Flags kOnSides = kOnAlike | kOnOpposite, kOffSides = kInside | kOutside;

/// How far, in tolerances, the corners of a piece may lie from the plane of a face that it meets flat, for the piece to
/// lie on that face where a point well inside it does. A plane tilted by a sine of 1e-6 against the face rises a few
/// tolerances over the length of a wall.
constexpr double kMostFlushCornerHeight = 4;

/// Whether a piece on the one side and a neighbour on the other, with an ordinary edge between them, both stay in the
/// result or both go: sides that differ only in whether one of them lies on the other operand. Across an ordinary
/// edge nothing else can hold, since the result keeps or drops both of its half-edges.
bool sameFate(const Face* face, Flags side, Flags other) {
    return (side | other) & kOnSides && survives(face, side) == survives(face, other);
}

/// Where a piece lies against faces of the other operand, it may have been cut off by intersection edges that only the
/// tolerance put there: within the band where both planes are within gEpsAbs. Such a piece is on those faces if every
/// one of them meets its face flat, and its corners lie within `reach` of each of their planes. A sliver, too narrow to
/// hold a point well inside it, may also have sides along steep faces, those that draw the outline of the flat ones:
/// it lies within the tolerance of that outline, and those sides tell nothing. Returns 0 otherwise.
Flags sideAgainstFlatFaces(const Edge* start, double reach) {
    const Vector3d& normal = start->face()->plane().normal;
    Flags sides = 0;
    std::optional<bool> isSliver;
    for (const Edge* edge : loopFrom(start)) {
        if (!isOnIntersection(edge)) continue;
        const Plane& other = nearestFaceOfOtherOperand(edge)->plane();
        if (!meetFlat(normal, other.normal)) {
            if (!isSliver) isSliver = !innerPointOf(start);
            if (*isSliver) continue;
            return 0;
        }
        if (firstOf(loopFrom(start), [&](const Edge* corner) { return std::abs(other.dist(corner->point())) > reach; }))
            return 0;
        sides |= normal % other.normal > 0 ? kOnAlike : kOnOpposite;
    }
    return std::has_single_bit(sides) ? sides : 0;
}

}  // namespace

/// The faces set aside tell their sides to the faces beside them across the old edges between them, before the loops
/// are completed, which would spread those edges over several pieces.
void BooleanAlgorithm::takeSidesFromSetAside() {
    checkSetAsideFaces();
    joinFaceRing();
    for (Face* face : faceRing_) takeSidesFromSetAside(face);
}

void BooleanAlgorithm::classifyFaces() {
    spreadQueued();

    const auto forEachUndecided = [this](auto tryToDecide) {
        for (Face* face : faceRing_) {
            if (face->isFlagOn(kFaceQueued)) continue;
            tryToDecide(face);
            spreadQueued();
        }
    };
    forEachUndecided([this](Face* face) {
        if (face->isFlagOn(kFaceIntersected)) enqueue(face);
    });
    forEachUndecided([this](Face* face) { decideByVertex(face); });
    if (!cuttingFace_) forEachUndecided([this](Face* face) { decideByRays(face); });
    decideWaitingPieces();
    keepFinsThatCloseRings();
    throwUnless(queue_.size() == faceRing_.size(), cuttingFace_ ? eFaceInCuttingPlane : eNoFaceDecided);
}

/// A face that was set aside passes its side on without being walked piece by piece, but the limits on the length of
/// a loop and on the size of a partner ring hold for it as for any other, and before anything else is classified.
void BooleanAlgorithm::checkSetAsideFaces() const {
    for (const Face* face : setAside_) {
        int length = 0;
        for ([[maybe_unused]] const Edge* edge : loopOf(face))
            throwUnless(++length <= kMostEdgesInPiece, ePieceTooLarge);
        for (const Edge* edge : loopOf(face)) {
            if (isOnIntersection(edge)) continue;
            int ringSize = 1;
            for (const Edge* partner : partnersOf(edge)) {
                throwUnless(++ringSize <= kMostPartners, eTooManyPartners);
                throwUnless(!isOnIntersection(partner), eIntersectionEdgeInOrdinaryRing);
            }
        }
    }
}

void BooleanAlgorithm::joinFaceRing() {
    faceRing_ = nearFaces_[0];
    faceRing_.insert(faceRing_.end(), nearFaces_[1].begin(), nearFaces_[1].end());
    queue_.reserve(faceRing_.size());
}

void BooleanAlgorithm::takeSidesFromSetAside(Face* face) {
    if (!cuttingFace_ && face->interval() <= commonBox_) return;  // then all its neighbours reach into the box
    for (Edge* edge : loopOf(face)) {
        for (const Edge* partner : partnersOf(edge)) {
            if (partner->face()->isFlagOff(kFaceSetAside)) continue;
            throwUnless(!isOnIntersection(edge), eIntersectionEdgeInOrdinaryRing);
            decide(edge, sideOf(partner->face()));
        }
    }
}

/// Succeeds if a vertex lies off the cutting plane or beyond the common box.
void BooleanAlgorithm::decideByVertex(Face* face) {
    const auto sideAt = [&](const Point3d& point) {
        if (cuttingFace_) return face == cuttingFace_ ? kInside : sideOfCuttingPlane(point);
        return commonBox_ & point ? 0 : sideBeyondCommonBox(face);
    };
    for (Edge* edge : loopOf(face))
        if (const Flags side = sideAt(edge->point())) return decide(edge, side);
}

void BooleanAlgorithm::decideByRays(Face* face) {
    if (const Flags side = classifyPoint(testPointOf(face->edgeLoop()), 1 - operandOf(face)))
        decide(face->edgeLoop(), side);
}

/// The side of operand k on which the point lies; 0 if that is not clear.
Flags BooleanAlgorithm::classifyPoint(const Point3d& point, int k) {
    const auto location = locationOf(point, k);
    return location == kPointInside ? kInside : location == kPointOutside ? kOutside : 0;
}

/// Empty if every ray grazed an edge.
std::optional<PointInBodyLocation> BooleanAlgorithm::locationOf(const Point3d& point, int k) {
    if (!locators_[k]) locators_[k].emplace(*operands_[k], FaceLoops::kChained);
    return locators_[k]->locate(point);
}

void BooleanAlgorithm::decide(Edge* edge, Flags side) {
    if (const Flags known = sideOf(edge); known && known != side && sameFate(edge->face(), known, side)) return;
    edge->setFlagOn(side);
    throwUnless(sideOf(edge) == side, eNeighbourOnOtherSide);
    enqueue(edge->face());
}

void BooleanAlgorithm::enqueue(Face* face) {
    if (face->isFlagOn(kFaceQueued)) return;
    face->setFlagOn(kFaceQueued);
    queue_.push_back(face);
}

void BooleanAlgorithm::spreadQueued() {
    while (spreadCount_ < queue_.size())
        forEachPiece(queue_[spreadCount_++], kEdgeSpread, [this](Edge* start) { spreadMarks(start); });
}

void BooleanAlgorithm::spreadMarks(Edge* start) {
    const Flags side = sideOfPiece(start);
    if (!side) {
        for (Edge* edge : loopFrom(start)) edge->setFlagOn(kEdgeSpread);
        return waiting_.push_back(start);
    }
    passOn(start, side);
}

void BooleanAlgorithm::passOn(Edge* start, Flags side) {
    for (Edge* edge : loopFrom(start)) {
        edge->setFlagOff(kSides);  // a neighbour's side where this one differs only in lying on the other operand
        edge->setFlagOn(kEdgeSpread | side);
        if (isOnIntersection(edge)) continue;
        int ringSize = 1;
        for (Edge* partner : partnersOf(edge)) {
            throwUnless(++ringSize <= kMostPartners, eTooManyPartners);
            throwUnless(!isOnIntersection(partner), eIntersectionEdgeInOrdinaryRing);
            if (partner->face()->isFlagOff(kFaceSetAside)) decide(partner, side);
        }
    }
}

/// A piece that had nothing sound to tell its side by waits until everything else has spread, since a neighbour may yet
/// reach it. Those that no neighbour reaches lie in the planes of the faces that bound them, or cannot be decided.
void BooleanAlgorithm::decideWaitingPieces() {
    while (!waiting_.empty()) {
        const auto isReached = [](const Edge* start) { return firstOf(loopFrom(start), sideOf) != nullptr; };
        const auto reached = std::ranges::find_if(waiting_, isReached);
        const auto next = reached != waiting_.end() ? reached : waiting_.begin();
        Edge* const start = *next;
        waiting_.erase(next);
        const Flags side = isReached(start) ? sideOfPiece(start) : sideOfUnreached(start);
        throwUnless(side != 0, ePieceOnTwoSides);
        passOn(start, side);
        spreadQueued();
    }
}

/// A fin of two intersection edges, a loop of no area where the other operand's surface runs into the face and back
/// out, has no inside for its marks to tell. Where a corner of the other operand pokes through the face by no more
/// than the tolerance, the faces about that corner are cut off in slivers that meet the fin's two edges, and a ring
/// on each side of the fin then holds one kept half-edge without it: the fin caps the sliver, and stays.
void BooleanAlgorithm::keepFinsThatCloseRings() {
    const auto needsPartner = [](const Edge* edge) {
        int kept = 0;
        for (const Edge* partner : partnersOf(edge)) kept += survives(partner->face(), sideOf(partner));
        return kept % 2 == 1;
    };
    for (const Face* face : faceRing_) {
        if (face->isFlagOff(kFaceCut)) continue;
        for (Edge* edge : newEdgesOf(face)) {
            Edge* const other = edge->next();
            if (other == edge || other->next() != edge || !isOnIntersection(edge) || !isOnIntersection(other) ||
                survives(face, sideOf(edge)) || !needsPartner(edge) || !needsPartner(other))
                continue;
            for (Edge* side : {edge, other}) {
                side->setFlagOff(kSides);
                side->setFlagOn(kOutside);
            }
        }
    }
}

/// A piece that no neighbour reaches, bounded by intersection edges alone, whose marks tell nothing firm and whose
/// inner point gave no side, lies on the faces of the other operand along it, as sideAgainstFlatFaces() tells. Where
/// those faces are tilted against it, its corners may rise a few tolerances off their planes, and then a point well
/// inside the piece must lie on a face of the other operand.
Flags BooleanAlgorithm::sideOfUnreached(const Edge* start) {
    if (const Flags side = sideAgainstFlatFaces(start, gEpsAbs)) return side;
    const std::optional<Point3d> inner = innerPointOf(start);
    if (!inner || locationOf(*inner, 1 - operandOf(start->face())) != kPointOnFace) return 0;
    return sideAgainstFlatFaces(start, kMostFlushCornerHeight * gEpsAbs);
}

/// A mark from a neighbour, or any one intersection edge, would tell the side. All of them are heard because they
/// differ where the tolerance has let the cuts fall inconsistently, and the result would then be wrong. But where the
/// faces meet so flat or along so short an edge that moving their corners within the tolerance would turn its side
/// over, the edge is heard only while nothing firm is known.
Flags BooleanAlgorithm::sideOfPiece(const Edge* start) {
    Evidence firm, loose;
    Flags fromNeighbours = 0, firmlyOn = 0;
    int length = 0;
    bool areFirmMarksAllSlits = true;
    for (const Edge* edge : loopFrom(start)) {
        if (const Flags side = sideOf(edge)) {
            firm += {side, true};
            areFirmMarksAllSlits = false;
        }
        fromNeighbours |= sideOf(edge);
        if (isOnIntersection(edge)) {
            const Face* nearest = nearestFaceOfOtherOperand(edge);
            const Evidence mark = markFromIntersectionEdge(edge, nearest, line_);
            (mark.isFirm ? firm : loose) += mark;
            if (mark.isFirm) firmlyOn |= mark.sides & kOnSides;
            if (mark.isFirm && areFirmMarksAllSlits && !isSlitOfTiltedFlatFaces(edge, nearest))
                areFirmMarksAllSlits = false;
        }
        throwUnless(++length <= kMostEdgesInPiece, ePieceTooLarge);
    }
    // A slit where faces meet flat at a tilt (isSlitOfTiltedFlatFaces) may stand for a stretch of line beyond the
    // outline of the face that holds it, so that the side that it tells is not the piece's: where nothing else firm is
    // known, a point beside one of the piece's sides is heard too, and a piece on which they disagree is not handed
    // out.
    const bool hearsPointToo = firm.sides && areFirmMarksAllSlits;
    for (const Edge* edge : loopFrom(start)) {
        if (firm.sides && !hearsPointToo) break;
        if (isOnIntersection(edge)) continue;
        if (const Flags side = classifyPoint(testPointOf(edge), 1 - operandOf(edge->face()))) {
            firm += {side, true};
            break;
        }
    }
    // Where loose evidence alone is left, and it disagrees, or there is none, a point well inside the piece still
    // tells; else the piece waits for a neighbour.
    if (!firm.sides && !std::has_single_bit(loose.sides)) {
        if (const std::optional<Point3d> inner = innerPointOf(start))
            if (const Flags side = classifyPoint(*inner, 1 - operandOf(start->face()))) return side;
        return 0;
    }
    // A piece that lies on a face of the other operand, beside a neighbour that lies inside or outside it: where both
    // say that the piece stays, or both that it goes, the neighbour's side is the one to pass on.
    if (const Flags on = firm.sides & kOnSides, off = firm.sides & kOffSides;
        std::has_single_bit(on) && std::has_single_bit(off) && sameFate(start->face(), on, off))
        return off;
    // A fin of two sides, an intersection edge and an ordinary edge between the same two corners, has no inside for the
    // mark of the intersection edge to tell: it goes with its neighbour across the ordinary edge.
    if (length == 2 && std::has_single_bit(fromNeighbours)) return fromNeighbours;
    // A piece whose long sides along faces of the other operand parallel or flush to it say that it lies on one of
    // them, while steep faces along its other sides say inside or outside: the steep faces bound the face that it lies
    // on, and where the cuts fell within the tolerance of their line, their marks tell only on which side of them the
    // piece lies. It lies on the face, unless a neighbour says otherwise.
    if (const Flags on = firm.sides & kOnSides;
        std::has_single_bit(on) && on == firmlyOn && (fromNeighbours & ~on) == 0)
        return on;
    const Flags sides = firm.sides ? firm.sides : loose.sides;
    throwUnless(std::has_single_bit(sides), ePieceOnTwoSides);
    return sides;
}

}  // namespace Trivolex

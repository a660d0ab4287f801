// Sides spread from piece to piece across ordinary edges and stop at intersection edges. They start from the faces that
// were set aside, from the geometry at an intersection edge, and for a shell that neither reaches, from one point.
#include "operations/boolean/boolean_algorithm.h"
#include "operations/point_locator.h"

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

/// The side of the piece to the left of the edge.
Flags markFromIntersectionEdge(const Edge* edge, const CrossingLine& line) {
    const Vector3d& normal = edge->face()->plane().normal;
    const Face* nearest = nearestFaceOfOtherOperand(edge);
    const Vector3d& other = nearest->plane().normal;
    if (line.areParallel(edge->face(), nearest)) return normal % other > 0 ? kOnAlike : kOnOpposite;

    const Vector3d along = (other * normal).normalize();
    throwUnless(!along.isNull(), eNullIntersectionDirection);
    return edge->vector() % along > 0 ? kOutside : kInside;
}

/// The side that has reached the piece from its neighbours, or that its intersection edges tell. One of these would do;
/// but where the tolerance has let the cuts fall inconsistently they differ, and the result would be wrong.
Flags sideOfPiece(const Edge* start, const CrossingLine& line) {
    Flags sides = 0;
    int length = 0;
    for (const Edge* edge : loopFrom(start)) {
        sides |= isOnIntersection(edge) ? markFromIntersectionEdge(edge, line) : sideOf(edge);
        throwUnless(++length <= kMostEdgesInPiece, ePieceTooLarge);
    }
    throwUnless(sides != 0, eNoPartnerInOtherOperand);
    throwUnless(std::has_single_bit(sides), ePieceOnTwoSides);
    return sides;
}

}  // namespace

void BooleanAlgorithm::classifyFaces() {
    joinFaceRing();
    for (Face* face : faceRing_) {
        takeSidesFromSetAside(face);
        completeLoops(face);
    }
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
    if (!cuttingFace_) {
        PointLocator locators[2] = {PointLocator(*operands_[0], FaceLoops::kChained),
                                    PointLocator(*operands_[1], FaceLoops::kChained)};
        forEachUndecided([&](Face* face) { decideByRays(face, locators[1 - operandOf(face)]); });
    }
    throwUnless(queue_.size() == faceRing_.size(), cuttingFace_ ? eFaceInCuttingPlane : eNoFaceDecided);
}

void BooleanAlgorithm::joinFaceRing() {
    faceRing_ = sortedFaces_[0];
    faceRing_.insert(faceRing_.end(), sortedFaces_[1].begin(), sortedFaces_[1].end());
    queue_.reserve(faceRing_.size());
}

void BooleanAlgorithm::takeSidesFromSetAside(Face* face) {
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

void BooleanAlgorithm::decideByRays(Face* face, PointLocator& other) {
    const auto location = other.locate(testPointOf(face->edgeLoop()));
    if (location == kPointInside) decide(face->edgeLoop(), kInside);
    if (location == kPointOutside) decide(face->edgeLoop(), kOutside);
}

void BooleanAlgorithm::decide(Edge* edge, Flags side) {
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
    const Flags side = sideOfPiece(start, line_);
    for (Edge* edge : loopFrom(start)) {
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

}  // namespace Trivolex

#include "operations/boolean/boolean_algorithm.h"

#include <memory>
#include <utility>

namespace Trivolex {
namespace {

void deleteLoop(Edge* start) {
    for (Edge* edge : deletable(loopFrom(start))) {
        // The partners of an ordinary edge lie on the same side, and so go too.
        if (isOnIntersection(edge)) edge->removePartner();
        delete edge;
    }
}

/// Turns an intersection edge into an ordinary one whose half-edges agree.
void reconcileRing(Edge* edge) {
    if (firstOf(ringOf(edge), [edge](const Edge* member) { return member->color() != edge->color(); }))
        edge->setColor(gDefaultColor, true);
    const bool isSmooth = edge->isManifold() && edge->isApprox() && edge->partner()->isApprox();
    for (Edge* member : ringOf(edge))
        member->setFlagOff(kEdgeBridge | kEdgeOnIntersection | (isSmooth ? 0 : kEdgeApprox));
}

bool isBetweenCoplanarFaces(const Edge* edge) {
    return edge->face() == faceAcross(edge) || edge->face()->plane().isEqual(faceAcross(edge)->plane());
}

/// The faces of the result that the operation may have changed, and one half-edge of each intersection edge in it.
struct Finished {
    std::vector<Face*> changedFaces;
    std::vector<Edge*> intersectionEdges;
};

/// Checks that the result is closed. With `turnsFaces`, turns over each face that was set aside, once it has checked
/// it; the others are to be turned once their planes have been asked for the seams.
Finished finishEdges(const Body& result, bool turnsFaces) {
    throwUnless(result.isNull() || *edgesOf(result).begin(), eFacesWithoutVertices);
    Finished finished;
    std::vector<Edge*>& intersectionEdges = finished.intersectionEdges;
    for (Face* face : facesOf(result)) {
        const bool mayHaveChanged = face->isFlagOff(kFaceSetAside);
        // The cut may have given the face corners that lie off its plane by as much as the tolerance allows, so its
        // plane is fitted to its corners afresh, and its box with it.
        if (mayHaveChanged)
            face->modified();
        else
            face->deleteProjInterval();
        for (Edge* edge : loopOf(face)) {
            throwUnless(edge->face() == face, eEdgeInWrongFace);
            throwUnless(!isFree(edge), eFreeEdgeInResult);
            if (!mayHaveChanged) continue;
            throwUnless(edge->next() != edge->prev() && edge->vertex() != endOf(edge), eDegenerateLoop);
            if (!isOnIntersection(edge)) continue;
            reconcileRing(edge);
            intersectionEdges.push_back(edge);
        }
        if (mayHaveChanged)
            finished.changedFaces.push_back(face);
        else if (turnsFaces)
            face->negate();
    }
    return finished;
}

/// Makes bridges of the edges between coplanar faces, across which the merge that follows then joins those.
void markCoplanarSeams(std::span<Edge* const> intersectionEdges) {
    for (Edge* edge : intersectionEdges) {
        if (!edge->isManifold() || !isBetweenCoplanarFaces(edge)) continue;
        edge->setBridgeFlag(kOn);
        edge->setColor(gDefaultColor, true);
    }
}

}  // namespace

/// What is to become of the faces. Making it may fail and destroys nothing.
struct BooleanAlgorithm::Selection {
    std::vector<std::unique_ptr<Face>> newFaces;
    std::vector<Face*> keptFaces;  // the new ones too
    std::vector<Face*> droppedFaces;
    std::vector<Edge*> droppedLoops;
};

/// The result still holds the vertices, surfaces and curves that only dropped pieces used.
Body BooleanAlgorithm::assembleResult() {
    Selection selection;
    selection.keptFaces.reserve(setAside_.size() + faceRing_.size());
    for (Face* face : setAside_) selectFace(face, selection);
    for (Face* face : faceRing_) selectFace(face, selection);

    Body result = handOver(selection);
    // The faces of a union of complements are turned over as they are finished, but for those whose planes the seams
    // are to measure first.
    const bool turnsFaces = std::exchange(resultToTurn_, false);
    const Finished finished = finishEdges(result, turnsFaces);
    if (markSeams_) markCoplanarSeams(finished.intersectionEdges);
    if (turnsFaces) {
        for (Face* face : finished.changedFaces) face->negate();
        result.flipFlag(kBodyNegated);
    }
    return result;
}

void BooleanAlgorithm::selectFace(Face* face, Selection& selection) const {
    if (face->isFlagOn(kFaceCut)) {
        selectPieces(face, selection);
    } else if (survives(face, face->isFlagOn(kFaceSetAside) ? sideOf(face) : sideOf(face->edgeLoop()))) {
        selection.keptFaces.push_back(face);
        return;
    } else {
        selection.droppedLoops.push_back(face->edgeLoop());
    }
    selection.droppedFaces.push_back(face);
    if (callback_) callback_->entityDeleted(face);
}

void BooleanAlgorithm::selectPieces(Face* face, Selection& selection) const {
    face->setFlagOff(kFaceConvex);
    forEachPiece(face, kEdgeAssembled, [&](Edge* start) {
        if (!survives(face, sideOf(start))) {
            for (Edge* edge : loopFrom(start)) edge->setFlagOn(kEdgeAssembled);
            return selection.droppedLoops.push_back(start);
        }
        Face* const piece = selection.newFaces.emplace_back(std::make_unique<Face>(*face)).get();
        piece->setFlags(face->flags());
        piece->setEdgeLoop(start);
        // A piece may be most of a face that holds many holes, so one walk marks its half-edges and hands them over.
        for (Edge* edge : loopFrom(start)) {
            edge->setFlagOn(kEdgeAssembled);
            edge->setFace(piece);
        }
        selection.keptFaces.push_back(piece);
        if (callback_) callback_->faceCreatedFrom(face, piece);
    });
}

/// Vertices of the other operand that lie just off a face tilt its pieces against each other. Those cannot be merged,
/// and what was a bridge between them is now an edge.
void BooleanAlgorithm::unbridgeTiltedFaces(const Body& result) {
    for (const Face* face : facesOf(result)) {
        if (face->isFlagOn(kFaceSetAside)) continue;
        for (Edge* edge : loopOf(face))
            if (edge->isBridge() && !isBetweenCoplanarFaces(edge)) edge->setBridgeFlag(kOff);
    }
}

/// Empties the operands into the result.
Body BooleanAlgorithm::handOver(Selection& selection) noexcept {
    Body result;
    result.setFlag(kBodyNegated, operands_[0]->isNegated() || operands_[1]->isNegated());
    for (Edge* start : selection.droppedLoops) deleteLoop(start);
    for (Face* face : selection.droppedFaces) delete face;
    for (Face* face : selection.keptFaces) result.addFace(face);
    for (auto& face : selection.newFaces) std::ignore = face.release();

    for (Body* operand : operands_) {
        for (Vertex* vertex : deletable(verticesOf(*operand))) result.addVertex(vertex);
        for (Surface* surface : deletable(surfacesOf(*operand))) result.addSurface(surface);
        for (Curve* curve : deletable(curvesOf(*operand))) result.addCurve(curve);
        operand->init(false);
    }
    for (auto& faces : nearFaces_) faces.clear();
    return result;
}

}  // namespace Trivolex

#include "operations/boolean/boolean_algorithm.h"
#include "operations/boolean/kept_lists.h"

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

/// Whether the piece is a fin: two half-edges between the same two corners, a loop of no area. A new half-edge pairs
/// with an old one where a cut runs along a side of the face; two new ones make a fin where two cuts came out along the
/// same stretch of the face.
bool isFin(const Edge* start) {
    const Edge* const next = start->next();
    return next != start && next->next() == start && (isNew(start) || isNew(next));
}

/// Takes a fin out from between its neighbours, who meet directly: the faces across its other half-edge come into the
/// ring of its new one. A neighbouring face that lies flush against the other operand may have had only an old edge
/// of the fin to take its side from, so the fin stays until every face has its side.
void dissolveFin(Edge* start) {
    Edge* const added = isNew(start) ? start : start->next();
    Edge* const other = added->next();
    Edge* const across = other->partner() != other ? other->partner() : nullptr;
    Edge* const stays = added->partner();
    other->removePartner();
    added->removePartner();
    if (across && stays != added) {
        for (Edge* member : ringOf(across)) member->setFlagOn(kEdgeOnIntersection);
        stays->addPartner(across);
    }
    delete added;
    delete other;
}

bool isBetweenCoplanarFaces(const Edge* edge) {
    return edge->face() == faceAcross(edge) || edge->face()->plane().isEqual(faceAcross(edge)->plane());
}

/// Checks that the result is closed, and lists one half-edge of each intersection edge in it and the faces that the
/// operation may have changed. With `turnsFaces`, turns over each face that was set aside, once it has checked it; the
/// others are to be turned once their planes have been asked for the seams.
void finishEdges(const Body& result, bool turnsFaces, std::vector<Edge*>& intersectionEdges,
                 std::vector<Face*>& changedFaces) {
    throwUnless(result.isNull() || *edgesOf(result).begin(), eFacesWithoutVertices);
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
            changedFaces.push_back(face);
        else if (turnsFaces)
            face->negate();
    }
}

/// Makes bridges of the edges between coplanar faces, across which the merge that follows then joins those.
void markCoplanarSeams(std::span<Edge* const> intersectionEdges) {
    for (Edge* edge : intersectionEdges) {
        if (!edge->isManifold() || !isBetweenCoplanarFaces(edge)) continue;
        edge->setBridgeFlag(kOn);
        edge->setColor(gDefaultColor, true);
    }
}

/// The room of a selection's lists, between operations.
struct SelectionLists {
    std::vector<std::unique_ptr<Face>> newFaces;
    std::vector<Face*> keptFaces, droppedFaces, changedFaces;
    std::vector<Edge*> droppedLoops, intersectionEdges;
};

/// The library runs on one thread at a time, so one set serves every selection.
SelectionLists& keptSelectionLists() {
    static SelectionLists kept;
    return kept;
}

}  // namespace

/// What is to become of the faces. Making it may fail and destroys nothing. Its lists keep their room from one
/// operation to the next.
struct BooleanAlgorithm::Selection {
    Selection() {
        visitLists([](auto& list, auto& kept) { takeKept(list, kept); });
        visitLists([](auto& list, auto&) { reserveUsualRoom(list); });
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    /// Deletes the new faces that have not been handed over.
    ~Selection() {
        visitLists([](auto& list, auto& kept) { keepForNext(list, kept); });
    }

    std::vector<std::unique_ptr<Face>> newFaces;
    std::vector<Face*> keptFaces;  // the new ones too
    std::vector<Face*> droppedFaces;
    std::vector<Edge*> droppedLoops;
    std::vector<Edge*> intersectionEdges;  // of the result, one half-edge of each
    std::vector<Face*> changedFaces;       // of the result: those not set aside
    std::vector<Edge*> fins;               // that would have been kept; seldom any

private:
    void visitLists(auto visit) {
        SelectionLists& kept = keptSelectionLists();
        visit(newFaces, kept.newFaces);
        visit(keptFaces, kept.keptFaces);
        visit(droppedFaces, kept.droppedFaces);
        visit(droppedLoops, kept.droppedLoops);
        visit(intersectionEdges, kept.intersectionEdges);
        visit(changedFaces, kept.changedFaces);
    }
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
    finishEdges(result, turnsFaces, selection.intersectionEdges, selection.changedFaces);
    if (markSeams_) markCoplanarSeams(selection.intersectionEdges);
    if (turnsFaces) {
        for (Face* face : selection.changedFaces) face->negate();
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
        // A fin that would be kept waits until every face has its side.
        const bool keeps = survives(face, sideOf(start));
        if (!keeps || isFin(start)) {
            for (Edge* edge : loopFrom(start)) edge->setFlagOn(kEdgeAssembled);
            return (keeps ? selection.fins : selection.droppedLoops).push_back(start);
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
    for (Edge* start : selection.fins) dissolveFin(start);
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

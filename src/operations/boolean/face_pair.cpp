#include "model/surgery.h"
#include "operations/boolean/boolean_algorithm.h"

#include <algorithm>
#include <memory>

namespace Trivolex {
namespace {

/// Whether the loop runs from the start of the half-edge to a corner and straight back, and on beyond.
bool runsOutAndBack(const Edge* out) {
    const Edge* back = out->next();
    return endOf(back) == out->vertex() && back->next() != out;
}

/// Whether the loop turns back at a corner that it can lose: the two half-edges to it and back hold nothing of the
/// cut yet, and closing them leaves sound faces.
bool canCloseUncutFold(const Edge* out) {
    const auto isUncut = [](const Edge* edge) { return !isNew(edge) && !isOnIntersection(edge); };
    return isUncut(out) && isUncut(out->next()) && canCloseFold(out);
}

/// Whether the loop of the face has more than this many half-edges.
bool isLongerThan(const Face* face, int length) {
    return firstOf(loopOf(face), [&length](const Edge*) { return length-- == 0; }) != nullptr;
}

/// Takes the parity of a face on past a point, and returns whether it stays in range.
///
/// Where the faces meet flat, the band within the tolerance of both planes is many tolerances wide, and a run of sides
/// along which the face touches the other plane may lie across their line rather than along it. Its ends then come in
/// an order that the side of the face forbids, and the parity would go out of range at the first. Such a run meets the
/// line in one place, as a corner that touches it would: neither end steps onto the boundary.
bool takeParityPast(CrossingHalf& half, int& parity, bool& isRunAcross) {
    if (half.onlyEndsTouchingRun()) {
        const int next = parity + half.parityDelta;
        if (isRunAcross || next < 0 || next > 2) {
            half.parityDelta = 0;
            isRunAcross = !isRunAcross;
        }
    }
    half.parity = parity += half.parityDelta;
    return half.hasSoundParity();
}

bool paritiesHold(std::span<CrossingPoint* const> points) {
    for (const int k : {0, 1}) {
        int parity = 0;
        bool isRunAcross = false;
        for (CrossingPoint* point : points)
            if (!takeParityPast(point->half[k], parity, isRunAcross)) return false;
        if (parity != 0) return false;
    }
    return true;
}

bool passesTouchingRun(std::span<CrossingPoint* const> points) {
    return std::ranges::any_of(points, [](const CrossingPoint* point) {
        return std::ranges::any_of(point->half, &CrossingHalf::touchingRunEnds);
    });
}

bool joins(const Edge* edge, const Vertex* a, const Vertex* b) {
    return (edge->vertex() == a && endOf(edge) == b) || (edge->vertex() == b && endOf(edge) == a);
}

/// Whether the point lies outside the face as seen from one of its corners, and farther from both sides there than a
/// new edge may end beyond a side and still run along it. Only a corner that the loop passes once, with sides of some
/// length, can tell.
bool liesOutsideCorner(const Face* face, const Vertex* corner, const Point3d& point) {
    const Edge* out = nullptr;
    for (const Edge* edge : loopOf(face)) {
        if (edge->vertex() != corner) continue;
        if (out) return false;
        out = edge;
    }
    if (!out) return false;
    const Point3d &at = out->point(), &next = endPointOf(out), &previous = out->prev()->point();
    if (at.isEqual(point) || at.isEqual(next) || at.isEqual(previous) ||
        isInSector(point, at, previous, next, face->plane().normal))
        return false;
    const auto distanceFromSide = [&](const Point3d& far) {
        const Vector3d along = (far - at).normalize(), offset = point - at;
        return offset % along > 0 ? (offset * along).length() : offset.length();
    };
    return std::min(distanceFromSide(next), distanceFromSide(previous)) > sideReach();
}

/// Where the faces meet flat, the points of their line spread across a band as wide as the faces, and a stretch
/// between two of them that both faces take for their inside may yet leave one of them at a corner of its own, across
/// a side: as from a corner on one face's side to a corner of the other face that lies beyond it. The faces have
/// nothing in common there. As an edge, the stretch would point into no corner of the face it leaves, and in the other
/// it would cut off a piece that neither shares.
bool leavesAFace(const FacePair& pair, const CrossingPoint& from, const CrossingPoint& to) {
    if (!meetFlat(pair[0]->plane().normal, pair[1]->plane().normal)) return false;
    return std::ranges::any_of(pair, [&](const Face* face) {
        return liesOutsideCorner(face, from.vertex, to.vertex->point()) ||
               liesOutsideCorner(face, to.vertex, from.vertex->point());
    });
}

}  // namespace

void BooleanAlgorithm::intersectFaces(const FacePair& pair) {
    // Completing the loops looks for cuts across a wide band only in such faces.
    if (meetFlat(pair[0]->plane().normal, pair[1]->plane().normal))
        for (Face* face : pair) face->setFlagOn(kFaceMeetsFlat);
    if (line_.trace(pair, [this](const LoopCrossing& crossing, int k) { addCrossing(crossing, k); }))
        cutAlongLine(pair);
    // Vertices may have been fused before it became clear that the faces do not meet.
    dropShrunkEdges();
    closeFolds();
}

void BooleanAlgorithm::cutAlongLine(const FacePair& pair) {
    line_.fuseCrossingsAlongEdges();
    if (!orderAlongLineIfParitiesAsk() && line_.facesMeetFlat() && line_.takeAsFlushIfNearly(pair)) return;
    for (const int k : {0, 1}) sumParities(k);
    for (const int k : {0, 1}) splitCrossedEdges(k);
    noteTouchingVertices(pair);

    const auto points = line_.points();
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i]->inBoth()) makeIntersectionEdge(pair, *points[i], *points[i + 1]);
}

void BooleanAlgorithm::addCrossing(const LoopCrossing& crossing, int k) {
    CrossingPoint& point = line_.pointOf(crossing, k);
    if (crossing.isAtVertex() && crossing.edge->vertex() != point.vertex) fuseStartInto(crossing.edge, point.vertex);
    const ErrorCode fault = line_.enter(crossing, k, point);
    throwUnless(fault == eOk, fault);
}

/// Moves all that starts where this half-edge does to a vertex that coincides with it: the half-edges of the loops
/// around it, and the new ones that wait in those faces to be linked in, with their partners across, which may lie in
/// a face that only the cut reaches. A face that knew the old vertex as resting on it now knows the other. A loop
/// that passed both vertices may now fold back there.
void BooleanAlgorithm::fuseStartInto(const Edge* edge, Vertex* vertex) {
    Vertex* const old = edge->vertex();
    Darray around;
    getAllConnectedEdgesSharingVertex(edge, around);
    std::vector<Edge*> moving;
    for (int i = 0, count = around.length(); i < count; ++i) {
        Edge* const member = static_cast<Edge*>(around[i]);
        moving.push_back(member);
        for (Edge* added : newEdgesOf(member->face()))
            if (added->vertex() == old)
                for (Edge* partner : ringOf(added))
                    if (partner->vertex() == old) moving.push_back(partner);
    }
    for (Edge* moved : moving) {
        if (moved->face()->isFlagOn(kFaceSetAside)) journal_.close();  // a change that its record cannot undo
        moved->setVertex(vertex);
        noteReshaped(moved->face());
    }
    for (int i = 0, count = around.length(); i < count; ++i) mayFoldAt_.push_back(static_cast<Edge*>(around[i]));
    for (auto& [face, touching] : touchingVertices_) std::ranges::replace(touching, old, vertex);
    for (Edge* moved : moving)
        if (endOf(moved) == vertex) shrunk_.push_back(moved);
}

/// Where an edge joined the two vertices that a fusion made one, as where an earlier cut split an edge within the
/// tolerance of its end, the edge has shrunk to a point, and its loops would pass that vertex twice with no direction
/// between. Its half-edges go where the edge is old and uncut and every face about it keeps three corners; otherwise
/// they stay, for the checks further on to find.
void BooleanAlgorithm::dropShrunkEdges() {
    std::vector<Edge*> dropping;
    const auto isDropping = [&dropping](const Edge* edge) {
        return std::ranges::find(dropping, edge) != dropping.end();
    };
    const auto canDrop = [](const Edge* member) {
        return member->vertex() == endOf(member) && !isNew(member) && !isOnIntersection(member) &&
               isLongerThan(member->face(), 3);
    };
    for (Edge* edge : shrunk_) {
        if (isDropping(edge) || !std::ranges::all_of(ringOf(edge), canDrop)) continue;
        for (Edge* member : ringOf(edge)) dropping.push_back(member);
    }
    shrunk_.clear();
    std::erase_if(mayFoldAt_, isDropping);
    for (Edge* edge : dropping) {
        if (edge->face()->isFlagOn(kFaceSetAside)) journal_.close();  // a change that its record cannot undo
        line_.countRemoval(edge);
        noteReshaped(edge->face());
        edge->remove();
        delete edge;
    }
}

/// Where a loop has come to pass one vertex twice with a single corner between, because points on the two sides of
/// that corner lay within the tolerance of each other, it runs out to the corner and straight back. What lies between
/// has no inside, yet as part of a piece of the face it would take that piece's side, where the neighbours across it
/// take the corner's. So the two half-edges go, and those neighbours meet directly.
void BooleanAlgorithm::closeFolds() {
    std::vector<Edge*> folds;
    // Two folds that share a half-edge are one too many: closing the first would take a half-edge of the second.
    const auto isTaken = [&folds](const Edge* edge) { return std::ranges::find(folds, edge) != folds.end(); };
    for (Edge* edge : mayFoldAt_)
        for (Edge* out : {edge, edge->prev()->prev()})
            if (runsOutAndBack(out) && canCloseUncutFold(out) && !isTaken(out->prev()) && !isTaken(out) &&
                !isTaken(out->next()))
                folds.push_back(out);
    mayFoldAt_.clear();
    for (Edge* out : folds) {
        if (!runsOutAndBack(out)) continue;  // a loop that was no more than two folds
        line_.countRemoval(out);
        line_.countRemoval(out->next());
        for (const Edge* edge : {out, out->partner(), out->next()->partner()}) noteReshaped(edge->face());
        closeFold(out);
    }
}

/// Where the parities go out of range with the points in the order of their coordinate, and stay in range in their
/// order along the line, where the sides that lie on the line run on from their points as before, it is the order that
/// was at fault. Returns whether the parities hold in the order kept.
bool BooleanAlgorithm::orderAlongLineIfParitiesAsk() {
    // Faces that meet steeply nearly always have parities that hold, and then need no copy of their order to put back,
    // unless taking them past a touching run cleared a step.
    if (!line_.facesMeetFlat() && !passesTouchingRun(line_.points()) && paritiesHold(line_.points())) return true;
    const CrossingLine::Order before = line_.order();
    if (paritiesHold(line_.points())) {
        line_.restore(before);
        return true;
    }
    line_.orderAlongLine(before);
    const CrossingLine::Order along = line_.order();
    const bool holdAlong = line_.inPlaneEdgesRunOn() && paritiesHold(line_.points());
    line_.restore(holdAlong ? along : before);
    return holdAlong;
}

/// Also splits those edges of face k that lie on the line, wherever the other face has a crossing.
void BooleanAlgorithm::sumParities(int k) {
    CrossingPoint* previous = nullptr;
    int parity = 0;
    bool isRunAcross = false;
    for (CrossingPoint* point : line_.points()) {
        CrossingHalf& half = point->half[k];
        throwUnless(takeParityPast(half, parity, isRunAcross), eParityOutOfRange);
        if (previous && previous->half[k].inPlaneEdges.first() && !half.present)
            splitInPlaneEdges(*previous, *point, k);
        previous = point;
    }
    throwUnless(parity == 0, eParityLeftOver);
}

/// Where the faces meet flat, the band within the tolerance of both planes is as wide as the faces, and a side of face
/// k in it may lie far across the line from the other face's point: splitting it there would move the side by as much.
/// It stays whole, and the stretches of the line beside it become edges of their own.
void BooleanAlgorithm::splitInPlaneEdges(CrossingPoint& previous, CrossingPoint& point, int k) {
    const double reach = line_.splitReach();
    if (std::ranges::any_of(previous.half[k].inPlaneEdges,
                            [&](const Edge* edge) { return edge->line().dist(point.point) > reach; }))
        return;
    Vertex* const vertex = vertexAt(point);
    for (Edge*& edge : previous.half[k].inPlaneEdges) {
        // The second half-edge of a bridge has been split with the first.
        if (endOf(edge) != vertex) splitEdge(edge, vertex);
        const bool runsForward = edge->vertex() == previous.vertex;
        point.half[k].inPlaneEdges.add(runsForward ? edge->next() : edge);
        if (!runsForward) edge = edge->next();
    }
    point.half[k].present = true;
}

/// Splits the edges of face k that pass through the other face.
void BooleanAlgorithm::splitCrossedEdges(int k) {
    for (CrossingPoint* point : line_.points()) {
        if (!point->liesOn(1 - k)) continue;
        CrossingHalf& half = point->half[k];
        for (Edge* edge : half.splitEdges) {
            if (endOf(edge) != vertexAt(*point)) splitEdge(edge, point->vertex);
            throwUnless(++half.vertexEdgeCount <= kMostEdgesAtVertex, eTooManyEdgesAfterSplit);
            mayFoldAt_.push_back(edge->next());
        }
    }
}

/// A corner that only rests on the inside of a face brings no edge into it. The face must still come to know the
/// vertex, or a later cut through that point would make a second one there.
void BooleanAlgorithm::noteTouchingVertices(const FacePair& pair) {
    bool edgeEndsHere = false;
    for (const CrossingPoint* point : line_.points()) {
        if (!edgeEndsHere && !point->inBoth())
            for (const int k : {0, 1})
                if (!point->half[k].present && point->half[k].parity == 2)
                    touchingVertices_[pair[k]].push_back(point->vertex);
        edgeEndsHere = point->inBoth();
    }
}

/// Gives both faces an edge between two neighbouring points, where they have none, and makes those edges one.
void BooleanAlgorithm::makeIntersectionEdge(const FacePair& pair, CrossingPoint& from, const CrossingPoint& to) {
    Edge* edges[2] = {from.half[0].inPlaneEdges.first(), from.half[1].inPlaneEdges.first()};
    throwUnless(from.vertex && to.vertex, eEdgeMissesCrossingPoint);
    // Where the faces meet at a shallow angle, the band within the tolerance of both planes is several tolerances wide,
    // and where they meet flat many; a side of a face that lies in it may run from here to a corner of its own beside
    // the next point rather than to that point, as where the ends of two sides along the line lie across it from each
    // other. The stretch then crosses the face beside that side, as a new edge of its own.
    for (Edge*& edge : edges)
        if (edge && !joins(edge, from.vertex, to.vertex)) edge = nullptr;

    // An old edge is met once with each of its faces, and the first meeting has done the work. That meeting may have
    // come through a neighbour that laid a new edge of its own beside the old one, or whose loop runs out along it and
    // straight back; then only one of the two faces here has its edge on the intersection, and the stretch is on it
    // already. A doubled edge becomes one with the old edge when the neighbour's loop is completed.
    if (std::ranges::any_of(edges, [](const Edge* edge) { return edge && isOnIntersection(edge); })) return;
    if (leavesAFace(pair, from, to)) return;

    for (const int k : {0, 1}) {
        if (edges[k]) continue;
        edges[k] = addEdgePair(pair[k], from.vertex, to.vertex);
        pair[k]->setFlagOn(kFaceCut);
    }
    edges[0]->addPartner(edges[1]);
    for (Edge* member : ringOf(edges[0])) {
        throwUnless(!isOnIntersection(member), eIntersectionEdgeFoundTwice);
        member->setFlagOn(kEdgeOnIntersection);
        member->face()->setFlagOn(kFaceIntersected);
    }
}

Vertex* BooleanAlgorithm::vertexAt(CrossingPoint& point) {
    if (!point.vertex) point.vertex = new Vertex(point.point, operands_[0]);
    return point.vertex;
}

/// A bridge may split an edge far from the other operand, where the check of the result would not look otherwise.
void BooleanAlgorithm::splitEdge(Edge* edge, Vertex* vertex) {
    splitRing(edge, vertex, [this](const Edge* first, Edge* second) {
        isNew(first) ? chainToFace(second) : line_.countSplit(second->face());
        noteReshaped(second->face());
    });
    if (!(commonBox_ & vertex->point())) splitAfar_.push_back(vertex->point());
}

/// Two new partners inside the face, which form a loop of their own until completeLoops() links them in. Returns the
/// one that starts at `from`.
Edge* BooleanAlgorithm::addEdgePair(Face* face, Vertex* from, Vertex* to) {
    auto forth = std::make_unique<Edge>(), back = std::make_unique<Edge>();
    const auto setUp = [face](Edge* edge, Vertex* start, Edge* twin) {
        edge->setVertex(start);
        edge->setFace(face);
        edge->setFlags(kEdgeIsNew);
        edge->setPartner(twin);
        link(edge, twin);
        chainToFace(edge);
    };
    setUp(back.get(), to, forth.get());
    setUp(forth.get(), from, back.release());
    return forth.release();
}

}  // namespace Trivolex

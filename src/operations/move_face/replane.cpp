// After a translation by a free vector: making the side faces flat again that the move has bent.
#include "operations/move_face/move_face_algorithm.h"

#include <algorithm>
#include <unordered_set>

namespace Trivolex {
namespace {

/// Accepts the vertices that are constrained to a point.
class Accept2 : public AcceptVertexPredicate {
public:
    explicit Accept2(const std::unordered_map<const Vertex*, VertexConstraint>& constraints)
        : constraints_(constraints) {}
    bool accept(const Vertex* vertex) const override {
        const auto entry = constraints_.find(vertex);
        return entry != constraints_.end() && std::holds_alternative<Point3d>(entry->second);
    }

private:
    const std::unordered_map<const Vertex*, VertexConstraint>& constraints_;
};

/// For each neighbour of the face, the first edge of the loop that borders it.
std::vector<Edge*> bordersOf(const Face* face) {
    std::vector<Edge*> borders;
    std::unordered_set<const Face*> met{face};
    for (Edge* edge : loopOf(face))
        if (met.insert(faceAcross(edge)).second) borders.push_back(edge);
    return borders;
}

/// The plane that hinges on the moved border and reaches the neighbour's farthest corner.
Plane planeHingedOn(const Edge* border) {
    std::vector<Edge*> run;
    border->getAllEdgesSharingSameFaces(false, run);
    const Point3d start = run.front()->point(), end = endPointOf(run.back());
    const Line3d hinge(start, end);
    throwUnless(hinge.isValid(), eFaceCanNotBeMoved);

    const Point3d farthest =
        std::ranges::max(cornersOf(faceAcross(border)), {}, [&](const Point3d& corner) { return hinge.dist(corner); });
    const Plane plane(start, end, farthest);
    throwUnless(plane.isValid(), eFaceCanNotBeMoved);
    return plane;
}

Point3d nearestAllowed(const VertexConstraint& constraint, const Point3d& point) {
    if (const auto* line = std::get_if<Line3d>(&constraint)) return line->project(point);
    if (const auto* plane = std::get_if<Plane>(&constraint)) return plane->project(point);
    return std::get<Point3d>(constraint);
}

bool hasReflexCorner(const Face* face) {
    return firstOf(loopOf(face), [](const Edge* edge) { return edge->prev()->normal() % edge->vector() < -gEpsAbs; });
}

}  // namespace

void MoveFaceAlgorithm::replaneSideFaces() {
    const std::vector<Edge*> borders = bordersOf(face_);
    computeReplacementPlanes(borders);
    for (const Edge* border : borders)
        if (replacementPlanes_.contains(faceAcross(border))) constrainFaceVertices(faceAcross(border));

    for (const Edge* border : borders)
        for (const Edge* edge : loopOf(faceAcross(border))) {
            const auto entry = constraints_.find(edge->vertex());
            if (entry == constraints_.end() || std::get<Point3d>(entry->second).isEqual(edge->point())) continue;
            oldPositions_.try_emplace(edge->vertex(), edge->point());
            edge->vertex()->setPoint(std::get<Point3d>(entry->second));
        }

    body_.deleteFaceIntervalsAndPlanes();
    repairFlags(borders);
    refreshReshapedFaces();
    body_.modified();
}

void MoveFaceAlgorithm::computeReplacementPlanes(const std::vector<Edge*>& borders) {
    for (const Edge* border : borders)
        if (!faceAcross(border)->isPlanar()) replacementPlanes_.emplace(faceAcross(border), planeHingedOn(border));
}

const Plane& MoveFaceAlgorithm::planeOf(const Face* face) const {
    const auto entry = replacementPlanes_.find(face);
    return entry == replacementPlanes_.end() ? face->plane() : entry->second;
}

/// Constrains every vertex of the face to a point. One that an earlier face has placed stays there.
void MoveFaceAlgorithm::constrainFaceVertices(const Face* bent) {
    const Plane& plane = planeOf(bent);
    for (const Edge* edge : loopOf(bent)) {
        if (constraints_.contains(edge->vertex())) continue;
        const bool stays = std::abs(plane.dist(edge->point())) < gEpsAbs;
        constraints_.emplace(edge->vertex(), stays ? edge->point() : vertexConstraintFromPlanes(edge));
    }
    for (const Edge* edge : loopOf(bent)) placeOnStraightRun(edge);
    for (const Edge* edge : loopOf(bent)) {
        VertexConstraint& constraint = constraints_.at(edge->vertex());
        constraint = nearestAllowed(constraint, edge->point());
    }
}

/// Where the first three distinct planes around the edge's start vertex meet.
VertexConstraint MoveFaceAlgorithm::vertexConstraintFromPlanes(const Edge* edge) const {
    std::vector<Plane> planes;
    for (const Edge* spoke = edge; planes.empty() || spoke != edge; spoke = nextAroundVertex(spoke)) {
        throwUnless(spoke->isManifold(), eFaceMustHaveManifoldEdgesOnly);
        const Plane& plane = planeOf(spoke->face());
        const auto isSame = [&](const Plane& known) { return known.isEqual(plane) || known.isEqual(-plane); };
        if (std::ranges::none_of(planes, isSame)) planes.push_back(plane);
    }
    if (planes.size() == 1) return planes[0];
    if (planes.size() == 2) return planes[0] * planes[1];
    return planes[0] * (planes[1] * planes[2]);
}

/// A vertex that is still free keeps its share of a straight run between two placed ones, if its constraint allows.
void MoveFaceAlgorithm::placeOnStraightRun(const Edge* edge) {
    const Accept2 placed(constraints_);
    if (placed.accept(edge->vertex())) return;
    const auto run = findCollinearChainEnds(edge, placed);
    if (!run) return;

    const auto pathToConstraint = [&](const Vertex* vertex) {
        return VertexPath{vertex->point(), std::get<Point3d>(constraints_.at(vertex))};
    };
    const VertexPath start = pathToConstraint(run->start), end = pathToConstraint(run->end);
    VertexConstraint& constraint = constraints_.at(edge->vertex());
    const auto* line = std::get_if<Line3d>(&constraint);
    if (line && (line->dist(start.to) > gEpsAbs || line->dist(end.to) > gEpsAbs)) return;
    constraint = interpolateBetween(start, end, edge->point());
}

/// A side face that has tilted stays smooth only towards other side faces, and seamless only where they tilted alike.
void MoveFaceAlgorithm::repairFlags(const std::vector<Edge*>& borders) {
    const auto isSide = [&](const Face* face) { return face != face_ && oldNeighbourPlanes_.contains(face); };
    for (const Edge* border : borders) {
        const Face* side = faceAcross(border);
        if (side->plane().isEqual(oldNeighbourPlanes_.at(side))) continue;
        for (Edge* edge : loopOf(side)) {
            if (edge->isFlagOff(kEdgeApprox | kEdgeBridge) || isHoleBridge(edge)) continue;
            const bool betweenSides = edge->isManifold() && isSide(faceAcross(edge));
            if (!betweenSides) edge->setApproxFlag(kOff);
            if (!betweenSides || !faceAcross(edge)->plane().isEqual(side->plane())) edge->setBridgeFlag(kOff);
        }
    }
}

/// A face with a moved vertex may have tilted, which spoils the smooth normals at its corners, or lost its convexity.
void MoveFaceAlgorithm::refreshReshapedFaces() {
    for (Face* face : facesOf(body_)) {
        if (!firstOf(loopOf(face), [&](const Edge* edge) { return oldPositions_.contains(edge->vertex()); })) continue;
        for (const Edge* edge : loopOf(face)) edge->vertex()->modified();
        if (hasReflexCorner(face)) face->setFlagOff(kFaceConvex);
    }
}

}  // namespace Trivolex

// Finding entities by their geometry.
#include "geometry/out_of_memory.h"
#include "geometry/valid_numbers.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

bool passesThrough(const Edge* edge, const Point3d& point) {
    // The negated comparison also turns away a distance that is not a number.
    if (!(edge->line().dist(point) < gEpsAbs)) return false;
    const Point3d start = edge->point(), end = endPointOf(edge);
    // Near the line, one coordinate settles whether the point lies between the ends, and the axis
    // along which the edge extends most separates them best: from (0,0,0) to (10,1,0), the point
    // (5,0.5,0) is tested as 5 within 0 to 10.
    const int axis = edge->vector().dominantDirection();
    return point.isEqual(start) || point.isEqual(end) || (Interval1d(start[axis], end[axis]) & point[axis]);
}

}  // namespace

Vertex* findVertex(const Body& body, const Point3d& point) {
    throwUnless(point.isValid(), eBadInput);
    return firstOf(verticesOf(body), [&](const Vertex* vertex) { return vertex->point().isEqual(point); });
}

// Direction counts: the half-edge that runs from end to start is not a match.
Edge* findEdge(const Body& body, const Point3d& start, const Point3d& end) {
    throwUnless(allHaveValidNumbers(start, end), eBadInput);
    return firstOf(edgesOf(body),
                   [&](const Edge* edge) { return edge->point().isEqual(start) && endPointOf(edge).isEqual(end); });
}

void findFace(const Body& body, const Plane& plane, Darray& faces) try {
    faces.init();
    throwUnless(hasValidNumbers(plane), eBadInput);
    for (Face* face : facesOf(body))
        if (face->plane().isEqual(plane)) faces.add(face);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

Edge* breakEdge(Body& body, const Point3d& point) try {
    throwUnless(point.isValid(), eBadInput);
    Edge* const edge =
        firstOf(edgesOf(body), [&](const Edge* e) { return e->isEulerEdge() && passesThrough(e, point); });
    // The result starts at the point: it is the edge itself if the point is its start, otherwise
    // the next one, after a split if the point is inside. Null means that no Euler edge passes
    // through.
    if (!edge || point.isEqual(edge->point())) return edge;
    if (!point.isEqual(endPointOf(edge))) {
        for (const Edge* member : ringOf(edge)) member->face()->modified();
        edge->split(new Vertex(point, &body));
        body.modified();
    }
    return edge->next();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

Edge* breakEdge(Body& body, const Point3d& start, const Point3d& end) try {
    throwUnless(allHaveValidNumbers(start, end), eBadInput);
    // Breaking 0 to 10 at 2 and then at 7 leaves 2 to 7 as the wanted edge. If the second point is
    // on no edge, the result is null but the first break remains.
    const Edge* fromStart = breakEdge(body, start);
    const Edge* fromEnd = fromStart ? breakEdge(body, end) : nullptr;
    if (!fromEnd) return nullptr;
    Darray around;
    getAllConnectedEdgesSharingVertex(fromStart, around);
    for (int i = 0; i < around.length(); ++i)
        if (auto* edge = static_cast<Edge*>(around[i]); endOf(edge) == fromEnd->vertex()) return edge;
    return nullptr;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void extremeVertices(const Body& body, const Vector3d& direction, Vertex*& lowest, Vertex*& highest) {
    lowest = highest = nullptr;
    throwUnless(!direction.isNull() && hasValidNumbers(direction), eNullVector);
    // std::ranges::min and max need at least one element; without vertices both results stay null.
    if (!body.vertexList()) return;
    const auto height = [unit = direction.normalize()](const Vertex* vertex) { return vertex->point() % unit; };
    // Among equal heights, min and max both return the vertex that comes first in the list.
    lowest = std::ranges::min(verticesOf(body), {}, height);
    highest = std::ranges::max(verticesOf(body), {}, height);
}

bool profilesOrdered(const Body& a, const Body& b) {
    if (a.isNull() || b.isNull()) return true;
    // Only the first face of each body is compared. A corner of b more than gEpsAbs behind the
    // plane of a makes the answer false; lying in the plane is still in order.
    const Plane& plane = a.faceList()->plane();
    return std::ranges::none_of(loopOf(b.faceList()),
                                [&](const Edge* edge) { return plane.dist(edge->point()) < -gEpsAbs; });
}

bool Body::containsNonManifoldEdges() const { return !std::ranges::all_of(edgesOf(*this), &Edge::isManifold); }

bool Body::planeIntersectsBody(const Plane& plane) const {
    throwUnless(hasValidNumbers(plane), eBadInput);
    const auto touches = [&](const Vertex* vertex) { return std::abs(plane.dist(vertex->point())) <= gEpsAbs; };
    const auto crosses = [&](const Edge* edge) {
        // Distances 2 and -3 cross, but 0 and -5 do not, so a plane that merely meets a corner or
        // holds a face is left to touches.
        return (plane.dist(edge->point()) > 0) != (plane.dist(endPointOf(edge)) > 0);
    };
    return std::ranges::any_of(verticesOf(*this), touches) || std::ranges::any_of(edgesOf(*this), crosses);
}

}  // namespace Trivolex

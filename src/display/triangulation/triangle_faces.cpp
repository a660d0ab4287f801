// Replacing faces by triangular ones.
#include "geometry/out_of_memory.h"
#include "geometry/valid_numbers.h"
#include "model/edge_index.h"

#include <trivolex/display.h>

#include <algorithm>

namespace Trivolex {
namespace {

// While vertices move, each holds the position of its new point in its index slot, or kUnmoved.
constexpr int kUnmoved = -1;
int newPointOf(const Vertex* vertex) { return vertex->index.number(); }
void setNewPoint(const Vertex* vertex, int position) { vertex->index.setNumber(position); }

// Each edge of the loop counts in its scratch slot the triangles that it is a side of.
int usesOf(const Edge* edge) { return edge->scratch.number(); }
void setUses(const Edge* edge, int uses) { edge->scratch.setNumber(uses); }

/// Not so if the face has no area, or if its loop runs over itself and a diagonal passes for one of its edges.
bool usesLoopOnce(const Face* face, const std::vector<Edge*>& sides) {
    for (const Edge* edge : loopOf(face)) setUses(edge, 0);
    for (const Edge* side : sides) setUses(side, usesOf(side) + 1);
    return !firstOf(loopOf(face), [](const Edge* edge) { return usesOf(edge) != 1; });
}

void turnBridgeIntoSeam(Edge* bridge) {
    bridge->setBridgeFlag(kOff);
    bridge->setApproxFlag(kOn);
}

/// Moves a former edge of the loop, or a new diagonal, into the triangle. Neither kind of seam is meant to be seen.
void addSide(Face* triangle, Edge* edge) {
    if (!edge->face()) {
        edge->setColor(triangle->color(), false);
        edge->setApproxFlag(kOn);
    } else if (edge->isBridge()) {
        turnBridgeIntoSeam(edge);
    }
    edge->setNext(nullptr);
    edge->setPrev(nullptr);
    edge->setFace(nullptr);
    triangle->addEdge(edge, nullptr);
}

void partnerDiagonals(const std::vector<Edge*>& diagonals) {
    EdgeIndex index;
    for (Edge* diagonal : diagonals) {
        index.add(diagonal);
        diagonal->addPartner(index.findOpposite(diagonal));
    }
}

bool isMoved(const Edge* edge) { return newPointOf(edge->vertex()) != kUnmoved; }

bool staysPlanar(const Face* face, const Point3d* points) {
    std::vector<Point3d> corners;
    for (const Edge* edge : loopOf(face))
        corners.push_back(isMoved(edge) ? points[newPointOf(edge->vertex())] : edge->point());
    const Plane plane(corners.data(), static_cast<int>(corners.size()));
    return plane.isValid() &&
           std::ranges::all_of(corners, [&](const Point3d& corner) { return std::abs(plane.dist(corner)) <= gEpsAbs; });
}

/// A bridge may only join coplanar faces, and one that stays planar can still tilt against its neighbour.
void releaseFoldedBridges(const Face* face) {
    for (Edge* edge : loopOf(face))
        if (edge->isBridge() && !face->plane().isEqual(faceAcross(edge)->plane())) turnBridgeIntoSeam(edge);
}

}  // namespace

void Callback::outputTriangle(Edge* const* corners, int /*count*/) {
    throwUnless(corners && corners[0] && corners[1] && corners[2], ePointerIsNull);
    for (int i = 0; i < 3; ++i) {
        Edge* const corner = corners[i];
        const bool runsAlongLoop = endOf(corner) == corners[(i + 1) % 3]->vertex();
        edges_.add(runsAlongLoop ? corner : new Edge(corner->vertex(), nullptr, nullptr, nullptr, nullptr));
    }
}

void Body::triangulateFace(Face* face) try {
    throwUnless(face, ePointerIsNull);
    const int edgeCount = face->edgeCount();
    if (edgeCount <= 3) return;
    Callback collector(edgeCount - 2);
    face->triangulate(&collector, kTriangles);
    std::vector<Edge*> sides(collector.edges().length()), diagonals;
    for (int i = 0; Edge * &side : sides) {
        side = static_cast<Edge*>(collector.edges()[i++]);
        if (!side->face()) diagonals.push_back(side);
    }
    if (!usesLoopOnce(face, sides)) {
        for (Edge* diagonal : diagonals) delete diagonal;
        return;
    }

    modified();
    face->modified();
    face->setEdgeLoop(nullptr);
    for (std::size_t first = 0; first < sides.size(); first += 3) {
        Face* triangle = first == 0 ? face : new Face(face->surface(), this);
        triangle->setColor(face->color());
        for (std::size_t i = first; i < first + 3; ++i) addSide(triangle, sides[i]);
    }
    partnerDiagonals(diagonals);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void Body::triangulateAllFaces() try {
    for (Face* face : facesOf(*this)) triangulateFace(face);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void Body::changeVertexCoordinates(Vertex* const* vertices, const Point3d* points, int count, bool triangulate) try {
    throwUnless(count <= 0 || (vertices && points && std::all_of(vertices, vertices + count, std::identity())),
                ePointerIsNull);
    throwUnless(hasValidNumbers(std::span(points, std::max(count, 0))), eBadInput);
    for (const Vertex* vertex : verticesOf(*this)) setNewPoint(vertex, kUnmoved);
    for (int i = 0; i < count; ++i) setNewPoint(vertices[i], i);

    std::vector<const Face*> changed;
    for (Face* face : facesOf(*this)) {
        if (!firstOf(loopOf(face), isMoved)) continue;
        changed.push_back(face);
        if (triangulate && !staysPlanar(face, points)) triangulateFace(face);
        face->modified();
        face->setFlagOff(kFaceConvex);
    }
    for (Vertex* vertex : verticesOf(*this)) {
        if (newPointOf(vertex) == kUnmoved) continue;
        vertex->setPoint(points[newPointOf(vertex)]);
        vertex->modified();
    }
    if (triangulate) std::ranges::for_each(changed, releaseFoldedBridges);
    modified();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

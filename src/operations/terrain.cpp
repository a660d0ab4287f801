// Closing a sheet of faces into the solid below it, with a wall under each free edge and a flat base.
#include "geometry/box_tree.h"
#include "geometry/out_of_memory.h"
#include "model/surgery.h"
#include "operations/line_against_face.h"
#include "operations/stitching.h"

namespace Trivolex {
namespace {

/// A wall is known by the half-edge that runs up it. Before that come its base, the one that runs down, and its top.
using Walls = std::vector<Edge*>;

Edge* baseOf(const Edge* up) { return up->prev(); }
Edge* downOf(const Edge* up) { return up->prev()->prev(); }

// While the walls go up, a vertex of the sheet holds the vertex of the base below it in its index slot. While they are
// joined, the vertex that keys a ring of vertical half-edges holds the latest of them in its scratch slot.
Vertex* footOf(const Vertex* top) { return top->index.as<Vertex>(); }
Edge* latestVerticalAt(const Vertex* key) { return key->scratch.as<Edge>(); }

void turnUpward(Body& body) {
    for (Face* face : facesOf(body))
        if (face->plane().normal.z < 0) face->negate();
}

void deleteDegenerateFaces(Body& body) {
    bool any = false;
    for (Face* face : facesOf(body)) {
        deleteNullEdges(face);
        if (face->plane().isValid()) continue;
        face->deleteAllEdges();
        any = true;
    }
    if (!any) return;
    body.deleteEmptyFaces();
    body.deleteUnusedVerticesSurfacesCurves();
}

Walls hangWalls(Body& body, double height) {
    double lowest = kMaxReal;
    for (const Vertex* vertex : verticesOf(body)) {
        lowest = std::min(lowest, vertex->point().z);
        vertex->index.clear();
    }
    const auto below = [&](const Vertex* top) {
        if (!footOf(top)) top->index.set(new Vertex({top->point().x, top->point().y, lowest - height}, &body));
        return footOf(top);
    };

    Walls walls;
    for (Edge* edge : edgesOf(body)) {  // the walls enter the list behind this walk
        if (!isFree(edge)) continue;
        Vertex* const corners[] = {endOf(edge), edge->vertex(), below(edge->vertex()), below(endOf(edge))};
        Edge* const top = (new Face(corners, nullptr, nullptr, 4, kLoopForward, false, &body))->edgeLoop();
        partnerWithPlainFace(edge, top);
        walls.push_back(top->prev());
    }
    return walls;
}

/// Makes one ring of the vertical half-edges under each vertex.
void joinWalls(const Walls& walls) {
    for (const Edge* up : walls) {
        up->vertex()->scratch.clear();
        baseOf(up)->vertex()->scratch.clear();
    }
    const auto join = [](Edge* edge, const Vertex* foot) {
        edge->addPartner(latestVerticalAt(foot));
        foot->scratch.set(edge);
    };
    for (Edge* up : walls) {
        join(downOf(up), baseOf(up)->vertex());
        join(up, up->vertex());
    }
}

/// The free base edge that ends where this one starts. Where the sheet touches itself there are several, and the one
/// wanted bounds the same corner of the sheet: it is the last one met when turning clockwise.
Edge* baseBefore(const Edge* base) {
    const auto mirrored = [](const Vector3d& direction) { return Vector2d(direction.y, direction.x); };
    Edge* best = nullptr;
    double bestAngle = 0;
    for (const Edge* vertical : partnersOf(base->prev())) {
        Edge* const candidate = vertical->prev();
        if (vertical->vertex() != base->vertex() || !isFree(candidate)) continue;
        const double angle = mirrored(base->vector()).angle(mirrored(-candidate->vector()));
        if (best && angle <= bestAngle) continue;
        best = candidate;
        bestAngle = angle;
    }
    throwUnless(best, eCannotCreateLoopOfEdges);
    return best;
}

Face* closeBaseLoop(Edge* first, Body& body) {
    auto* face = new Face(&body);
    LoopBuilder loop(face, LoopHead::kLatest);
    for (Edge* base = first; isFree(first);) {
        base = baseBefore(base);
        loop.add(endOf(base), base);
    }
    return face;
}

bool isFaceInsideFace(IndexedFace outer, const Face* inner) {
    return startsOnBoundary(classifyPointAgainstFace(testPointOf(inner->edgeLoop()), outer));
}

/// Bridges each hole into the smallest of the outer faces around it, and returns the faces that this makes.
std::vector<Face*> insertHoles(const std::vector<Face*>& outers, const std::vector<Face*>& holes, Body& body) {
    const BoxTree<Interval3d> tree(outers, &Face::interval);
    std::vector<double> areas(outers.size());
    std::ranges::transform(outers, areas.begin(), &Face::area);
    std::vector<std::vector<Face*>> holesOf(outers.size());
    SideTrees sideTrees;
    for (Face* hole : holes) {
        std::vector<int> around = tree.positionsOverlapping(testPointOf(hole->edgeLoop()));
        std::erase_if(around, [&](int at) { return !isFaceInsideFace(sideTrees.indexed(outers[at]), hole); });
        throwUnless(!around.empty(), eInvalidTerrainBody);
        holesOf[std::ranges::min(around, {}, [&](int at) { return areas[at]; })].push_back(hole);
    }

    std::vector<Face*> bottoms;
    for (std::size_t i = 0; i < outers.size(); ++i) {
        std::vector<Face*> pieces{outers[i]};
        if (!holesOf[i].empty()) outers[i]->insertHoles(holesOf[i], &body, pieces);
        bottoms.insert(bottoms.end(), pieces.begin(), pieces.end());
    }
    return bottoms;
}

std::vector<Face*> closeBase(const Walls& walls, Body& body) {
    std::vector<Face*> outers, holes;
    for (const Edge* up : walls) {
        if (!isFree(baseOf(up))) continue;
        Face* const face = closeBaseLoop(baseOf(up), body);
        (face->plane().normal.isEqual(-Vector3d::kZDir) ? outers : holes).push_back(face);
    }
    return insertHoles(outers, holes, body);
}

/// Body::mergeCoplanarFaces at each seam would do the same, but sweep the whole body every time.
void mergeCoplanarWalls(const Walls& walls, Body& body) {
    for (Edge* up : walls) {
        if (!up->isManifold() || !up->plane().isEqual(up->partner()->plane())) continue;
        const auto fromSeam = {up->next(), up->partner()->next()};
        up->mergeLoopsSharingEdge();
        for (Edge* edge : fromSeam)
            if (edge->canMergeWithPrevious(true)) edge->merge();
    }
    body.deleteEmptyFaces();
    body.deleteUnusedVerticesSurfacesCurves();
    body.deleteFaceIntervalsAndPlanes();
    body.modified();
}

}  // namespace

void Body::convertToTerrainBody(double height, bool check, std::vector<Face*>& bottoms) try {
    bottoms.clear();
    throwUnless(height > 10 * gEpsAbs && isValidReal(height), eHeightMustBePositive);
    try {
        setFlagOff(kBodyNegated);
        deleteDegenerateFaces(*this);
        turnUpward(*this);
        joinLooseFaces(*this, false);
        turnUpward(*this);  // welding may have tipped a steep face over

        const Walls walls = hangWalls(*this, height);
        joinWalls(walls);
        std::vector<Face*> base = closeBase(walls, *this);
        mergeCoplanarWalls(walls, *this);
        throwUnless(!check || isValid(2), eInvalidTerrainBody);
        bottoms = std::move(base);
    } catch (...) {
        init(true);
        throw;
    }
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

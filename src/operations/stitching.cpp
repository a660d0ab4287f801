#include "operations/stitching.h"
#include "geometry/out_of_memory.h"

#include "geometry/box_tree.h"
#include "geometry/skew_order.h"
#include "model/edge_index.h"
#include "model/flag_bits.h"
#include "model/lists.h"
#include "model/surgery.h"
#include "model/weld.h"
#include "operations/line_against_face.h"
#include "operations/shell_nesting.h"

namespace Trivolex {
namespace {

using FaceList = std::vector<Face*>;

// While shells are oriented, each face holds the number of its shell in its id slot.
int shellOf(const Face* face) { return face->id.number(); }
void putInShell(const Face* face, int shell) { face->id.setNumber(shell); }

// While rims are found, the vertex at the end of a free edge holds that edge in its scratch slot.
Edge* freeEdgeInto(const Vertex* vertex) { return vertex->scratch.as<Edge>(); }

// ---- Joining

/// Returns whether any face collapsed.
bool deleteCollapsedFaces(Body& body) {
    bool any = false;
    for (Face* face : facesOf(body)) {
        deleteNullEdges(face);
        face->setFlag(kFaceCollapsed, face->edgeCount() <= 2);
        if (face->isFlagOff(kFaceCollapsed)) continue;
        face->deleteAllEdges();
        any = true;
    }
    body.deleteMarkedFaces(kFaceCollapsed);
    return any;
}

/// Leaves no piece shorter than 4 gEpsAbs. The vertices are taken in the direction of the skew axis, so that loose
/// edges which run opposite ways agree on which of two close vertices to use.
void splitAtVertices(Edge* edge, std::vector<Vertex*> vertices) {
    const bool runsUp = edge->vector() % kSkewAxis >= 0;
    const Vector3d up = runsUp ? edge->vector() : -edge->vector();
    std::ranges::stable_sort(vertices, {}, [&](const Vertex* vertex) { return vertex->point() % up; });
    Edge* piece = edge;
    for (Vertex* vertex : vertices) {
        const Vector3d toStart = piece->point() - vertex->point(), toEnd = endPointOf(piece) - vertex->point();
        if (toStart.isNull(16 * gEpsAbsSqrd) || toEnd.isNull(16 * gEpsAbsSqrd) || toStart % toEnd > 0) continue;
        piece->split(vertex);
        if (runsUp) piece = piece->next();
    }
}

void splitEdgesAtVertices(Body& body, const std::vector<Vertex*>& vertices) {
    const BoxTree<Interval3d> tree(vertices, [](const Vertex* vertex) { return Interval3d(vertex->point(), gEpsAbs); });
    std::vector<Edge*> edges = snapshot(edgesOf(body));
    std::erase_if(edges, std::not_fn(&Edge::isEulerEdge));
    for (Edge* edge : edges) {
        const Line3d line = edge->line();
        const Interval3d extent(edge->point(), endPointOf(edge));
        const auto isOnEdge = [&](const Interval3d& box) { return (box & extent) && lineMeetsBox(line, 1, box); };
        std::vector<Vertex*> onEdge;
        for (int at : tree.positionsReached(isOnEdge))
            if (vertices[at] != edge->vertex() && vertices[at] != endOf(edge) &&
                line.dist(vertices[at]->point()) < gEpsAbs)
                onEdge.push_back(vertices[at]);
        splitAtVertices(edge, std::move(onEdge));
    }
}

void partnerEdges(Body& body) {
    EdgeIndex index;
    for (Edge* edge : edgesOf(body)) {
        Edge* const opposite = index.findOpposite(edge);
        edge->addPartner(opposite ? opposite : index.add(edge));
    }
}

// ---- Orienting

/// Adds the face to the shell, turned so that this half-edge of it starts, or does not start, at the vertex.
void adopt(Edge* edge, const Vertex* vertex, bool startsThere, FaceList& shell) {
    Face* const face = edge->face();
    if (face->isFlagOn(kFaceOriented)) return;
    if ((edge->vertex() == vertex) != startsThere) face->negate();
    face->setFlagOn(kFaceOriented);
    shell.push_back(face);
}

/// Around an edge of a solid the half-edges alternate in direction. That holds whichever side of the first face is the
/// solid, which is not known yet. An odd ring cannot alternate, and only its nearest member is taken.
void adoptNeighbours(const Edge* edge, FaceList& shell) {
    if (edge->isManifold()) return adopt(edge->partner(), edge->vertex(), false, shell);
    if (edge->isFlagOn(kEdgeRingAdopted)) return;
    std::vector<Wing> partners = wingsAround(edge);
    std::ranges::stable_sort(partners, {}, &Wing::angle);
    const bool canAlternate = partners.size() % 2 == 1;
    for (std::size_t i = 0; i < partners.size() && (i == 0 || canAlternate); ++i) {
        adopt(partners[i].edge, edge->vertex(), i % 2 == 1, shell);
        partners[i].edge->setFlag(kEdgeRingAdopted, canAlternate);
    }
}

/// Turns the faces of each shell like its first, and returns the shells.
std::vector<FaceList> orientFacesAlike(Body& body) {
    std::vector<FaceList> shells;
    body.setFaceFlags(kOff, kFaceOriented);
    body.setEdgeFlags(kOff, kEdgeRingAdopted);
    for (Face* seed : facesOf(body)) {
        if (seed->isFlagOn(kFaceOriented)) continue;
        seed->setFlagOn(kFaceOriented);
        FaceList& shell = shells.emplace_back(1, seed);
        for (std::size_t i = 0; i < shell.size(); ++i) {
            putInShell(shell[i], static_cast<int>(shells.size()) - 1);
            for (const Edge* edge : loopOf(shell[i])) adoptNeighbours(edge, shell);
        }
    }
    return shells;
}

/// A body for each shell, which borrows its faces from the whole. They go back shell by shell, also after a throw.
class BorrowedShells {
public:
    BorrowedShells(Body& owner, const std::vector<FaceList>& shells) : owner_(owner), bodies_(shells.size()) {
        owner.setFaceList(nullptr);
        for (std::size_t i = 0; i < shells.size(); ++i) {
            Interval3d box;
            for (Face* face : shells[i]) {
                bodies_[i].addFace(face);
                box += face->interval();
            }
            bodies_[i].setInterval(box);
        }
    }
    BorrowedShells(const BorrowedShells&) = delete;
    BorrowedShells& operator=(const BorrowedShells&) = delete;
    ~BorrowedShells() {
        for (Body& shell : bodies_) {
            for (Face* face : deletable(facesOf(shell))) owner_.addFace(face);
            shell.init(false);
        }
    }

    std::vector<Body>& bodies() { return bodies_; }

private:
    Body& owner_;
    std::vector<Body> bodies_;
};

void turnCavitiesInward(std::vector<Body>& shells) {
    for (Body& shell : shells) ensureOutward(shell);
    ShellNesting nesting(shells);
    std::vector<Body*> cavities;
    for (Body& shell : shells)
        if (nesting.isCavity(shell)) cavities.push_back(&shell);
    for (Body* cavity : cavities) cavity->negate();
}

/// Leaves the faces grouped by shell, behind the caps.
void orientShells(Body& body, std::vector<FaceList> shells, const FaceList& caps) {
    for (Face* cap : caps) shells[shellOf(cap)].push_back(cap);
    turnCavitiesInward(BorrowedShells(body, shells).bodies());
    body.setFaceList(unlinkIf(body.faceList(), std::not_fn(marked(kFaceOriented)), [](Face*) {}));
    for (Face* cap : caps) body.addFace(cap);
}

// ---- Closing holes

/// The free edges around each hole, against their direction. Empty unless all of them form loops.
std::vector<std::vector<Edge*>> findRims(const Body& body) {
    std::vector<Edge*> freeEdges;
    for (const Vertex* vertex : verticesOf(body)) vertex->scratch.clear();
    for (Edge* edge : edgesOf(body)) {
        if (!isFree(edge) || freeEdgeInto(endOf(edge))) continue;
        endOf(edge)->scratch.set(edge);
        freeEdges.push_back(edge);
    }

    std::vector<std::vector<Edge*>> rims;
    for (const Edge* first : freeEdges) {
        const Vertex* const start = endOf(first);
        if (!freeEdgeInto(start)) continue;
        std::vector<Edge*>& rim = rims.emplace_back();
        for (const Vertex* at = start; rim.empty() || at != start; at = rim.back()->vertex()) {
            if (!freeEdgeInto(at)) return {};
            rim.push_back(freeEdgeInto(at));
            at->scratch.clear();
        }
    }
    return rims;
}

/// Adds a face for every hole, or none at all. Each takes the id of a face that it borders.
FaceList capHoles(Body& body) {
    const std::vector<std::vector<Edge*>> rims = findRims(body);
    Body pending;
    FaceList caps;
    for (const std::vector<Edge*>& rim : rims) {
        Face* const cap = caps.emplace_back(new Face(&pending));
        LoopBuilder loop(cap, LoopHead::kLatest);
        for (const Edge* edge : rim) loop.add(endOf(edge))->setColor(edge->color(), false);
        if (!cap->isPlanar()) return {};
        putInShell(cap, shellOf(rim.front()->face()));
    }

    pending.init(false);
    for (std::size_t i = 0; i < caps.size(); ++i) {
        body.addFace(caps[i]);
        auto freeEdge = rims[i].begin();
        for (Edge* edge : loopFrom(caps[i]->edgeLoop()->next())) partnerWithPlainFace(*freeEdge++, edge);
    }
    return caps;
}

}  // namespace

void deleteNullEdges(Face* face) {
    int count = face->edgeCount();
    for (Edge* edge : deletable(loopOf(face))) {
        if (count <= 2 || !edge->point().isEqual(endPointOf(edge))) continue;
        edge->remove();
        delete edge;
        --count;
    }
    face->modified();
}

void joinLooseFaces(Body& body, bool splitEdges) {
    body.modified();
    body.deleteVertexSurfaceData();
    const std::vector<Vertex*> vertices = weldVertices(body);
    const bool lostFaces = deleteCollapsedFaces(body);
    if (splitEdges) splitEdgesAtVertices(body, vertices);
    if (lostFaces) body.deleteUnusedVerticesSurfacesCurves();
    partnerEdges(body);
    body.deleteFaceIntervalsAndPlanes();
}

void partnerWithPlainFace(Edge* freeEdge, Edge* partner) {
    freeEdge->setFlagOff(kEdgeApprox | kEdgeBridge);
    freeEdge->addPartner(partner);
}

void Body::stitchFaces(bool splitEdges, bool orient, bool closeHoles) try {
    if (!vertexList()) return;
    joinLooseFaces(*this, splitEdges);
    std::vector<FaceList> shells;
    if (orient) shells = orientFacesAlike(*this);
    // The holes come first because an open shell has no inside, and the sign of its volume depends on where it lies.
    const FaceList caps = closeHoles ? capHoles(*this) : FaceList();
    if (shells.size() > 1) orientShells(*this, std::move(shells), caps);
    ensureOutward(*this);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

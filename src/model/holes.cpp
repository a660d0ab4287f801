// Between a face's single loop and the separate boundaries that it stands for.
#include <unordered_map>
#include <unordered_set>

#include "geometry/planar.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

constexpr auto eHoleOutsideFace = ErrorCode(1200);

using Circuit = std::vector<Edge*>;

/// Follows half-edges from `start` until it is reached again, turning left as sharply as it can at each vertex, and
/// returns them with `start` last. `leaving(edge)` lists the half-edges at the end of an edge; none is used twice.
Circuit traceCircuit(Edge* start, std::unordered_set<const Edge*>& unused, auto leaving, auto turnBetween,
                     ErrorCode deadEnd) {
    Circuit circuit;
    const Edge* current = start;
    do {
        std::vector<Edge*> ways = leaving(current);
        std::erase_if(ways, [&](const Edge* way) { return !unused.contains(way); });
        throwUnless(!ways.empty(), deadEnd);
        circuit.push_back(std::ranges::max(ways, {}, [&](const Edge* way) { return turnBetween(current, way); }));
        current = circuit.back();
        unused.erase(current);
    } while (current != start);
    return circuit;
}

/// The counter-clockwise angle from where `in` came from to where `out` goes: the sharper the left turn, the larger.
double leftTurn(const Edge* in, const Edge* out, const PlaneProjection& flat) {
    return (-flat(in->vector())).angle(flat(out->vector()));
}

bool isInnerBridge(const Edge* edge) {
    return edge->isBridge() && edge->isManifold() && faceAcross(edge) == edge->face();
}

std::vector<Circuit> circuitsOf(const Face* face) {
    std::unordered_set<const Edge*> unused;
    std::unordered_map<const Vertex*, std::vector<Edge*>> edgesFrom;
    for (Edge* edge : loopOf(face)) {
        unused.insert(edge);
        edgesFrom[edge->vertex()].push_back(edge);
    }
    const PlaneProjection flat(face->plane().normal);
    const auto leaving = [&](const Edge* edge) { return edgesFrom[endOf(edge)]; };
    const auto turn = [&](const Edge* in, const Edge* out) {
        const double angle = leftTurn(in, out, flat);
        return angle > kTwoPi - gEpsNor ? 0 : angle;
    };
    std::vector<Circuit> circuits;
    for (Edge* edge : loopOf(face))
        if (unused.contains(edge))
            circuits.push_back(traceCircuit(edge, unused, leaving, turn, eCannotCreateLoopOfEdges));
    return circuits;
}

/// Of half-edges that start at one vertex, the one whose corner the direction points into.
Edge* cornerFacing(Vector2d direction, const std::vector<Edge*>& edges, const PlaneProjection& flat) {
    return std::ranges::max(edges, {}, [&](const Edge* edge) { return direction.angle(flat(edge->vector())); });
}

Edge* rightmostCornerOf(const Face* hole, const PlaneProjection& flat) {
    std::vector<Edge*> edges = snapshot(loopOf(hole));
    const Vertex* rightmost =
        std::ranges::max(edges, {}, [&](const Edge* edge) { return flat(edge->point()).x; })->vertex();
    std::erase_if(edges, [&](const Edge* edge) { return edge->vertex() != rightmost; });
    return cornerFacing(Vector2d::kXDir, edges, flat);
}

/// Finds the first boundary that a ray along +x meets from its inner side.
class RightwardRay {
public:
    RightwardRay(const Point3d& start, const PlaneProjection& flat) : flat_(flat), start_(flat(start)) {}

    void test(Edge* edge) {
        const Point2d a = flat_(edge->point()), b = flat_(endPointOf(edge));
        if (std::abs(a.y - start_.y) <= gEpsAbs) {
            if (!takeIfNearer(a.x, edge, 0) && hitsVertex() && edges_.front()->vertex() == edge->vertex())
                edges_.push_back(edge);
        } else if (a.y < start_.y && b.y > start_.y + gEpsAbs) {
            const double fraction = (start_.y - a.y) / (b.y - a.y);
            takeIfNearer(a.x + (b.x - a.x) * fraction, edge, fraction);
        }
    }

    /// The half-edge that starts where the ray arrives; an edge hit between its ends is split there.
    Edge* land(Body* body) const {
        throwUnless(!edges_.empty(), eHoleOutsideFace);
        if (hitsVertex()) return cornerFacing(-Vector2d::kXDir, edges_, flat_);
        Edge* const hit = edges_.front();
        hit->split(new Vertex(pointAlong(hit, fraction_), body));
        return hit->next();
    }

private:
    bool hitsVertex() const { return !edges_.empty() && fraction_ == 0; }
    bool takeIfNearer(double x, Edge* edge, double fraction) {
        if (x < start_.x - gEpsAbs || x >= nearest_) return false;
        nearest_ = x;
        fraction_ = fraction;
        edges_.assign(1, edge);
        return true;
    }

    PlaneProjection flat_;
    Point2d start_;
    double nearest_ = kMaxReal, fraction_ = 0;
    std::vector<Edge*> edges_;
};

/// Hands the hole's loop to the target's face.
void joinHole(Edge* corner, Edge* target) {
    Face* const hole = corner->face();
    if (corner->vertex() == target->vertex()) {
        // The hole touches the boundary here, and a bridge would have no length.
        assignLoop(corner, target->face());
        Edge* const beforeCorner = corner->prev();
        link(target->prev(), corner);
        link(beforeCorner, target);
        target->face()->setFlagOff(kFaceConvex);
    } else {
        target->mergeLoopsAddBridgeEdge(corner);
    }
    hole->setEdgeLoop(nullptr);
    hole->modified();
}

}  // namespace

void Face::extractAllLoops(std::vector<std::vector<Edge*>>& loops) const {
    loops.clear();
    std::unordered_set<const Edge*> unused;
    for (const Edge* side : loopOf(this))
        if (!isInnerBridge(side)) unused.insert(side);

    const PlaneProjection flat(plane().normal);
    const auto leaving = [](const Edge* side) {
        std::vector<Edge*> around;
        side->next()->getAllEdgesStartingFromVertex(around);
        return around;
    };
    const auto turn = [&](const Edge* in, const Edge* out) {
        return in->hasPartner(out) ? 0 : leftTurn(in, out, flat);
    };
    for (Edge* start = loop_; !unused.empty(); start = start->next()) {
        if (!unused.contains(start)) continue;
        loops.push_back(traceCircuit(start, unused, leaving, turn, eFail));
        start = start->next()->next()->next();  // the scan resumes four edges on, which fixes the order of the loops
    }
}

void Face::decomposeIntoContiguousFaces(Body* body, std::vector<Face*>& faces) {
    faces.clear();
    const std::vector<Circuit> circuits = circuitsOf(this);
    if (circuits.size() == 1) {
        faces.push_back(this);
        return;
    }
    for (const Circuit& circuit : circuits) {
        faces.push_back(new Face(body));
        for (Edge* side : circuit) faces.back()->addEdge(side, nullptr);
    }
    loop_ = nullptr;
    modified();
    if (body) body->modified();
}

void Face::insertHoles(const std::vector<Face*>& holes, Body* body, std::vector<Face*>& faces) {
    std::vector<Face*> waiting = holes;
    faces.clear();
    throwUnless(body, eBodyPointerIsNull);
    const Plane carrier = plane();
    throwUnless(carrier.isValid(), eBadPlane);
    body->modified();

    const PlaneProjection flat(carrier.normal);
    while (!waiting.empty()) {
        const Face* hole = waiting.back();
        waiting.pop_back();
        throwUnless(hole->plane().isValid() && carrier.isEqual(-hole->plane()), eBadPlane);

        // A hole may be bridged to one that still waits, which then brings it along.
        Edge* const corner = rightmostCornerOf(hole, flat);
        RightwardRay ray(corner->point(), flat);
        for (Edge* side : loopOf(this)) ray.test(side);
        for (const Face* other : waiting)
            for (Edge* side : loopOf(other)) ray.test(side);
        joinHole(corner, ray.land(body));
    }
    decomposeIntoContiguousFaces(body, faces);
}

}  // namespace Trivolex

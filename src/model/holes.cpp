// Between a face's single loop and the separate boundaries that it stands for.
#include <unordered_map>

#include "geometry/box_tree.h"
#include "geometry/planar.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

constexpr auto eHoleOutsideFace = ErrorCode(1200);

using Circuit = std::vector<Edge*>;

/// Sorts the half-edges of one face into closed circuits, turning left as sharply as it can at each vertex.
class CircuitTracer {
public:
    CircuitTracer(const Face* face, auto takesPart) : flat_(face->plane().normal) {
        for (Edge* edge : loopOf(face))
            if (takesPart(edge)) unusedFrom_[edge->vertex()].push_back(edge);
    }

    bool isDone() const { return unusedFrom_.empty(); }
    bool isUnused(const Edge* edge) const {
        const auto ways = unusedFrom_.find(edge->vertex());
        return ways != unusedFrom_.end() && std::ranges::count(ways->second, edge) > 0;
    }

    /// The circuit that follows on `start`, which is thus its last member.
    Circuit trace(const Edge* start, ErrorCode deadEnd) {
        Circuit circuit{takeSuccessor(start, deadEnd)};
        while (circuit.back() != start) circuit.push_back(takeSuccessor(circuit.back(), deadEnd));
        return circuit;
    }

private:
    Edge* takeSuccessor(const Edge* in, ErrorCode deadEnd) {
        const auto ways = unusedFrom_.find(endOf(in));
        throwUnless(ways != unusedFrom_.end(), deadEnd);
        Edge* const out = std::ranges::max(ways->second, {}, [&](const Edge* way) { return leftTurn(in, way); });
        std::erase(ways->second, out);
        if (ways->second.empty()) unusedFrom_.erase(ways);
        return out;
    }

    /// The sharper the left turn, the larger; going straight back counts least.
    double leftTurn(const Edge* in, const Edge* out) const {
        const double angle = (-flat_(in->vector())).angle(flat_(out->vector()));
        return angle > kTwoPi - gEpsNor ? 0 : angle;
    }

    PlaneProjection flat_;
    std::unordered_map<const Vertex*, std::vector<Edge*>> unusedFrom_;
};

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

    double nearest() const { return nearest_; }
    /// Meets the box of every half-edge that test can take.
    Interval2d reach() const {
        Interval2d box(start_, Point2d(kMaxReal, start_.y));
        box.enlarge(3 * gEpsAbs);
        return box;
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

/// Bridges holes one by one. A hole may be bridged to one that still waits, which then brings it along.
class HoleBridger {
public:
    HoleBridger(const Face* face, const std::vector<Face*>& holes) : flat_(face->plane().normal) {
        std::vector<Interval2d> boxes;
        const auto addSides = [&](const Face* bounded) {
            for (Edge* side : loopOf(bounded)) {
                boxes.emplace_back(flat_(side->point()), flat_(endPointOf(side)));
                families_.push_back({side});
            }
        };
        addSides(face);
        std::ranges::for_each(holes, addSides);
        tree_.emplace(boxes, std::identity());
    }

    void bridge(const Face* hole, Body* body) {
        Edge* const corner = rightmostCornerOf(hole, flat_);
        RightwardRay ray(corner->point(), flat_);
        int familyHit = 0;
        // Of equal hits the face's own comes first.
        for (const int family : tree_->positionsOverlapping(ray.reach())) {
            const double before = ray.nearest();
            for (Edge* side : families_[family])
                if (side->face() != hole) ray.test(side);
            if (ray.nearest() < before) familyHit = family;
        }
        Edge* const target = ray.land(body);
        joinHole(corner, target);
        families_[familyHit].insert(families_[familyHit].end(), {target, target->prev(), corner->prev()});
    }

private:
    PlaneProjection flat_;
    /// For each side of the loops as they were given, its pieces and the bridges that have landed on it.
    std::vector<std::vector<Edge*>> families_;
    std::optional<BoxTree<Interval2d>> tree_;
};

}  // namespace

void Face::extractAllLoops(std::vector<std::vector<Edge*>>& loops) const {
    loops.clear();
    CircuitTracer tracer(this, [](const Edge* side) { return !side->isBridge() || !isHoleBridge(side); });
    for (const Edge* start = loop_; !tracer.isDone(); start = start->next()) {
        if (!tracer.isUnused(start)) continue;
        loops.push_back(tracer.trace(start, eFail));
        start = start->next()->next()->next();  // the scan resumes four edges on, which fixes the order of the loops
    }
}

void Face::decomposeIntoContiguousFaces(Body* body, std::vector<Face*>& faces) {
    faces.clear();
    CircuitTracer tracer(this, [](const Edge*) { return true; });
    std::vector<Circuit> circuits;
    for (const Edge* side : loopOf(this))
        if (tracer.isUnused(side)) circuits.push_back(tracer.trace(side, eCannotCreateLoopOfEdges));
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

    HoleBridger bridger(this, waiting);
    for (; !waiting.empty(); waiting.pop_back()) {
        const Face* hole = waiting.back();
        throwUnless(hole->plane().isValid() && carrier.isEqual(-hole->plane()), eBadPlane);
        bridger.bridge(hole, body);
    }
    decomposeIntoContiguousFaces(body, faces);
}

}  // namespace Trivolex

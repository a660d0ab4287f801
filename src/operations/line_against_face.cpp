/*
 * Cuts a ray with the plane of a face, flattens the hit to 2D and decides inside or outside by the
 * parity of the edges that a half-line crosses. A count ends early when the point touches a corner
 * or an edge, or when the half-line runs too close to a corner for the parity to be relied on.
 * That last case is counted again in a turned image. The point test is the same ray test, with the
 * face's normal as direction and a limit of zero. Trees over long loops serve the first, unturned
 * count only.
 */
#include "operations/line_against_face.h"

#include "geometry/planar.h"

#include <cstdlib>

namespace Trivolex {
namespace {

/// The head of a face's chain under FaceLoops::kChained.
Edge* chainOf(const Face* face) { return face->id.as<Edge>(); }

/// What a point in the plane of a face lies on, in the codes of a ray that starts there.
struct Contact {
    RayBodyIntersection kind = kRayMisses;
    Entity* entity = nullptr;
};

/// Counts the edges that a horizontal half-line from a point to the right crosses, in a flat image of a face.
template <class Flatten>
class CrossingCount {
public:
    CrossingCount(const Point3d& point, Flatten flatten, double tolerance)
        : flatten_(flatten), q_(flatten(point)), reach_(q_, tolerance), tolerance_(tolerance) {}

    // Good for one call per object, since the parity is never reset. A chain takes precedence over
    // a tree, which knows only the face's own loop.
    Contact classify(IndexedFace target, FaceLoops loops) {
        const auto [face, tree] = target;
        Edge* const chain = loops == FaceLoops::kChained ? chainOf(face) : nullptr;
        const auto contact = chain ? addChain(chain) : tree ? addSides(*tree) : addLoop(face->edgeLoop());
        return contact.value_or(isOdd_ ? Contact{kRayStartsOnFace, const_cast<Face*>(face)} : Contact{});
    }

private:
    // These give an answer when they end the count early.

    std::optional<Contact> addChain(Edge* chain) {
        // A loop may have several half-edges in the chain. Counted twice, it would cancel its own
        // parity, so the flag marks loops already done. Flags may be left over from a count that
        // ended early, hence the clearing first.
        for (Edge* edge : scratchChainFrom(chain)) edge->setFlagOff(kEdgeLoopWalked);
        for (const Edge* first : scratchChainFrom(chain)) {
            if (first->isFlagOn(kEdgeLoopWalked)) continue;
            if (const auto contact = addLoop(first)) return contact;
            for (Edge* edge : loopFrom(first)) edge->setFlagOn(kEdgeLoopWalked);
        }
        return std::nullopt;
    }

    std::optional<Contact> addSides(const SideTree& tree) {
        std::optional<Contact> contact;
        // The box stretches from just left of the point to the far right, so it does the work of
        // isNearHalfLine here. The order of the edges doesn't matter to the parity.
        tree.boxes.anyOverlapping({reach_.lo, {kMaxReal, reach_.hi.y}}, [&](int position) {
            Edge* const edge = tree.sides[position];
            contact = addEdge(edge, flatten_(edge->point()), flatten_(endPointOf(edge)));
            return contact.has_value();
        });
        return contact;
    }

    std::optional<Contact> addLoop(const Edge* first) {
        if (!first) return std::nullopt;
        Point2d start = flatten_(first->point());
        for (Edge* edge : loopFrom(first)) {
            const Point2d end = flatten_(endPointOf(edge));
            if (isNearHalfLine(start, end))
                if (const auto contact = addEdge(edge, start, end)) return contact;
            start = end;
        }
        return std::nullopt;
    }

    std::optional<Contact> addEdge(Edge* edge, Point2d a, Point2d b) {
        const double length = a.distRect(b);
        // Signed distance of the point from the line through the edge. An edge without length gets
        // 0, which avoids the division.
        const double toTheLeft = length > 0 ? cross(b - a, q_ - a) / length : 0;
        if (std::abs(toTheLeft) < tolerance_) {
            if (isAt(a)) return Contact{kRayStartsOnVertex, edge};
            if (isAt(b)) return Contact{kRayStartsOnVertex, edge->next()};
            // The point is in line with the edge but short of it, so the half-line runs along the
            // edge and crossing it has no clear meaning.
            const bool isBeforeEdge = std::min(a.x, b.x) > reach_.hi.x;
            return isBeforeEdge ? Contact{kRayUndecided} : Contact{kRayStartsOnEdge, edge};
        }
        if (std::abs(q_.y - a.y) < gEpsAbs || std::abs(q_.y - b.y) < gEpsAbs) return Contact{kRayUndecided};
        // Under a wide tolerance an edge can come near the half-line and yet end short of it.
        const bool straddles = (a.y > q_.y) != (b.y > q_.y);
        // The crossing is to the right only if the point is left of a rising edge or right of a
        // falling one. For the point (0, 0), the edge from (2, -1) to (2, 1) rises with toTheLeft
        // = 2 and counts; at x = -2 it gives -2 and doesn't.
        if (straddles && (toTheLeft > 0) == (b.y > a.y)) isOdd_ = !isOdd_;
        return std::nullopt;
    }

    bool isNearHalfLine(Point2d a, Point2d b) const {
        return std::min(a.y, b.y) <= reach_.hi.y && std::max(a.y, b.y) >= reach_.lo.y &&
               std::max(a.x, b.x) >= reach_.lo.x;
    }
    bool isAt(Point2d p) const { return std::abs(p.x - q_.x) < tolerance_ && std::abs(p.y - q_.y) < tolerance_; }

    Flatten flatten_;
    Point2d q_;
    // Must stay below q_, from which it is initialised.
    Interval2d reach_;
    double tolerance_;
    bool isOdd_ = false;
};

/// Turns the image of the face at random for as long as a corner is level with the point.
Contact contactInPlane(const Point3d& point, IndexedFace target, double tolerance, FaceLoops loops) {
    constexpr int kMaxTurns = 5;
    const PlaneProjection project(target.face->plane().normal);
    Contact contact = CrossingCount(point, project, tolerance).classify(target, loops);
    for (int i = 0; i < kMaxTurns && contact.kind == kRayUndecided; ++i) {
        const Turn turn(-std::fmod(std::rand(), kTwoPi));
        const auto turned = [&](const Point3d& p) { return turn(project(p)); };
        // Passes the bare face, without its tree, because the tree's boxes fit only the unturned
        // image.
        contact = CrossingCount(point, turned, tolerance).classify(target.face, loops);
    }
    return contact;
}

}  // namespace

IndexedFace SideTrees::indexed(const Face* face) {
    constexpr int kWorthATree = 64;
    if (const auto known = trees_.find(face); known != trees_.end()) return {face, &known->second};
    if (face->edgeCount() < kWorthATree) return face;

    const PlaneProjection project(face->plane().normal);
    const auto boxOf = [&](const Edge* side) { return Interval2d(project(side->point()), project(endPointOf(side))); };
    const std::vector<Edge*> sides = snapshot(loopOf(face));
    // The pointer stays good while more faces are added, since an unordered_map doesn't move its
    // elements when it grows.
    return {face, &trees_.emplace(face, SideTree{sides, {sides, boxOf}}).first->second};
}

RayBodyIntersection classifyLineAgainstFace(const Line3d& ray, IndexedFace target, const Interval3d& region,
                                            double tolerance, Entity*& entity, double limit, double& distance,
                                            FaceLoops loops) {
    const Face* const face = target.face;
    if (!(face->interval() & region)) return kRayMisses;

    const Plane& plane = face->plane();
    const double height = plane.dist(ray.point);
    const bool startsInPlane = std::abs(height) < tolerance;
    Point3d point = ray.point;
    distance = 0;
    if (!startsInPlane) {
        const double slope = plane.normal % ray.dir;
        // The ray runs parallel to the plane or away from it.
        if (std::abs(slope) < gEpsNor || height * slope > 0) return kRayMisses;
        // With height 3 and slope -0.5, the point advances by 6 times the direction.
        point += ray.dir * (-height / slope);
        distance = point.dist(ray.point);
        if (distance >= limit) return kRayMisses;
    }
    if (!(face->interval() & Interval3d(point, tolerance))) return kRayMisses;

    const Contact contact = contactInPlane(point, target, tolerance, loops);
    entity = contact.entity;
    if (startsInPlane || !startsOnBoundary(contact.kind)) return contact.kind;
    // Shifts a "starts on" code to the matching "hits" code, which relies on both groups listing
    // vertex, edge and face in the same order.
    return RayBodyIntersection(contact.kind - kRayStartsOnVertex + kRayHitsVertex);
}

RayBodyIntersection classifyPointAgainstFace(const Point3d& point, IndexedFace target) {
    Entity* entity = nullptr;
    double distance = 0;
    // With a limit of 0, a point off the plane is always a miss, whichever side it is on.
    return classifyLineAgainstFace({point, target.face->plane().normal}, target, point, gEpsAbs, entity, 0, distance,
                                   FaceLoops::kOwn);
}

bool Face::isPointInside(const Point3d& point) const {
    return plane().isValid() && startsOnBoundary(classifyPointAgainstFace(point, this));
}

}  // namespace Trivolex

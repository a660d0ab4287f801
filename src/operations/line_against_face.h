// A line against one face, and the test for inside or outside that is built on it.
#pragma once

#include "geometry/box_tree.h"
#include "model/flag_bits.h"
#include "model/traversal.h"

#include <trivolex/operations.h>

#include <optional>
#include <unordered_map>

namespace Trivolex {

/// Where an edge is sampled when its ends won't do: no round number, so that nothing in a real model meets it there.
inline constexpr double kTestParameter = 0.475377;

inline Point3d testPointOf(const Edge* edge) { return pointAlong(edge, kTestParameter); }

/// The point was level with a corner of the face however that was turned.
inline constexpr auto kRayUndecided = RayBodyIntersection(-1);

inline bool startsOnBoundary(RayBodyIntersection hit) { return kRayStartsOnVertex <= hit && hit <= kRayStartsOnFace; }

/// Which loops bound a face.
enum class FaceLoops {
    kOwn,
    /// Those of the pieces that a Boolean has cut it into. Face::id heads a chain, linked through Edge::scratch, with
    /// at least one half-edge of every piece. A face with an empty chain has its own loop.
    kChained,
};

/// The sides of a face's own loop, with a tree over their images under its PlaneProjection.
struct SideTree {
    std::vector<Edge*> sides;
    BoxTree<Interval2d> boxes;
};

/// A face, with a tree that spares a query the walk round its loop if it has one.
struct IndexedFace {
    IndexedFace(const Face* plain, const SideTree* itsSides = nullptr) : face(plain), tree(itsSides) {}

    const Face* face;
    const SideTree* tree;
};

/// Keeps trees for the faces with long loops among those that are asked about, which must not change meanwhile.
class SideTrees {
public:
    IndexedFace indexed(const Face* face);

private:
    std::unordered_map<const Face*, SideTree> trees_;
};

/// Where the ray meets the face, unless that is at `limit` or farther or the face lies outside `region`. A ray that
/// starts in the plane of the face is judged by its start alone. On a hit, `entity` is the face, the half-edge, or the
/// half-edge that starts at the vertex, and `distance` is measured from the start of the ray.
RayBodyIntersection classifyLineAgainstFace(const Line3d& ray, IndexedFace target, const Interval3d& region,
                                            double tolerance, Entity*& entity, double limit, double& distance,
                                            FaceLoops loops);

/// One of the kRayStarts... codes for a point on the face, and else kRayMisses or kRayUndecided.
RayBodyIntersection classifyPointAgainstFace(const Point3d& point, IndexedFace target);

/// Whether point + t dir lies in the box for some t from 0 to `last`. It suits BoxTree::anyReached.
inline bool lineMeetsBox(const Line3d& line, double last, const Interval3d& box) {
    double first = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double below = box.lo[axis] - line.point[axis], above = box.hi[axis] - line.point[axis];
        const double rate = line.dir[axis];
        if (rate == 0) {
            if (below > 0 || above < 0) return false;
            continue;
        }
        first = std::max(first, (rate > 0 ? below : above) / rate);
        last = std::min(last, (rate > 0 ? above : below) / rate);
    }
    return first <= last;
}

/// Where the points lie that are far from every face of the body.
inline PointInBodyLocation locationAtInfinity(const Body& body) {
    return body.isNegated() ? kPointInside : kPointOutside;
}

/// Locates the start of the ray by the side from which it meets its nearest face. Empty if it grazes an edge.
std::optional<PointInBodyLocation> locateByRay(const Line3d& ray, const Interval3d& region, const auto& faces,
                                               FaceLoops loops, PointInBodyLocation ifMissed, Entity*& entity) {
    PointInBodyLocation location = ifMissed;
    double nearest = kMaxReal;
    for (const IndexedFace target : faces) {
        Entity* met = nullptr;
        double distance = 0;
        const auto hit = classifyLineAgainstFace(ray, target, region, gEpsAbs, met, nearest, distance, loops);
        if (hit == kRayMisses) continue;
        if (startsOnBoundary(hit)) {
            entity = met;
            return PointInBodyLocation(hit);
        }
        if (hit != kRayHitsFace) return std::nullopt;
        nearest = distance;
        location = target.face->plane().normal % ray.dir > 0 ? kPointInside : kPointOutside;
    }
    return location;
}

/// Locates a point in the box of a solid by random rays. `candidates(ray, region)` gives a range of faces that holds
/// at least those which the ray meets; the region is the box of the ray up to where it leaves `box`. `entity` is
/// written only for a point on the boundary. Empty if every ray grazed an edge.
std::optional<PointInBodyLocation> locateByRays(const Point3d& point, const Interval3d& box, auto candidates,
                                                FaceLoops loops, PointInBodyLocation ifMissed, Entity*& entity) {
    constexpr int kMaxRays = 20;
    for (int i = 0; i < kMaxRays; ++i) {
        const Line3d ray(point, Vector3d::random());
        const Interval3d region = box * ray;
        if (const auto location = locateByRay(ray, region, candidates(ray, region), loops, ifMissed, entity))
            return location;
    }
    return std::nullopt;
}

}  // namespace Trivolex

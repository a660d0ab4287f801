#include "geometry/out_of_memory.h"
#include "geometry/valid_numbers.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

/// No point of the box is nearer than this: the distance to the sphere around it.
double boxDistanceLowerBound(const Interval3d& box, const Point3d& point) {
    return box & point ? 0 : std::max(0.0, box.mid().dist(point) - box.length() / 2);
}

/// The nearest point so far. It is offered the vertices, then the edges, then the faces.
class ClosestPoint {
public:
    explicit ClosestPoint(const Point3d& target) : target_(target) {}

    const Point3d& point() const { return point_; }
    Entity* entity() const { return entity_; }

    /// Stops at an entity on which the target lies, and says whether it did.
    bool search(auto entities) {
        return firstOf(entities, [this](auto* entity) {
            offer(entity);
            return distanceSqrd_ < gEpsAbsSqrd;
        });
    }

private:
    enum Dimension { kVertex, kEdge, kFace };

    void offer(Vertex* vertex) {
        if (isBetter(vertex->point(), kVertex)) take(vertex->point(), vertex, kVertex);
    }

    void offer(Edge* edge) {
        const Point3d a = edge->point(), b = endPointOf(edge);
        if (!edge->isEulerEdge() || !mayBeNearer({a, b}) || a.distSqrd(b) < 4 * gEpsAbsSqrd) return;
        const Point3d foot = edge->line().project(target_);
        if (isBetter(foot, kEdge) && foot.isBetween(a, b)) take(foot, edge, kEdge);
    }

    void offer(Face* face) {
        if (!mayBeNearer(face->interval())) return;
        const Point3d foot = face->plane().project(target_);
        if (isBetter(foot, kFace) && face->isPointInside(foot)) take(foot, face, kFace);
    }

    bool mayBeNearer(const Interval3d& box) const { return sqr(boxDistanceLowerBound(box, target_)) < distanceSqrd_; }

    /// An entity displaces one of lower dimension only if it is clearly nearer, so a corner is reported as a corner.
    bool isBetter(const Point3d& point, Dimension dimension) const {
        const double gain = distanceSqrd_ - point.distSqrd(target_);
        return dimension > dimension_ ? gain >= gEpsAbs : gain > 0;
    }

    void take(const Point3d& point, Entity* entity, Dimension dimension) {
        point_ = point;
        entity_ = entity;
        dimension_ = dimension;
        distanceSqrd_ = point.distSqrd(target_);
    }

    Point3d target_;
    Point3d point_ = Point3d::kNull;
    Entity* entity_ = nullptr;
    Dimension dimension_ = kVertex;
    double distanceSqrd_ = sqr(kMaxReal);
};

}  // namespace

Point3d Body::closestPointOnBody(Point3d point, Entity*& entity) const try {
    throwUnless(point.isValid(), eBadInput);
    ClosestPoint closest(point);
    if (!isNull() && !closest.search(verticesOf(*this)) && !closest.search(edgesOf(*this)))
        closest.search(facesOf(*this));
    entity = closest.entity();
    return closest.point();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

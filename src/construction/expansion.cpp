/*
 * Turns a polygon whose vertices may carry arcs or fillets into one with straight edges, where
 * each edge remembers the arc it came from. expand checks the numbers, completes the circle at
 * each vertex, walks the vertices with a pen that emits nodes, and then drops unused arcs, fits
 * the plane and checks the result. The steps depend on that order: the walk needs finished
 * circles, and only copying its nodes out shows which arcs have edges. The circles are written
 * back into the caller's vertex data.
 */
#include "construction/expansion.h"
#include "geometry/out_of_memory.h"

#include <algorithm>
#include <optional>

#include "construction/arc_index.h"
#include "geometry/planar.h"
#include "geometry/valid_numbers.h"

namespace Trivolex {
namespace {

Plane fitPlane(const Point3d* points, int count, const Vector3d& normal) {
    return normal.isNull() ? Plane(points, count) : Plane(points, count, normal);
}

// The height of the arc over its chord is |bulge| * chord / 2: a bulge of 0.5 over a chord of 4
// rises by 1. An arc that rises no more than the tolerance counts as a straight edge.
bool isFlatBulge(const AugmentedPolygon& polygon, int i) {
    const PolygonVertexData& data = *polygon.dataAt(i);
    if (data.type != PolygonVertexData::kArcByBulge) return false;
    const double sagitta = std::abs(data.bulge) * polygon.pointAt(i).dist(polygon.pointAt(i + 1)) / 2;
    return sagitta <= gEpsAbs;
}

// Solves the circle in a plane frame with `start` at the origin, then maps the centre back into
// space.
Circle3d circleOfBulge(const Point3d& start, const Point3d& end, const Vector3d& normal, double bulge) {
    const Transf3d frame(Line3d(start, normal));
    const Point2d localEnd((end - start) % frame.xDir(), (end - start) % frame.yDir());
    Point2d centre;
    double radius;
    bulgeToCircle(Point2d::kNull, localEnd, bulge, centre, radius);
    return {Line3d(frame * Point3d(centre), normal), radius};
}

/// Completes the circle of the data at a vertex.
void resolveCircle(const AugmentedPolygon& polygon, int i, const Vector3d& normal) {
    PolygonVertexData& data = *polygon.dataAt(i);
    const Point3d &point = polygon.pointAt(i), &next = polygon.pointAt(i + 1);
    Circle3d& circle = data.circle;
    switch (data.type) {
        // Slides the axis point along the axis to the level of the vertex, so that it becomes the
        // centre of the arc itself.
        case PolygonVertexData::kArc3d: circle.axis.point = circle.axis.project(point); break;
        case PolygonVertexData::kArcByRadius:
            throwUnless(!normal.isNull(), eArcByRadiusNotAllowedForPathPolygons_UseArc3d);
            circle = Circle3d(point, next, normal, circle.radius, data.centerOnLeft);
            break;
        case PolygonVertexData::kArcByBulge:
            throwUnless(!normal.isNull(), eArcByBulgeNotAllowedForPathPolygons_UseArc3d);
            circle = circleOfBulge(point, next, normal, data.bulge);
            break;
        case PolygonVertexData::kFilletByRadius:
            circle = Circle3d(polygon.pointAt(i - 1), point, next, circle.radius);
            break;
        case PolygonVertexData::kUnspecified: break;
    }
}

/// The arc at each of the caller's vertices, or null. The arcs themselves are added to `arcs`.
std::vector<Arc*> resolveArcCircles(const AugmentedPolygon& polygon, const Vector3d& normal,
                                    std::vector<std::unique_ptr<Arc>>& arcs) {
    // Vertices may share one data record, whose circle is overwritten at each of them. Every Arc
    // therefore keeps its own copy of the circle, and vertices share an Arc only if both record
    // and circle agree.
    ArcIndex<const PolygonVertexData*> known;
    const auto arcOf = [&](PolygonVertexData* data) {
        const Circle3d circle = data->isArc() ? data->circle : Circle3d();
        Arc* arc = known.find(data, circle.axis.point, [&](const Arc& other) { return other.circle.isEqual(circle); });
        if (arc) return arc;
        arc = arcs.emplace_back(std::make_unique<Arc>(Arc{data, circle, Point3d::kNull})).get();
        known.add(data, arc);
        return arc;
    };

    std::vector<Arc*> vertexArcs(polygon.count);
    for (int i = 0; i < polygon.count; ++i) {
        // Skipping a flat bulge before its circle is resolved leaves a null arc, so its edge comes
        // out straight and without data.
        if (!polygon.dataAt(i) || isFlatBulge(polygon, i)) continue;
        resolveCircle(polygon, i, normal);
        vertexArcs[i] = arcOf(polygon.dataAt(i));
        vertexArcs[i]->vertex = polygon.pointAt(i);
    }
    return vertexArcs;
}

/// Where a fillet touches the edge between its corner and a neighbour. Only the part up to `limit` is still free.
Point3d filletTangentPoint(const Arc& fillet, const Point3d& corner, const Point3d& neighbour, const Point3d& limit) {
    const Point3d foot = Line3d(corner, neighbour).project(fillet.centre());
    const PlaneProjection flat(fillet.normal());
    // The foot lies on the line of the edge, so testing it against the box of the free part is
    // enough to place it between the ends.
    Interval2d free(flat(corner), flat(limit));
    free.enlarge(gEpsAbs);
    throwUnless(free & flat(foot), eFilletRadiusTooLarge);
    return foot;
}

/// The points of the expansion as they come, each with the arc of the edge that arrives at it.
class ExpandedVertexRing {
public:
    // The pen starts on the last vertex, so the closing edge is drawn first, as the one that
    // arrives at vertex 0.
    ExpandedVertexRing(const AugmentedPolygon& polygon, const std::vector<Arc*>& vertexArcs)
        : polygon_(polygon), vertexArcs_(vertexArcs), pen_(polygon.pointAt(-1)), closingLimit_(polygon.pointAt(0)) {
        for (int i = 0; i < polygon.count; ++i) polygon.hasFilletAt(i) ? addFillet(i) : addCorner(i);
        dropRepeatedEnd();
    }

    void copyTo(SimplePolygon& result) const {
        const int count = size();
        throwUnless(count >= 2, eBadPolygon);
        // first_ may be -1 or lie past the end, hence the wrap. An edge belongs to the node it
        // starts from, but its arc is stored at the node where it arrives, one further on.
        for (int k = *first_; k < *first_ + count; ++k) {
            Arc* arc = nodes_[wrap(k + 1, count)].arriving;
            result.points.push_back(nodes_[wrap(k, count)].point);
            result.edgeArcs.push_back(arc);
            if (arc) arc->hasEdges = true;
        }
    }

private:
    struct Node {
        Point3d point;
        Arc* arriving;
    };

    int size() const { return static_cast<int>(nodes_.size()); }

    void addCorner(int i) {
        const Point3d& corner = polygon_.pointAt(i);
        // Drops a vertex that repeats the previous point. With one or two vertices the repetition
        // is kept, since an arc between equal ends is how a full circle is given.
        if (polygon_.count >= 3 && corner.isEqual(pen_)) return;
        // Data at a vertex describes the edge that leaves it, except for a fillet, which rounds
        // the vertex itself and leaves a straight edge behind it.
        Arc* arc = polygon_.hasFilletAt(i - 1) ? nullptr : vertexArcs_[wrap(i - 1, polygon_.count)];
        arc && arc->isCircular() ? arcTo(corner, arc) : lineTo(corner, arc);
        startHereUnlessStarted();
    }

    void addFillet(int i) {
        Arc* fillet = vertexArcs_[i];
        throwUnless(fillet->data->approx >= 4, eApproximationMustBeAtLeastFour);
        throwUnlessCountable(fillet->data->approx);
        const Point3d &corner = polygon_.pointAt(i), &next = polygon_.pointAt(i + 1);
        const Point3d start = filletTangentPoint(*fillet, corner, polygon_.pointAt(i - 1), pen_);
        const Point3d end = filletTangentPoint(*fillet, corner, next, i + 1 < polygon_.count ? next : closingLimit_);
        // This fillet has used up part of the closing edge. If that edge is 10 long and a
        // right-angled corner here has radius 3, the last vertex may use only the other 7.
        if (i == 0) closingLimit_ = start;

        if (!start.isEqual(pen_)) lineTo(start, nullptr);
        startHereUnlessStarted();
        // Between equal ends, as at a corner that is all but straight, an arc would be the full circle.
        if (!end.isEqual(pen_)) arcTo(end, fillet);
    }

    void lineTo(const Point3d& point, Arc* arc) {
        nodes_.push_back({point, arc});
        pen_ = point;
    }

    void arcTo(const Point3d& end, Arc* arc) {
        const int approx = arc->data->approx;
        throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
        // The sum is taken as a double because two large ints could overflow.
        throwUnlessCountable(static_cast<double>(approx) + size());
        std::vector<Point3d> points(static_cast<std::size_t>(approx) + 2);
        const int count = arc->circle.tessellate(approx, true, pen_, end, points.data());
        // The two end points are left out: the pen already stands on the first, and the exact
        // `end` replaces the last.
        for (int k = 1; k < count - 1; ++k) lineTo(points[k], arc);
        lineTo(end, arc);
    }

    /// While there is no node, the pen stands on what will be the last one.
    void startHereUnlessStarted() {
        // If the closing edge is an arc with 3 inner points, they take nodes 0 to 2 and vertex 0
        // becomes node 3. Starting there puts the inner points at the end of the output.
        if (!first_) first_ = size() - 1;
    }

    /// A fillet at the last vertex may reach as far as the point with which the ring began.
    void dropRepeatedEnd() {
        if (polygon_.count < 3 || size() < 2 || !nodes_.back().point.isEqual(nodes_.front().point)) return;
        // The edge between the two equal nodes vanishes, so the front node takes over the edge
        // that arrived at the dropped one.
        nodes_.front().arriving = nodes_.back().arriving;
        nodes_.pop_back();
    }

    const AugmentedPolygon& polygon_;
    const std::vector<Arc*>& vertexArcs_;
    std::vector<Node> nodes_;
    std::optional<int> first_;  // the node with which the output starts
    Point3d pen_;               // where the next edge starts
    Point3d closingLimit_;      // how far a fillet at the last vertex may reach along the closing edge
};

}  // namespace

void AugmentedPolygon::checkIsGiven() const {
    throwUnless(points, eProfilePolygonPointerIsNull);
    throwUnless(count >= 1, eProfilePolygonMustContainAtLeastOnePoint);
}

// Reads `count` points without testing the pointer, so the caller must have done that. The data
// array may be null, and so may its entries.
void AugmentedPolygon::checkNumbers(const Vector3d& normal) const {
    throwUnless(hasValidNumbers(std::span(points, count)), eBadPolygon);
    throwUnless(hasValidNumbers(normal), eBadNormal);
    for (int i = 0; data && i < count; ++i)
        throwUnless(!data[i] || allHaveValidNumbers(data[i]->circle, data[i]->bulge), eBadInput);
}

Plane AugmentedPolygon::plane(const Vector3d& normal) const {
    checkNumbers(normal);
    const Plane fitted = fitPlane(points, count, normal);
    throwUnless(fitted.isValid(), eBadNormal);
    return fitted;
}

SimplePolygon expand(const AugmentedPolygon& polygon, const Vector3d& normal, bool computePlane) {
    throwUnless(polygon.points, ePolygonPointerIsNull);
    throwUnless(polygon.count >= 1, eBadPolygon);
    polygon.checkNumbers(normal);

    SimplePolygon result;
    const std::vector<Arc*> vertexArcs = resolveArcCircles(polygon, normal, result.arcs);
    ExpandedVertexRing(polygon, vertexArcs).copyTo(result);
    std::erase_if(result.arcs, [](const auto& arc) { return !arc->hasEdges; });

    // The plane is fitted to the expanded points, because the given vertices may be too few: a
    // full circle can come from a single one.
    if (computePlane) result.plane = fitPlane(result.points.data(), result.size(), normal);
    const ErrorCode fault = checkPolygon(result.points.data(), result.size(), result.plane, normal);
    throwUnless(fault == eOk, fault);
    return result;
}

void expandAugmentedPolygonToSimplePolygon(const Point3d* points, PolygonVertexData** data, int count,
                                           const Vector3d& normal, bool computePlane, Point3d*& outPoints,
                                           PolygonVertexData**& outData, int& outCount, Plane& plane) try {
    const Vector3d facing = normal;  // which may be the normal of `plane`
    // Cleared before anything can throw, so that a failure leaves null pointers and a count of 0.
    outPoints = nullptr;
    outData = nullptr;
    outCount = 0;
    plane = Plane();
    const SimplePolygon simple = expand({points, data, count}, facing, computePlane);

    // Held by a smart pointer until the second allocation has succeeded, so that its failure leaks
    // nothing. On success the caller owns both arrays, but the records in outData remain those
    // passed in.
    auto newPoints = std::make_unique<Point3d[]>(simple.size());
    outData = new PolygonVertexData*[simple.size()];
    outPoints = newPoints.release();
    outCount = simple.size();
    plane = simple.plane;
    std::ranges::copy(simple.points, outPoints);
    std::ranges::transform(simple.edgeArcs, outData, [](const Arc* arc) { return arc ? arc->data : nullptr; });
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

// For (0,0), (3,0), (3,4) this gives 3 + 4 = 7, or 12 when closed. A count of zero or less gives
// 0, even with null points.
double polylineLength(const Point3d* points, int count, bool closed) {
    throwUnless(points || count <= 0, ePointerIsNull);
    double length = 0;
    for (int i = 1; i < count; ++i) length += points[i - 1].dist(points[i]);
    return closed && count > 0 ? length + points[count - 1].dist(points[0]) : length;
}

}  // namespace Trivolex

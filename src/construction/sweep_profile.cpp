/*
 * Turns a polygon into checked points and the surfaces that its edges sweep. Extrusions and
 * pyramids share one path and differ only in the function that makes an arc's surface, while a
 * revolution also moves everything into a frame along its axis and gives surfaces to straight
 * edges. The edges that come from one arc share one surface. All checks precede the first surface,
 * so a rejected polygon adds none to the body.
 */
#include "construction/sweep_profile.h"
#include "geometry/valid_numbers.h"

namespace Trivolex {
namespace {

// Only a circle swept along its normal gives a true cylinder. One in the xy plane does so for the
// vector (0, 0, 5), but (1, 0, 5) shears it, and the surface stays unspecified.
Surface* makeExtrusionArcSurface(const Arc& arc, const Vector3d& vector, Body& body) {
    if (!arc.isCircular() || !vector.isParallel(arc.normal())) return new UnspecifiedSurface(&body);
    const Vector3d start = (arc.vertex - arc.centre()).normalize();
    return new CylinderSurface(arc.circle.axis, start, arc.radius(), arc.data->approx, &body);
}

// The cone is exact only if the apex lies on the normal through the circle's centre. Its radius
// falls from the arc's to 0 at the apex.
Surface* makePyramidArcSurface(const Arc& arc, const Point3d& apex, Body& body) {
    if (!arc.isCircular() || !(apex - arc.centre()).isParallel(arc.normal())) return new UnspecifiedSurface(&body);
    return new ConeSurface(Line3d(arc.centre(), apex), arc.radius(), 0, arc.data->approx, &body);
}

// A centre on the axis has to be caught before the torus, whose major radius would be 0 there.
Surface* makeRevolutionArcSurface(const Arc& arc, const Line3d& axis, int approx, Body& body) {
    if (!arc.isCircular()) return new UnspecifiedSurface(&body);
    if (axis.dist(arc.centre()) <= gEpsAbs) return new SphereSurface(arc.centre(), arc.radius(), approx, &body);
    return makeTorusSurface(arc.circle, arc.data->approx, axis, approx, body);
}

/// Makes the arc's surface when the first of its edges asks for it.
Surface* surfaceOf(Arc& arc, auto makeSurface) {
    // The pointer is kept on the arc, so an arc expanded into eight edges gets one surface, not
    // eight.
    if (!arc.surface) arc.data->surface = arc.surface = makeSurface(arc);
    return arc.surface;
}

SweepProfile expandWithSurfaces(const AugmentedPolygon& input, const Plane& plane, auto makeSurface) {
    SimplePolygon polygon = expand(input, plane.normal, true);
    // Three points in a row have no two sides that could touch, but they enclose nothing.
    throwUnless(Plane(polygon.points.data(), polygon.size()).isValid(), eBadPolygon);

    std::vector<Surface*> surfaces;
    // One entry for each edge, in the order of the points; straight edges sweep flat sides and get
    // null.
    for (Arc* arc : polygon.edgeArcs) surfaces.push_back(arc ? surfaceOf(*arc, makeSurface) : nullptr);
    return {std::move(polygon.points), std::move(surfaces), Transf3d()};
}

// The axis runs through the first and last point, so these must differ. A fillet would cut off a
// corner that has to lie on the axis, and the edge at -1, which closes the polygon along it, must
// be straight.
void checkEndsOnAxis(const AugmentedPolygon& polygon) {
    throwUnless(!polygon.pointAt(0).isEqual(polygon.pointAt(-1)), eBadAxis);
    throwUnless(!polygon.hasFilletAt(0) && !polygon.hasFilletAt(-1),
                eFirstAndLastVertexInEndpointRevolutionMustNotBeFilleted);
    throwUnless(!polygon.dataAt(-1) || !polygon.dataAt(-1)->isArc(),
                eArcBetweenLastAndFirstVertexNotAllowedForEndpointRevolution);
}

// Expects local coordinates, where y is the signed distance from the axis. The first inner point
// sets the side: y values 0, -2, -3, 0 pass, while 0, 2, -1, 0 fail at the third point.
void checkInnerPointsOffXAxis(const std::vector<Point3d>& points) {
    const double sense = std::copysign(1.0, points[1].y);
    for (std::size_t k = 1; k + 1 < points.size(); ++k)
        throwUnless(sense * points[k].y > gEpsAbs, eAxisOfRevolutionIntersectsPolygon);
}

}  // namespace

SweepProfile prepareSweepProfile(const AugmentedPolygon& polygon, const Vector3d& normal, const Vector3d& vector,
                                 Body& body) {
    polygon.checkIsGiven();
    throwUnless(!vector.isNull() && hasValidNumbers(vector), eNullVector);
    const Plane plane = polygon.plane(normal);
    // A vector perpendicular to the normal lies in the polygon's plane and would enclose no
    // volume.
    throwUnless(!vector.isPerpend(plane.normal), eExtrusionVectorMustNotBeParallelToPolygon);
    return expandWithSurfaces(polygon, plane,
                              [&](const Arc& arc) { return makeExtrusionArcSurface(arc, vector, body); });
}

SweepProfile prepareSweepProfile(const AugmentedPolygon& polygon, const Vector3d& normal, const Point3d& apex,
                                 Body& body) {
    polygon.checkIsGiven();
    const Plane plane = polygon.plane(normal);
    // The apex may lie on either side of the plane.
    throwUnless(std::abs(plane.dist(apex)) > gEpsAbs && hasValidNumbers(apex), eApexMustNotLieInPolygon);
    return expandWithSurfaces(polygon, plane, [&](const Arc& arc) { return makePyramidArcSurface(arc, apex, body); });
}

SweepProfile prepareEndpointRevolutionProfile(const AugmentedPolygon& input, const Vector3d& normal, int approx,
                                              Body& body) {
    input.checkIsGiven();
    checkEndsOnAxis(input);
    const Plane plane = input.plane(normal);
    const Line3d axis = plane.project(Line3d(input.pointAt(0), input.pointAt(-1)));
    throwUnless(axis.isValid(), eAxisOfRevolutionMustLieInPolygonPlane);
    const SimplePolygon polygon = expand(input, plane.normal, true);

    // The frame has its x axis along the axis of revolution and its y axis perpendicular to that
    // within the polygon's plane.
    SweepProfile profile{polygon.points, {}, Transf3d(axis.point, axis.dir, plane.normal * axis.dir)};
    const Transf3d toLocal = profile.frame.invert(true);
    for (Point3d& point : profile.points) point = toLocal * point;
    checkInnerPointsOffXAxis(profile.points);

    // The arc and the axis are still in world coordinates, so the surface is made there and then
    // moved. Doing this inside the function that surfaceOf calls moves a shared surface just once.
    const auto makeLocalSurface = [&](const Arc& arc) {
        Surface* surface = makeRevolutionArcSurface(arc, axis, approx, body);
        surface->transform(toLocal, Transf3d::eRigid, Vector3d::kNull);
        return surface;
    };
    // Stops before the closing edge; the null added below brings the surfaces to the number of
    // points. Straight edges use the points already moved, hence the x axis.
    for (int k = 0; k + 1 < polygon.size(); ++k) {
        Arc* arc = polygon.edgeArcs[k];
        profile.surfaces.push_back(
            arc ? surfaceOf(*arc, makeLocalSurface)
                : makeRevolutionLineSurface(profile.points[k], profile.points[k + 1], Line3d::kXAxis, approx, body));
    }
    profile.surfaces.push_back(nullptr);  // the closing edge lies on the axis
    return profile;
}

// About the x axis, a segment from (0, 2) to (5, 2) gives a cylinder, to (5, 1) a cone, and to (0,
// 4) null. Both points must lie on one side of the axis, because the distances carry no sign.
Surface* makeRevolutionLineSurface(const Point3d& p, const Point3d& q, const Line3d& axis, int approx, Body& body) {
    const Line3d span(axis.project(p), axis.project(q));
    if (span.dir.isNull(gEpsAbsSqrd)) return nullptr;
    const double radiusAtP = axis.dist(p), radiusAtQ = axis.dist(q);
    if (std::abs(radiusAtP - radiusAtQ) < gEpsAbs) return new CylinderSurface(span, radiusAtP, approx, &body);
    return new ConeSurface(span, radiusAtP, radiusAtQ, approx, &body);
}

Surface* makeTorusSurface(const Circle3d& tube, int tubeApprox, const Line3d& axis, int approx, Body& body) {
    // The foot of the tube's centre on the axis: for a tube centred at (3, 4, 0) and the x axis it
    // is (3, 0, 0), which makes the major radius 4.
    const Point3d centre = axis.project(tube.axis.point);
    return new TorusSurface(Line3d(centre, axis.dir), centre.dist(tube.axis.point), std::abs(tube.radius), approx,
                            tubeApprox, &body);
}

}  // namespace Trivolex

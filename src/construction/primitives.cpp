// Box, sphere, cone and tetrahedron. Callers rely on the order of their faces and loops.
#include <trivolex/factories.h>

#include "construction/band.h"
#include "geometry/out_of_memory.h"
#include "geometry/planar.h"
#include "geometry/valid_numbers.h"

#include <array>

namespace Trivolex {
namespace {

/// One end of a cone: a cap, or the apex if the radius is 0.
VertexRing addConeEnd(const Circle3d& rim, LoopMode mode, Flags capMark, int approx, Body& body) {
    // The exact comparison is enough, because cone has already set radii within the tolerance to
    // 0.
    if (rim.radius == 0) return VertexRing::apex(new Vertex(rim.axis.point, &body), approx);
    auto* cap = new Face(rim, mode, approx, &body);
    cap->setFlagOn(capMark);
    // The top rim is reversed, so it is read against its loop. Both rings then run the same way
    // round, as the band between them needs.
    return mode == kLoopForward ? VertexRing::along(cap) : VertexRing::against(cap);
}

Surface* addConeSurface(const Line3d& axis, double baseRadius, double topRadius, int approx, Body& body) {
    // Radii that differ by no more than the tolerance count as equal, and the base radius is used.
    if (std::abs(baseRadius - topRadius) <= gEpsAbs) return new CylinderSurface(axis, baseRadius, approx, &body);
    return new ConeSurface(axis, baseRadius, topRadius, approx, &body);
}

/// Whether the tetrahedron is thick enough to be a solid: each corner lies beyond the tolerance from the plane of the
/// others, no two faces are folded together, and the faces and the volume are not too small.
bool spanSolid(const std::array<Point3d, 4>& corners) {
    // Takes each corner in turn as the tip over the triangle of the other three. For (0,0,0),
    // (1,0,0), (0,1,0) and (0,0,1), the face opposite the first corner has the normal (1,1,1), an
    // area of 0.87 and a height of 0.58; the volume is 1/6.
    Vector3d normals[4];
    for (int k = 0; k < 4; ++k) {
        const Point3d &a = corners[(k + 1) % 4], &b = corners[(k + 2) % 4], &c = corners[(k + 3) % 4];
        const Vector3d normal = (b - a) * (c - a);
        // Tested before normalizing, since a triangle without area has no usable direction.
        if (normal.length() / 2 <= gEpsAbsSqrd) return false;
        normals[k] = normal.normalize();
        if (normals[k] % (corners[k] - a) > 0) normals[k] = -normals[k];  // outward
        if (std::abs(normals[k] % (corners[k] - a)) <= gEpsAbs) return false;
    }
    // This comparison needs normals that all point outward, so it waits until the loop above has
    // turned them.
    for (int k = 0; k < 4; ++k)
        for (int l = k + 1; l < 4; ++l)
            if (areFoldedTogether(normals[k], normals[l])) return false;
    const Point3d& p = corners[0];
    return std::abs(tripleProduct(corners[1] - p, corners[2] - p, corners[3] - p)) / 6 > smallestSolidVolume();
}

}  // namespace

// Sizes may be negative, and the corner is then not the lowest one. With the corner (5,0,0) and
// the sizes (-2,1,1), the box reaches from (3,0,0) to (5,1,1).
Body Body::box(const Point3d& corner, const Vector3d& sizes) try {
    throwUnless(std::abs(sizes.x) > gEpsAbs && std::abs(sizes.y) > gEpsAbs && std::abs(sizes.z) > gEpsAbs &&
                    hasValidNumbers(sizes),
                eBoxSizesMustNotBeZero);
    throwUnless(allHaveValidNumbers(corner, corner + sizes), eBadInput);
    const Interval3d extent(corner, corner + sizes);
    const Point3d &lo = extent.lo, &hi = extent.hi;
    const Point3d base[] = {lo, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}};

    Body body;
    auto* top = new Face(base, 4, kLoopTwoSided, false, &body);
    // Lifting the front of the two-sided face leaves its back behind as the bottom and makes the
    // sides in between.
    top->lift(Transf3d::translation({0, 0, hi.z - lo.z}), false, &body);
    body.setFaceFlags(kOn, kFaceConvex);
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

// Builds bands from the north pole to the south pole about the origin, then moves the body to its
// centre. The poles are rings whose places all share one vertex, so addBand treats them like any
// other ring.
Body Body::sphere(const Point3d& centre, double radius, int approx) try {
    throwUnless(radius > gEpsAbs && isValidReal(radius), eRadiusMustBePositive);
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
    throwUnlessCountable(approx, approx / 2.0);
    throwUnless(allHaveValidNumbers(centre, centre.lengthRect() + radius), eBadInput);
    throwUnlessRingIsWide(radius * std::sin(kTwoPi / approx), approx);  // the ring next to a pole

    Body body;
    auto* surface = new SphereSurface(Point3d::kNull, radius, approx, &body);
    VertexRing above = VertexRing::apex(new Vertex({0, 0, radius}, &body), approx);
    VertexRing southPole = VertexRing::apex(new Vertex({0, 0, -radius}, &body), approx);
    const Turn southward(-kTwoPi / approx);
    Point2d meridian(0, radius);  // distance from the axis, and height
    // With 8 segments there are 3 parallels, at 45, 90 and 135 degrees from the north pole, and so
    // 4 bands. The last band, down to the south pole, is added after the loop.
    for (int parallels = (approx - 1) / 2; parallels > 0; --parallels) {
        meridian = southward(meridian);
        // Every ring starts in the same half-plane, which makes the vertices of neighbouring rings
        // line up.
        VertexRing below = VertexRing::through(orbitOf({0, meridian.x, meridian.y}, kTwoPi / approx, approx), body);
        addBand(above, below, surface, body);
        above = std::move(below);
    }
    addBand(above, southPole, surface, body);

    body.setEdgeFlags(kOn, kEdgeApprox);
    body.translate(centre.toVector3d());
    body.setFaceFlags(kOn, kFaceConvex);
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

// Also serves cylinders and the two walls of a pipe. A base normal that is not along the axis
// gives slanted ends, and its sign does not matter, as it is turned to the side of the axis
// direction.
Body Body::cone(const Line3d& axis, const Vector3d& baseNormal, double baseRadius, double topRadius, int approx) try {
    // Radii within the tolerance become an exact 0, which stands for an apex. The check below then
    // rejects two such ends, and any negative radius that is left.
    if (std::abs(baseRadius) <= gEpsAbs) baseRadius = 0;
    if (std::abs(topRadius) <= gEpsAbs) topRadius = 0;
    Vector3d up = baseNormal.isNull() ? axis.dir : baseNormal;
    if (up % axis.dir < 0) up = -up;
    throwUnless(
        baseRadius >= 0 && topRadius >= 0 && baseRadius + topRadius > 0 && allHaveValidNumbers(baseRadius, topRadius),
        eRadiusMustBeNonNegative);
    throwUnless(axis.isValid() && allHaveValidNumbers(axis, axis.point + axis.dir), eBadAxis);
    throwUnless(hasValidNumbers(baseNormal), eBadInput);
    throwUnless(!up.isPerpend(axis.dir), eBaseNormalPerpendicularToAxisVector);
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
    throwUnlessCountable(approx, 3);  // two caps and the side between them
    for (const double radius : {baseRadius, topRadius})
        if (radius != 0) throwUnlessRingIsWide(radius, approx);
    // The product is the distance between the planes of the two ends. An axis vector (10,0,0) with
    // the normal (1,0,1) gives 10/√2, about 7.07.
    throwUnless(std::abs(axis.dir % up.normalize()) > gEpsAbs, eBadAxis);  // the ends would touch

    Body body;
    // With slanted ends the side is neither a right cone nor a right cylinder, so it gets no
    // surface.
    Surface* const surface =
        up.isParallel(axis.dir) ? addConeSurface(axis, baseRadius, topRadius, approx, body) : nullptr;
    // Both rims turn about the same normal, so that their vertices line up.
    VertexRing base = addConeEnd({Line3d(axis.point, -up), baseRadius}, kLoopForward, kFaceConeBaseCap, approx, body);
    VertexRing top =
        addConeEnd({Line3d(axis.point + axis.dir, -up), topRadius}, kLoopReversed, kFaceConeTopCap, approx, body);
    for (const Face* side : addBand(base, top, surface, body)) side->edgeLoop()->setApproxFlag(kOn);
    body.setFaceFlags(kOn, kFaceConvex);
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

Body Body::cone(const Line3d& axis, double baseRadius, double topRadius, int approx) {
    return cone(axis, Vector3d::kNull, baseRadius, topRadius, approx);
}

// Equal radii make cone choose a cylinder surface, provided the normal is parallel to the axis.
Body Body::cylinder(const Line3d& axis, const Vector3d& baseNormal, double radius, int approx) {
    return cone(axis, baseNormal, radius, radius, approx);
}

Body Body::cylinder(const Line3d& axis, double radius, int approx) { return cone(axis, radius, radius, approx); }

Body Body::tetrahedron(const Point3d& p1, const Point3d& p2, const Point3d& p3, const Point3d& p4) try {
    // Three pairs are compared directly. The others, such as p1 and p3, fail in spanSolid, where a
    // triangle with two equal corners has no area.
    throwUnless(allHaveValidNumbers(p1, p2, p3, p4), eBadInput);
    // Points that coincide slip through areCoplanar, whose tolerance they shrink to nothing.
    throwUnless(!areCoplanar(p1, p2, p3, p4) && !p1.isEqual(p2) && !p2.isEqual(p3) && !p3.isEqual(p4) &&
                    spanSolid({p1, p2, p3, p4}),
                ePointsAreCoplanar);

    Body body;
    Vertex *a = new Vertex(p1, &body), *b = new Vertex(p2, &body), *c = new Vertex(p3, &body),
           *d = new Vertex(p4, &body);
    // Exchanging two corners reverses the orientation, so the faces below point outward for any
    // order of the input. With the origin, (1,0,0) and (0,1,0), a fourth point (0,0,1) gives 1 and
    // no exchange; (0,0,-1) gives -1, and a becomes p2.
    if (tripleProduct(p2 - p1, p3 - p1, p4 - p1) < 0) std::swap(a, b);
    Face *acb = new Face(&body), *abd = new Face(&body), *bcd = new Face(&body), *adc = new Face(&body);
    // Each edge runs from its first vertex to its second in the first face, and back in the
    // second. Every face is named in three calls, which close its triangle.
    me(acb, abd, b, a);
    me(acb, bcd, c, b);
    me(acb, adc, a, c);
    me(abd, bcd, b, d);
    me(bcd, adc, c, d);
    me(adc, abd, a, d);
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

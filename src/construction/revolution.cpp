// Revolutions of a profile, about its closing edge or about an axis beside it.
#include <algorithm>

#include "construction/band.h"
#include "construction/sweep_profile.h"
#include "geometry/out_of_memory.h"
#include "geometry/planar.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

// More than a full turn counts as full too.
bool isFullTurn(double angle) { return angle >= kTwoPi - gEpsNor; }

/// The profile at one angle: an open chain of vertices from the axis to the axis, whose edges wait for partners.
using Meridian = VertexRing;

// The end vertices are on the axis, so they are shared and not copied; the inner ones are turned
// and made anew. A quarter turn takes (2,3,0) to (2,0,3). The edges start as null until addGore
// fills them.
Meridian turnAboutXAxis(const Meridian& meridian, const Turn& turn, Body& body) {
    Meridian turned{meridian.vertices, std::vector<Edge*>(meridian.edges.size())};
    for (std::size_t k = 1; k + 1 < turned.vertices.size(); ++k) {
        const Point3d& point = meridian.vertices[k]->point();
        const Point2d yz = turn({point.y, point.z});
        turned.vertices[k] = new Vertex({point.x, yz.x, yz.y}, &body);
    }
    return turned;
}

/// The faces between two meridians, which are triangles at the axis.
void addGore(Meridian& from, Meridian& to, const std::vector<Surface*>& surfaces, Body& body) {
    // There is one edge fewer than vertices, so this is the index of the last edge. A chain of 4
    // vertices gives a triangle, a quadrilateral and a triangle.
    const std::size_t last = from.vertices.size() - 2;
    Edge* rung = nullptr;
    for (std::size_t k = 0; k <= last; ++k) {
        auto* face = new Face(surfaces[k], &body);
        face->setFlagOn(kFaceConvex);
        LoopBuilder loop(face, LoopHead::kLatest);
        // The edge already stored, if there is one, becomes the partner of the new edge, which
        // then takes its place in the meridian. The next gore or a cap finds it there.
        from.edges[k] = loop.add(from.vertices[k], from.edges[k]);
        Edge* nextRung = k < last ? loop.add(from.vertices[k + 1]) : nullptr;
        to.edges[k] = loop.add(to.vertices[k + 1], to.edges[k]);
        // Goes back along the rung that the previous face left open. The first face has none,
        // since both meridians start at the same vertex.
        if (k > 0) loop.add(to.vertices[k], rung);
        rung = nextRung;
    }
}

/// Closes a partial revolution by two faces that meet on the axis.
void addCaps(const Meridian& first, const Meridian& last, Body& body) {
    const std::size_t edgeCount = first.vertices.size() - 1;
    LoopBuilder startCap(new Face(&body), LoopHead::kLatest);
    // The gore runs along this chain forwards, so the cap has to run backwards for its edges to
    // pair up. At the other end it is the reverse.
    for (std::size_t k = edgeCount; k-- > 0;) startCap.add(first.vertices[k + 1], first.edges[k]);
    Edge* const onAxis = startCap.add(first.vertices.front());

    LoopBuilder endCap(new Face(&body), LoopHead::kLatest);
    for (std::size_t k = 0; k < edgeCount; ++k) endCap.add(last.vertices[k], last.edges[k]);
    endCap.add(last.vertices.back(), onAxis);
}

}  // namespace

// Turns the profile about the x axis of its own frame, one gore per step, and moves the result
// back at the end. Unlike axisRevolution, it accepts positive angles alone.
Body Body::endpointRevolution(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                              double angle, int approx) try {
    Transf3d::isError = false;
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
    throwUnless(angle > gEpsNor && isValidReal(angle), eAngleMustNotBeZero);
    throwUnlessCountable(approx, count);
    const bool isFull = isFullTurn(angle);
    const int steps = isFull ? approx : stepsFor(angle, approx);
    // An angle slightly off or beyond a full turn is replaced by exactly one, so that the last
    // gore meets the first meridian.
    const Turn turn((isFull ? kTwoPi : angle) / steps);

    Body body;
    const SweepProfile profile = prepareEndpointRevolutionProfile({points, data, count}, normal, approx, body);
    Meridian first = Meridian::through(profile.points, body), current;
    for (int step = 0; step < steps; ++step) {
        // This has to be a reference: the first gore stores its open edges in the first meridian,
        // where the last gore of a full turn, or the start cap, picks them up.
        Meridian& from = step == 0 ? first : current;
        Meridian to = isFull && step == steps - 1 ? first : turnAboutXAxis(from, turn, body);
        addGore(from, to, profile.surfaces, body);
        current = std::move(to);
    }
    if (!isFull) addCaps(first, current, body);

    ensureOutward(body);
    body.transform(profile.frame);
    body.setAEFAndBEFFlags();
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

// Reduces the revolution to an extrusion along a circular arc, so scaling and twisting come from
// there. The angle may be negative, and the axis is replaced by its projection on the plane of the
// polygon.
Body Body::axisRevolution(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                          const Line3d& axis, double angle, int approx, const Point3d& fixedPoint, double scale,
                          double twist) try {
    AugmentedPolygon{points, data, count}.checkIsGiven();
    throwUnless(axis.isValid() && hasValidNumbers(axis), eBadAxis);
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
    throwUnlessCountable(approx, count);
    throwUnless(std::abs(angle) > gEpsNor && isValidReal(angle), eAngleMustNotBeZero);

    Body profile;
    auto* face = new Face(points, data, count, normal, kLoopForward, false, &profile);
    const Plane plane = face->plane();
    const Line3d pivot = plane.project(axis);
    // An axis perpendicular to the plane projects to a point and leaves no direction.
    throwUnless(pivot.isValid(), eAxisOfRevolutionMustLieInPolygonPlane);
    throwUnless(std::abs(plane.dist(fixedPoint)) <= gEpsAbs, eFixedPointMustLieInPolygonPlane);
    checkFaceAgainstAxis(face, pivot);

    // The path is that of the outermost corner, and the profile has to face along it.
    const Point3d outermost = std::ranges::max(cornersOf(face), {}, [&](const Point3d& p) { return pivot.dist(p); });
    // The sign tells whether the outermost corner sets off along the normal. With the axis z, the
    // corner (1,0,0) and the normal y, the product is 1: a positive angle keeps the profile, a
    // negative one flips it.
    if (angle * tripleProduct(plane.normal, pivot.dir, outermost - pivot.point) < 0) profile.negate();

    // The sign of the angle goes into the radius, which kArc3d data accepts as negative.
    const Circle3d orbit(Line3d(pivot.point, pivot.dir.normalize()), std::copysign(pivot.dist(outermost), angle));
    PolygonVertexData arc(PolygonVertexData::kArc3d, orbit, approx);
    const Point3d path[] = {outermost, Transf3d::rotation(pivot, angle) * outermost};
    PolygonVertexData* pathData[] = {&arc, nullptr};
    const bool isFull = isFullTurn(std::abs(angle));
    // A full turn passes one point and a closed path, as the second point would coincide with the
    // first.
    return extrusionAlongPath(profile, Body(), path, pathData, isFull ? 1 : 2, isFull, true, fixedPoint, scale, twist,
                              MorphingMap::kNull, false, {}, {});
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

Body Body::axisRevolution(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                          const Line3d& axis, double angle, int approx) {
    return axisRevolution(points, data, count, normal, axis, angle, approx, Point3d::kNull, 1, 0);
}

}  // namespace Trivolex

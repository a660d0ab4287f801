// The checks on profiles and polygons that the sweeps run before they build anything.
#include <trivolex/factories.h>

#include "geometry/out_of_memory.h"
#include "geometry/planar.h"
#include "geometry/polygon_sides.h"
#include "geometry/skew_order.h"
#include "geometry/valid_numbers.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

// Serves polygons without a normal. The count is tested first, so a null pointer with a count of
// zero is never read.
ErrorCode checkPath(const Point3d* points, int count) {
    if (count < 2) return eBadPolygon;
    return SkewOrder<Point3d>(std::span(points, count), std::identity()).anyCoincide() ? ePolygonPointsCoincide : eOk;
}

}  // namespace

// The order matters: each check makes sure of what the next one reads, first the face, then its
// loop.
void checkProfile(const Body& profile) {
    const Face* face = profile.faceList();
    throwUnless(face && !face->next(), eBodyProfileMustContainExactlyOneFace);
    throwUnless(face->edgeLoop(), eFaceHasNoEdges);
    throwUnless(face->edgeCount() >= 3, eFaceMustHaveAtLeastThreeEdges);
    throwUnless(face->isPlanar(), eNonPlanarProfileFace);
}

void checkFaceAgainstAxis(Face* face, const Line3d& axis) {
    throwUnless(face, eFacePointerIsNull);
    throwUnless(axis.isValid() && hasValidNumbers(axis), eBadAxis);
    throwUnless(face->edgeLoop(), eFaceHasNoEdges);

    const PlaneProjection flat(face->plane().normal);
    // The sign tells on which side of the axis a vertex lies, seen in the projection of the face's
    // plane.
    const auto sideOf = [&](const Edge* edge) { return cross(flat(axis.dir), flat(edge->point() - axis.point)); };
    // The first vertex sets the side that the others must share. If it lies on the axis itself,
    // the loop below rejects it whatever the sign.
    const double sense = std::copysign(1.0, sideOf(face->edgeLoop()));
    for (const Edge* edge : loopOf(face))
        throwUnless(sense * sideOf(edge) > gEpsAbs, eAxisOfRevolutionIntersectsPolygon);
}

bool isPolygonSelfIntersecting(const Point3d* points, int count, int i, int j) try {
    // Comes before the pointer check, so too small a count gives true even for null points.
    if (count < 3) return true;
    throwUnless(points, ePointerIsNull);
    std::vector<Point2d> corners(count);
    for (int k = 0; k < count; ++k) corners[k] = points[k].toPoint2d(i, j);
    // Only `b` wraps round to the first corner, so this relies on `a` never being the closing
    // side.
    return anyNearbySides(corners, [&](int a, int b) {
        return doIntersect(corners[a], corners[a + 1], corners[b], corners[(b + 1) % count]);
    });
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

ErrorCode checkPolygon(const Point3d* points, int count, const Plane& plane, const Vector3d& normal) try {
    // A null pointer passes if the count is not positive; the count checks further on then return
    // an error code.
    throwUnless(points || count <= 0, ePointerIsNull);
    // Without a normal there is no plane to judge by, so `plane` is ignored and only the path
    // checks apply.
    if (normal.isNull()) return checkPath(points, count);

    const PlaneProjection flat(normal);
    if (isPolygonSelfIntersecting(points, count, flat.i, flat.j)) return ePolygonIsSelfIntersectingOrTouching;
    if (!plane.isValid()) return eBadPolygon;
    if (!plane.normal.isParallel(normal)) return ePolygonNormalNotPerpendicularToPolygonPlane;
    // Points may lie off the plane on either side, by gEpsAbs at most.
    const auto isInPlane = [&](const Point3d& point) { return std::abs(plane.dist(point)) <= gEpsAbs; };
    return std::all_of(points, points + count, isInPlane) ? eOk : eNonPlanarPolygon;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

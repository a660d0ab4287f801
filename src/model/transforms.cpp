// Moving a body through space and turning it inside out.
#include "geometry/valid_numbers.h"
#include "model/flag_bits.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

/// Returns whether some surface or curve lost its shape and was given a stand-in.
template <class StandIn>
bool transformShapes(auto shapes, const Transf3d& transform, Body& body) {
    const bool keepsAngles = transform.isEqualScalingOrthogonal();
    // Only these two kinds are passed on, so a plain move counts as an equal scaling by the factor
    // 1. The stretch vector is null in that case, and a shape must check the kind before using it.
    const Transf3d::Type kind = keepsAngles ? Transf3d::eEqualScaling : Transf3d::eStretching;
    const Vector3d stretch = keepsAngles ? Vector3d::kNull : transform.stretchVector();
    bool anyReplaced = false;
    for (auto* shape : shapes) {
        const bool replaced = !shape->transform(transform, kind, stretch);
        // The flag and the scratch slot are written for every shape, kept or lost, so nothing left
        // from earlier use can mislead afterReplacement.
        shape->setFlag(kShapeReplaced, replaced);
        shape->scratch.set(replaced ? new StandIn(&body) : nullptr);
        anyReplaced |= replaced;
    }
    return anyReplaced;
}

template <class Shape>
Shape* afterReplacement(Shape* shape) {
    // Null and unmarked shapes come back unchanged, so the callers can pass whatever a face or an
    // edge holds.
    return shape && shape->isFlagOn(kShapeReplaced) ? shape->scratch.template as<Shape>() : shape;
}

void transformSurfacesAndCurves(const Transf3d& transform, Body& body) {
    if (transformShapes<UnspecifiedSurface>(surfacesOf(body), transform, body)) {
        for (Face* face : facesOf(body)) face->setSurface(afterReplacement(face->surface()));
        body.deleteMarkedSurfaces(kShapeReplaced);
    }
    if (transformShapes<UnspecifiedCurve>(curvesOf(body), transform, body)) {
        for (Edge* edge : edgesOf(body)) edge->setCurve(afterReplacement(edge->curve()), false);
        body.deleteMarkedCurves(kShapeReplaced);
    }
}

}  // namespace

Body& Body::negate() {
    flipFlag(kBodyNegated);
    for (Face* face : facesOf(*this)) face->negate();
    contents_.triangleCache.reset();  // it names corners by half-edges, which now start elsewhere
    return *this;
}

Body& Body::transform(const Transf3d& transform) {
    // The identity returns before any check, and leaves the cached data in place.
    if (transform.isIdentity()) return *this;
    // Both checks come before the first change, so a body whose transform is refused keeps its old
    // shape. One vertex that would leave the valid range is enough to refuse it.
    throwUnless(hasValidNumbers(transform), eBadTransform);
    // A body moved beyond the numbers that anything can compute with would be lost.
    throwUnless(std::ranges::all_of(verticesOf(*this),
                                    [&](const Vertex* vertex) { return (transform * vertex->point()).isValid(); }),
                eBadInput);
    const bool keepsNormals = transform.isEqualScalingOrthogonal();  // normals do not follow a stretch as vectors do
    // The two lists are walked in step, so that the wait for the next vertex overlaps that for the next face.
    walkInStep(
        verticesOf(*this),
        [&](Vertex* vertex) {
            // Scaling z by 3 would carry a normal (1, 0, 1) to (1, 0, 3), while the true normal
            // becomes (1, 0, 1/3). The data is therefore dropped rather than transformed.
            if (!keepsNormals) vertex->deleteVertexSurfaceData();
            vertex->transform(transform);
        },
        facesOf(*this), [](const Face* face) { face->modified(); });
    transformSurfacesAndCurves(transform, *this);
    // Mirroring the points makes the faces look the wrong way, and negate turns them back. It also
    // flips kBodyNegated, so the flag is flipped once more and ends as it began.
    if (transform.isMirror()) negate().flipFlag(kBodyNegated);
    // The cached interval still spans the old positions.
    setFlagOff(kBodyIntervalValid);
    return *this;
}

Body& Body::translate(const Vector3d& offset) {
    // A bad offset is reported as eBadInput here, before it can reach transform, whose own check
    // reports eBadTransform.
    throwUnless(hasValidNumbers(offset), eBadInput);
    return transform(Transf3d::translation(offset));
}

Body& Body::rotate(const Line3d& axis, double angle) {
    throwUnless(axis.isValid() && hasValidNumbers(axis), eBadAxis);
    throwUnless(isValidReal(angle), eBadInput);
    return transform(Transf3d::rotation(axis, angle));
}

Body& Body::scale(const Point3d& centre, const Vector3d& factors) {
    // Each factor must exceed gEpsNor, not just zero, so (1, 2, 0) is refused because it would
    // flatten the body. Negative factors are refused too; reflections go through mirror.
    throwUnless(factors.x > gEpsNor && factors.y > gEpsNor && factors.z > gEpsNor && hasValidNumbers(factors),
                eScaleFactorMustBePositive);
    throwUnless(hasValidNumbers(centre), eBadInput);
    return transform(Transf3d::scaling(centre, factors));
}

Body& Body::scale(const Point3d& centre, double factor) { return scale(centre, {factor, factor, factor}); }

Body& Body::stretch(const Line3d& line) {
    throwUnless(line.isValid() && hasValidNumbers(line), eBadAxis);
    return transform(Transf3d::stretching(line));
}

Body& Body::mirror(const Plane& plane) {
    throwUnless(plane.isValid() && hasValidNumbers(plane), eBadPlane);
    return transform(Transf3d::mirroring(plane));
}

// A frame of numbers that are not valid is degenerate too.
Body& Body::align(const Point3d& a1, const Point3d& b1, const Point3d& c1, const Point3d& a2, const Point3d& b2,
                  const Point3d& c2) {
    throwUnless(allHaveValidNumbers(a1, b1, c1), eSourceArgumentsAreColinearOrCoincident);
    throwUnless(allHaveValidNumbers(a2, b2, c2), eDestinationArgumentsAreColinearOrCoincident);
    return transform(Transf3d::align(a1, b1, c1, a2, b2, c2));
}

Body& Body::align(const Point3d& origin1, const Vector3d& x1, const Vector3d& inPlane1, const Point3d& origin2,
                  const Vector3d& x2, const Vector3d& inPlane2) {
    throwUnless(allHaveValidNumbers(origin1, x1, inPlane1), eSourceArgumentsAreColinearOrCoincident);
    throwUnless(allHaveValidNumbers(origin2, x2, inPlane2), eDestinationArgumentsAreColinearOrCoincident);
    return transform(Transf3d::align(origin1, x1, inPlane1, origin2, x2, inPlane2));
}

Body& Body::align(const Point3d& point1, const Vector3d& direction1, const Point3d& point2,
                  const Vector3d& direction2) {
    throwUnless(allHaveValidNumbers(point1, direction1), eSourceArgumentsAreColinearOrCoincident);
    throwUnless(allHaveValidNumbers(point2, direction2), eDestinationArgumentsAreColinearOrCoincident);
    return transform(Transf3d::align(point1, direction1, point2, direction2));
}

void Body::copyGeomFrom(const Body& other, const Transf3d& transform) {
    // An empty source changes nothing, not even the caches.
    if (!other.vertexList()) return;
    // Vertices are paired by their place in the two lists, and this check keeps `target` from
    // running off the end. With 8 vertices in the source and 10 here, the last two keep their
    // points. How the vertices are connected is not compared.
    throwUnless(other.vertexCount() <= vertexCount(), eBadInput);
    Vertex* target = vertexList();
    for (const Vertex* source : verticesOf(other)) {
        target->setPoint(transform * source->point());
        target = target->next();
    }
    modified();
    // The faces' intervals and planes were computed from the old points, so they go once all the
    // points are in place.
    deleteFaceIntervalsAndPlanes();
}

}  // namespace Trivolex

// Pipes and their fittings.
#include "construction/band.h"
#include "construction/sweep_profile.h"
#include "geometry/out_of_memory.h"
#include "geometry/valid_numbers.h"
#include "model/flag_bits.h"
#include "model/lists.h"

namespace Trivolex {
namespace {

/// Makes the loop of an inner cap, which faces the other way, a hole in the outer one.
void pierceCap(Face* outer, Face* inner) {
    outer->edgeLoop()->mergeLoopsAddBridgeEdge(inner->edgeLoop()->next());
    outer->modified();
    // The face is just marked here, and pipeConic deletes both inner caps in one call after the
    // second merge.
    inner->setFlagOn(kFacePipeInnerCap);
}

// Gives every face but the two caps the same surface, so the body must hold nothing besides this
// one solid.
void coverSidesWithOneSurface(Body& body, const Face* cap, const Face* otherCap) {
    auto* surface = new UnspecifiedSurface(&body);
    for (Face* face : facesOf(body))
        if (face != cap && face != otherCap) face->setSurface(surface);
}

/// Sends each side of a rectangle to one point of a circle, and each corner to the quarter between two of these.
MorphingMap rectangleToCircleMap(int segments) {
    // The segments have to be a multiple of 4. With 16 of them a quarter is 4: corner 0 goes to
    // points 8 and 12, corner 1 to 12 and 0, corner 2 to 0 and 4, corner 3 to 4 and 8.
    // Neighbouring corners share a point, and the side between them narrows to it.
    const int quarter = segments / 4;
    MorphingMap map;
    for (int corner = 0; corner < 4; ++corner) {
        map.add(corner, (corner + 2) % 4 * quarter);
        map.add(corner, (corner + 3) % 4 * quarter);
    }
    return map;
}

}  // namespace

// Builds the pipe as one cone inside another, turns the inner one inside out and joins their caps
// into rings. The radii must all exceed the tolerance: a cone with a zero radius ends in an apex
// and has no cap there to pierce.
Body Body::pipeConic(const Line3d& axis, const Vector3d& baseNormal, double outerRadius1, double innerRadius1,
                     double outerRadius2, double innerRadius2, int approx) try {
    for (const double radius : {innerRadius1, innerRadius2, outerRadius1, outerRadius2})
        throwUnless(radius > gEpsAbs && isValidReal(radius), eRadiusMustBePositive);
    throwUnless(outerRadius1 - gEpsAbs > innerRadius1 && outerRadius2 - gEpsAbs > innerRadius2,
                eInnerRadiusMustBeSmallerThanOuterRadius);

    // Both cones get the same axis, normal and approximation, so their caps lie in the same
    // planes.
    Body outer = cone(axis, baseNormal, outerRadius1, outerRadius2, approx);
    Body inner = cone(axis, baseNormal, innerRadius1, innerRadius2, approx);
    inner.negate();
    const auto capsOf = [](const Body& solid) {
        return std::pair(firstOf(facesOf(solid), marked(kFaceConeBaseCap)),
                         firstOf(facesOf(solid), marked(kFaceConeTopCap)));
    };
    // The caps are looked up before the bodies are combined, as afterwards two faces would carry
    // each cap flag.
    const auto [outerBase, outerTop] = capsOf(outer);
    const auto [innerBase, innerTop] = capsOf(inner);

    Body body = outer.combine(inner);
    pierceCap(outerBase, innerBase);
    pierceCap(outerTop, innerTop);
    body.deleteMarkedFaces(kFacePipeInnerCap);
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

// A null normal makes cone use the axis direction, which cuts the ends square to the axis.
Body Body::pipeConic(const Line3d& axis, double outerRadius1, double innerRadius1, double outerRadius2,
                     double innerRadius2, int approx) {
    return pipeConic(axis, Vector3d::kNull, outerRadius1, innerRadius1, outerRadius2, innerRadius2, approx);
}

Body Body::pipe(const Line3d& axis, const Vector3d& baseNormal, double outerRadius, double innerRadius, int approx) {
    return pipeConic(axis, baseNormal, outerRadius, innerRadius, outerRadius, innerRadius, approx);
}

Body Body::pipe(const Line3d& axis, double outerRadius, double innerRadius, int approx) {
    return pipe(axis, Vector3d::kNull, outerRadius, innerRadius, approx);
}

// Sweeps a disc about the bend centre from the start to the end while its radius goes from radius1
// to radius2. The elbow is built about the origin, starting on the x axis, and moved into place at
// the end.
Body Body::reducingElbow(const Point3d& centre, const Point3d& startCentre, const Point3d& endCentre, double radius1,
                         double radius2, int bendApprox, int tubeApprox) try {
    throwUnless(radius1 > gEpsAbs && radius2 > gEpsAbs && allHaveValidNumbers(radius1, radius2), eRadiusMustBePositive);
    throwUnless(bendApprox >= 4 && tubeApprox >= 4, eApproximationMustBeAtLeastFour);
    throwUnlessCountable(bendApprox, tubeApprox);
    throwUnless(allHaveValidNumbers(centre, startCentre, endCentre, startCentre - centre, endCentre - centre),
                eBadInput);
    const Vector3d toStart = startCentre - centre, toEnd = endCentre - centre;
    const double bendRadius = (toStart.length() + toEnd.length()) / 2;
    // One test covers both ends, since the mean is equally far from either length. For 10 and 10.4
    // it is 10.2, and both are off by 0.2.
    throwUnless(std::abs(toStart.length() - bendRadius) <= gEpsAbs, eEndCentersMustHaveEqualDistance);
    // A thicker tube would reach the axis of the bend.
    throwUnless(bendRadius > gEpsAbs + std::max(radius1, radius2), eMajorRadiusMustBeGreaterThanMinorRadius);
    throwUnlessRingIsWide(std::min(radius1, radius2), tubeApprox);
    const Transf3d placement =
        Transf3d::align(Point3d::kNull, Vector3d::kXDir, Vector3d::kYDir, centre, toStart, toEnd);

    // The front of a two-sided disc is pulled round the z axis.
    Body body;
    Circle3d section(Line3d(Point3d(bendRadius, 0, 0), Vector3d::kYDir), radius1);
    auto* front = new Face(section, kLoopTwoSided, tubeApprox, &body);
    const Face* back = faceAcross(front->edgeLoop());
    const double angle = toStart.angle(toEnd);
    const int steps = stepsFor(angle, bendApprox);
    const Transf3d turn = Transf3d::rotation(Line3d::kZAxis, angle / steps);
    for (int step = 1; step <= steps; ++step) {
        // At the last step the ratio is exactly 1, for which std::lerp returns radius2 itself.
        const double radius = std::lerp(radius1, radius2, static_cast<double>(step) / steps);
        // Scaling comes first, about the present centre, then the turn. The factor relates to the
        // previous section and not to radius1: from 4 to 2 in 4 steps the radii are 3.5, 3, 2.5
        // and 2, and the factors begin with 3.5/4 and 3/3.5.
        front->lift(turn * Transf3d::scaling(section.axis.point, radius / section.radius), true, &body);
        // Keeps the circle in step with the front face, for the next scaling and for the final
        // rim.
        section = {turn * section.axis, radius};
    }
    auto* frontRim = new CircleCurve(section, tubeApprox, &body);
    for (Edge* edge : loopOf(front)) edge->setCurve(frontRim, false);

    coverSidesWithOneSurface(body, front, back);
    body.setAEFAndBEFFlags();
    return body.transform(placement);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

// Skins a horizontal rectangle to a circle above it. The direction of the circle's axis is
// ignored: the disc is laid horizontally, and just the centre and the radius count.
Body Body::rectangleToCircleReducer(const Point3d& corner, const Vector2d& sizes, const Circle3d& topCircle,
                                    int approx) try {
    throwUnless(sizes.x > gEpsAbs && sizes.y > gEpsAbs && hasValidNumbers(sizes), eBaseSizesMustBePositive);
    throwUnless(topCircle.radius > gEpsAbs && isValidReal(topCircle.radius), eRadiusMustBePositive);
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
    throwUnlessCountable(approx, 2);
    throwUnless(allHaveValidNumbers(corner, corner + Vector3d(sizes), topCircle.axis.point), eBadInput);
    throwUnless(topCircle.axis.point.z > corner.z + gEpsAbs, eTopCircleMustLieAboveBaseRectangle);
    // Rounds up to a multiple of 4, as the morphing map needs whole quarters: 4 stays 4, 5 becomes
    // 8, and 9 becomes 12.
    const int segments = ((approx - 1) / 4 + 1) * 4;
    throwUnlessRingIsWide(topCircle.radius, segments);

    Body rectangle, disc;
    const Point3d corners[] = {corner, corner + Vector3d(sizes.x, 0, 0), corner + Vector3d(sizes),
                               corner + Vector3d(0, sizes.y, 0)};
    new Face(corners, 4, kLoopForward, false, &rectangle);
    new Face(Circle3d(Line3d(topCircle.axis.point, Vector3d::kZDir), topCircle.radius), kLoopForward, segments, &disc);

    const MorphingMap map = rectangleToCircleMap(segments);
    Body* const profiles[] = {&rectangle, &disc};
    const MorphingMap* const maps[] = {&map};
    Body body = skin(profiles, 2, false, false, maps, false, true);
    coverSidesWithOneSurface(body, body.faceList(), body.faceList()->next());  // the caps were made last
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

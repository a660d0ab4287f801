/*
 * Checks and stores what a polygon corner says about its curve, and frees arrays of such data.
 * Each constructor accepts just the kinds its parameters can describe and throws for the others.
 */
#include <trivolex/factories.h>

#include "geometry/valid_numbers.h"

#include <unordered_set>
#include <utility>

namespace Trivolex {

PolygonVertexData::PolygonVertexData(Type kind) { throwUnless(kind == kUnspecified, eUnspecifiedCurveTypeExpected); }

// The number is a radius for a fillet and a bulge for an arc. A bulge may be zero or negative, as
// long as it is a valid number.
PolygonVertexData::PolygonVertexData(Type kind, double filletRadiusOrBulge, int segments)
    : type(kind), approx(segments) {
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
    if (type == kFilletByRadius) {
        throwUnless(filletRadiusOrBulge > gEpsAbs && isValidReal(filletRadiusOrBulge), eFilletRadiusMustBePositive);
        circle.radius = filletRadiusOrBulge;
    } else {
        throwUnless(type == kArcByBulge, eFilletByRadiusOrArcByBulgeTypeExpected);
        throwUnless(isValidReal(filletRadiusOrBulge), eBadInput);
        bulge = filletRadiusOrBulge;
    }
}

PolygonVertexData::PolygonVertexData(Type kind, double radius, bool centreLeftOfChord, int segments)
    : type(kind), circle(Line3d::kNull, radius), approx(segments), centerOnLeft(centreLeftOfChord) {
    throwUnless(type == kArcByRadius, eArcByRadiusTypeExpected);
    // The sign is kept, so a negative radius is accepted.
    throwUnless(std::abs(radius) > gEpsAbs && isValidReal(radius), eRadiusMustNotBeZero);
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
}

PolygonVertexData::PolygonVertexData(Type kind, const Circle3d& arcCircle, int segments)
    : type(kind), circle(arcCircle), approx(segments) {
    throwUnless(type == kArc3d, eArc3dTypeExpected);
    throwUnless(std::abs(circle.radius) > gEpsAbs && isValidReal(circle.radius), eRadiusMustNotBeZero);
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
    throwUnless(hasValidNumbers(circle), eBadInput);
}

void deleteVertexData(PolygonVertexData** data, int count, bool deleteArray) {
    if (!data) return;
    std::unordered_set<PolygonVertexData*> distinct;
    // Corners may share one object, and the set makes sure it is deleted once: {a, a, null, b}
    // leaves a, null and b, and deleting null does nothing. The entries are cleared for callers
    // who keep the array.
    for (int i = 0; i < count; ++i) distinct.insert(std::exchange(data[i], nullptr));
    for (PolygonVertexData* object : distinct) delete object;
    if (deleteArray) delete[] data;
}

}  // namespace Trivolex

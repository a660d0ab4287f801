// Polygons with arcs. An augmented polygon is an array of points and a parallel array of pointers to
// PolygonVertexData; a null array or entry means straight edges.
#pragma once

#include <trivolex/topology.h>

namespace Trivolex {

/// Describes the edge from its vertex to the next, or rounds the vertex itself. One object may stand at several
/// vertices and serve any number of bodies. Each `segments` is a number per full circle, at least 4.
class TRIVOLEX_API PolygonVertexData {
public:
    enum Type : std::int32_t {
        kArc3d = 0,           ///< an arc of the given circle
        kArcByRadius = 1,     ///< an arc in the polygon's plane; a negative radius runs clockwise
        kArcByBulge = 2,      ///< the same by its bulge; straight if it strays no more than gEpsAbs from its chord
        kFilletByRadius = 3,  ///< rounds the vertex, and makes the edge that arrives there straight
        kUnspecified = 4,     ///< a straight edge that stands for part of some smooth curve
    };

    /// @throws eUnspecifiedCurveTypeExpected
    explicit PolygonVertexData(Type kind);
    /// @throws eApproximationMustBeAtLeastFour, eFilletRadiusMustBePositive, eFilletByRadiusOrArcByBulgeTypeExpected
    PolygonVertexData(Type kind, double filletRadiusOrBulge, int segments);
    /// @throws eArcByRadiusTypeExpected, eRadiusMustNotBeZero, eApproximationMustBeAtLeastFour
    PolygonVertexData(Type kind, double radius, bool centreLeftOfChord, int segments);
    /// @throws eArc3dTypeExpected, eRadiusMustNotBeZero, eApproximationMustBeAtLeastFour
    PolygonVertexData(Type kind, const Circle3d& arcCircle, int segments);

    bool isArc() const { return kArc3d <= type && type <= kFilletByRadius; }

    Type type = kUnspecified;
    Circle3d circle;  ///< each use of the data completes it in place
    int approx = 0;
    bool centerOnLeft = true;
    double bulge = 0;
    // What was last made of the data. The body owns these and they dangle when it dies; the modeler never follows them.
    Curve* curve = nullptr;
    Surface* surface = nullptr;
    std::uint64_t curveTag = 0;  ///< while `curve` is set, the Curve::sourceTag of all curves made of this data
};

/// Deletes each distinct object once and nulls the entries; with `deleteArray`, delete[]s the array too.
TRIVOLEX_API void deleteVertexData(PolygonVertexData** data, int count, bool deleteArray);

/// Replaces the arcs by chords, drops repeated points and applies checkPolygon. Entry k of `outData` describes the edge
/// from point k. The caller delete[]s both arrays; after a throw they are null. A path has a null normal.
TRIVOLEX_API void expandAugmentedPolygonToSimplePolygon(const Point3d* points, PolygonVertexData** data, int count,
                                                        const Vector3d& normal, bool computePlane, Point3d*& outPoints,
                                                        PolygonVertexData**& outData, int& outCount, Plane& plane);

TRIVOLEX_API double polylineLength(const Point3d* points, int count, bool closed);

/// Whether two sides that are not neighbours cross or touch, seen in the coordinates i and j. True below three points.
TRIVOLEX_API bool isPolygonSelfIntersecting(const Point3d* points, int count, int i, int j);

/// eOk for a simple polygon in the plane, which must be perpendicular to the normal. With a null normal, eOk for a path
/// of two or more distinct points.
TRIVOLEX_API ErrorCode checkPolygon(const Point3d* points, int count, const Plane& plane, const Vector3d& normal);

}  // namespace Trivolex

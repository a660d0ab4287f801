// Turning a polygon with arcs into one of straight edges that remember their arcs.
#pragma once

#include <trivolex/factories.h>

#include <memory>
#include <vector>

#include "construction/cyclic.h"
#include "geometry/valid_numbers.h"

namespace Trivolex {

/// The caller's arrays. The accessors take any index.
struct AugmentedPolygon {
    const Point3d* points;
    PolygonVertexData** data;
    int count;

    const Point3d& pointAt(int i) const { return points[wrap(i, count)]; }
    PolygonVertexData* dataAt(int i) const { return data ? data[wrap(i, count)] : nullptr; }
    bool hasFilletAt(int i) const { return dataAt(i) && dataAt(i)->type == PolygonVertexData::kFilletByRadius; }

    /// @throws eProfilePolygonPointerIsNull, eProfilePolygonMustContainAtLeastOnePoint
    void checkIsGiven() const;
    /// The points, the normal and the numbers of the data must be fit to compute with.
    /// @throws eBadPolygon, eBadNormal, eBadInput
    void checkNumbers(const Vector3d& normal) const;
    /// The plane through the points with this normal, or their best fit if it is null. @throws eBadNormal
    Plane plane(const Vector3d& normal) const;
};

/// What one data object describes on one circle: an object that stands at several vertices may have several arcs.
/// Unspecified data has a single arc, without a circle.
struct Arc {
    PolygonVertexData* data;
    Circle3d circle;
    Point3d vertex;  ///< the last point that carries it
    bool hasEdges = false;
    // For the builders to fill.
    Curve* curve = nullptr;
    Surface* surface = nullptr;

    bool isCircular() const { return data->isArc(); }
    const Point3d& centre() const { return circle.axis.point; }
    const Vector3d& normal() const { return circle.axis.dir; }
    double radius() const { return std::abs(circle.radius); }
};

struct SimplePolygon {
    std::vector<Point3d> points;
    std::vector<Arc*> edgeArcs;              ///< for the edge from each point; null for a plain one
    std::vector<std::unique_ptr<Arc>> arcs;  ///< those that have edges, in the order of the caller's vertices
    Plane plane;

    int size() const { return static_cast<int>(points.size()); }
};

/// The work of expandAugmentedPolygonToSimplePolygon.
SimplePolygon expand(const AugmentedPolygon& polygon, const Vector3d& normal, bool computePlane);

}  // namespace Trivolex

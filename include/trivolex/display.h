// The arguments and results of triangulation, hidden-line display and picking.
#pragma once

#include <trivolex/callbacks.h>
#include <trivolex/topology.h>

namespace Trivolex {

// ---- Triangles

enum TriangulationType : std::int32_t {
    kTriangles = 0,
    kTrianglesAndQuads = 1,
    kTriangleStrips = 2,
    kTriangleStripsPerSurface = 3,  ///< gives the same strips, for none ever leaves its surface
};

/// Collects three half-edges for each triangle, of which a face can be made: the loop's own where a side runs along it,
/// and a new one without a face for each diagonal. It owns none of them.
class TRIVOLEX_API Callback : public OutputTriangleCallback {
public:
    /// Reserves room for so many triangles.
    explicit Callback(int triangleCount) : edges_(3 * triangleCount) {}

    /// Reads three corners, whatever the count.
    void outputTriangle(Edge* const* corners, int count) override;
    void outputTriStrip(Edge* const* /*edges*/, int /*count*/, bool /*flag*/) override {}

    const Darray& edges() const { return edges_; }

private:
    Darray edges_;
};

// ---- Hidden lines

enum HiddenLineDrawingImprove : std::int32_t {
    kSeparatePieces = 0,    ///< two points for each piece of an edge
    kPolylines = 1,         ///< of lines that cover each other only the nearest, chained by colour and visibility
    kPolylinesAndArcs = 2,  ///< also with true arcs for rims that are seen along their axis at full size
};

/// Maps the integer image of a hidden-line display (Vertex::intPoint) back to view coordinates. An axis on which the
/// scene has no extent has the scale 0.
class HideIntegerTransform {
public:
    double xScale = 0, xOffset = 0;
    double yScale = 0, yOffset = 0;
    double zScale = 0, zOffset = 0;

    Point3d projectedIntToProjectedDouble(const IntPoint3d& p) const {
        return {p.x * xScale + xOffset, p.y * yScale + yOffset, p.z * zScale + zOffset};
    }
};

}  // namespace Trivolex

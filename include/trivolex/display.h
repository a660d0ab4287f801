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
    kTriangleStripsPerSurface = 3,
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

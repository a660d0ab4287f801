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
    kSeparatePieces = 0,
    kPolylines = 1,
    kPolylinesAndArcs = 2,
};

}  // namespace Trivolex

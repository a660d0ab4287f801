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
    kSeparatePieces = 0,
    kPolylines = 1,
    kPolylinesAndArcs = 2,
};

}  // namespace Trivolex

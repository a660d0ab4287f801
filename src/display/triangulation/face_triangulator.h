#pragma once

#include "display/triangulation/ring.h"

#include <array>

namespace Trivolex {

/// For each corner, counter-clockwise, a half-edge of the face that starts there.
using Triangle = std::array<Edge*, 3>;

/// Cuts rings into triangles: by diagonals from reflex corners, until the pieces have at most one run of such corners.
class FaceTriangulator {
public:
    static std::vector<Triangle> decompose(std::vector<Ring> rings);
    /// The fan about the first reflex corner, whether or not that sees all the others.
    static std::vector<Triangle> fan(Ring ring);

private:
    void cut(Ring ring);
    void cutBetweenLoneCorners(Ring ring, Edge2d* first, Edge2d* second);
    void cutByDiagonal(Ring ring, Edge2d* runStart, Edge2d* runEnd);
    void cutAlongRun(Ring& ring, Edge2d* runStart);
    void cutConvex(Ring& ring, Edge2d* start);
    void cutZigZag(const Edge2d* start);
    void cutFan(Edge2d* start);
    void cutEar(Ring& ring, Edge2d* tip);
    void add(const Edge2d* a, const Edge2d* b, const Edge2d* c) { triangles_.push_back({a->edge, b->edge, c->edge}); }

    std::vector<Ring> waiting_;  // the last is cut next
    std::vector<Triangle> triangles_;
};

}  // namespace Trivolex

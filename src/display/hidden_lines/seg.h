// The pieces of a drawing while they are being improved.
#pragma once

#include "display/hidden_lines/display_target.h"
#include "display/hidden_lines/integer_image.h"
#include "display/hidden_lines/zone_grid.h"

#include <deque>

namespace Trivolex {

struct Seg;

/// A point at which pieces end.
struct SegVertex : LineEnd {
    SegVertex* weldedInto = nullptr;
    Seg* firstSeg = nullptr;  ///< of those that end here, once they are about to be chained
    bool isJunction = false;  ///< no chain runs through it
};

/// A piece of an edge.
struct Seg : ZoneElem {
    Seg(Edge* modelEdge, bool isVisible, SegVertex* start, SegVertex* end)
        : edge(modelEdge), ends{start, end}, visible(isVisible) {
        fitToEnds();
    }

    ImageLine line() const { return {ends[0]->image, ends[1]->image}; }
    int mainAxis() const { return box.length(1) > box.length(0) ? 1 : 0; }
    /// Which of the two ends the vertex is.
    int endAt(const SegVertex* vertex) const { return vertex == ends[0] ? 0 : 1; }
    /// To be called when an end has changed.
    void fitToEnds() {
        box = {ends[0]->image.toIntPoint2d(), ends[1]->image.toIntPoint2d()};
        direction = line().flatVector().normalize();
    }

    Edge* edge;
    std::array<SegVertex*, 2> ends;
    std::array<Seg*, 2> nextAtEnd{};  ///< continues SegVertex::firstSeg
    Vector2d direction;               ///< of unit length
    bool visible;
    bool isChained = false;
};

/// Owns the pieces and their vertices, which keep their addresses.
struct SegStore {
    SegVertex* addVertex(const LineEnd& end) { return &vertices.emplace_back(SegVertex{end}); }

    std::deque<SegVertex> vertices;
    std::deque<Seg> segs;
};

/// A point of a polyline, with the piece that starts there; the last point of an open one has none.
struct ChainPoint {
    const SegVertex* vertex;
    Edge* edge;
    double bulge = 0;
};

struct Chain {
    std::vector<ChainPoint> points;
    bool closed = false;
};

}  // namespace Trivolex

// Records what a display draws.
#pragma once

#include "support/checks.h"
#include "support/shapes.h"

namespace Trivolex {

// The display calls back into this object while the constructor runs, so the lists are complete as
// soon as it is built.
struct Drawing : OutputPolylineCallback {
    struct Polyline {
        // Entry i of edges and bulges belongs to the side from point i to the next, so the last
        // entry of an open polyline describes no side.
        std::vector<Edge*> edges;
        std::vector<Point3d> points;
        std::vector<double> bulges;
        bool closed, visible;
    };
    struct Arc {
        Edge* edge;
        Point3d centre;
        // In radians. A full circle comes with both angles 0.
        double radius, startAngle, endAngle;
        bool visible;
    };
    /// One side of a polyline.
    struct Piece {
        Edge* edge;
        Point3d start, end;
        double bulge;
        bool visible;

        Point3d at(double t) const { return start + (end - start) * t; }
        // Leaves out z, so a side seen end-on in projected output counts as 0.
        double flatLength() const { return start.toPoint2d().dist(end.toPoint2d()); }
    };

    Drawing() = default;
    Drawing(Body& body, const Transf3d& view, HiddenLineDrawingImprove improve = kSeparatePieces,
            bool projected = true) {
        body.hideDisplay(view, this, projected, improve, &transform);
    }

    void outputPolyline(Edge* const* edges, const Point3d* points, const double* bulges, int count, bool closed,
                        bool visible) override {
        polylines.push_back(
            {{edges, edges + count}, {points, points + count}, {bulges, bulges + count}, closed, visible});
        // A closed run of 4 points gives 4 pieces, the last one wrapping back to point 0; an open
        // run gives 3.
        for (int i = 0; i < (closed ? count : count - 1); ++i)
            pieces.push_back({edges[i], points[i], points[(i + 1) % count], bulges[i], visible});
    }
    void outputArc(Edge* edge, const Point3d& centre, double radius, double startAngle, double endAngle,
                   bool visible) override {
        arcs.push_back({edge, centre, radius, startAngle, endAngle, visible});
    }

    int count(bool visible) const { return static_cast<int>(std::ranges::count(pieces, visible, &Piece::visible)); }
    /// Of the straight pieces, in x and y.
    double length(bool visible) const {
        double sum = 0;
        for (const Piece& piece : pieces)
            if (piece.visible == visible) sum += piece.flatLength();
        return sum;
    }

    std::vector<Polyline> polylines;
    std::vector<Piece> pieces;
    std::vector<Arc> arcs;
    // Filled in by hideDisplay; picks in this drawing need it.
    HideIntegerTransform transform;
};

// Changes and returns its own parameter, so that a test can build and set up a body in one
// expression.
inline Body shown(Body body, HiddenLinesDisplay mode, bool approxEdges = false, bool bridgeEdges = false) {
    body.setHiddenLineParams(mode, approxEdges, bridgeEdges);
    return body;
}

}  // namespace Trivolex

#pragma once

#include "display/hidden_lines/arc_fitting.h"

namespace Trivolex {

/// Gathers the pieces of a display, and draws them as fewer and longer polylines in which no line appears twice.
class HiddenLineDrawingImprover {
public:
    HiddenLineDrawingImprover(const Body& first, const DisplayTarget& target) : first_(first), target_(target) {}

    void addSegment(const LineEnd& from, const LineEnd& to, bool visible, Edge* edge);
    void flush();

private:
    SegVertex* vertexFor(const LineEnd& end);
    void weldEnds();
    void removeOverlaps();
    void markJunctions();
    void output(Chain& chain, bool visible) const;
    void outputArc(const FittedArc& arc, Edge* edge, bool visible) const;

    const Body& first_;
    const DisplayTarget& target_;
    SegStore store_;
    std::vector<Seg*> segs_;  // those that are left to be drawn
};

}  // namespace Trivolex

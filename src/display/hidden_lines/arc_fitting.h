// Turns the facets of rims that are seen along their axis back into arcs.
#pragma once

#include "display/hidden_lines/seg.h"

namespace Trivolex {

/// A counter-clockwise arc in view coordinates. Equal angles mean the full circle.
struct FittedArc {
    Point3d centre;
    double radius = 0, startAngle = 0, endAngle = 0;
};

/// Marks the flat faces that are seen face-on. To be called before fitArcs.
void markFacesParallelToView(const Body& first, const Transf3d& view);

/// Returns the arc if the whole chain is one. Otherwise each run of pieces on one circle becomes one with a bulge.
std::optional<FittedArc> fitArcs(Chain& chain, const DisplayTarget& target);

}  // namespace Trivolex

#pragma once

#include <trivolex/topology.h>

#include <vector>

namespace Trivolex {

/// Replaces each vertex that coincides with an earlier one along the skew axis by that, and deletes it. Returns the
/// vertices that remain, in skew order; the body's list keeps its own order.
std::vector<Vertex*> weldVertices(Body& body);

}  // namespace Trivolex

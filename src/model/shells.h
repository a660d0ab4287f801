// Shells: the sets of faces that hang together across their edges. Where several meet at one edge, the order of the
// faces around it tells which belong together, so both functions pass on the codes of
// Edge::orderPartnerEdgesAroundEulerEdge.
#pragma once

#include <trivolex/topology.h>

#include <vector>

namespace Trivolex {

/// The faces of every shell, in the order in which extractShell would find them. Nothing is moved.
std::vector<std::vector<Face*>> findShells(const Body& body);

/// What calling extractShell until the body is empty gives, in linear time. A failure moves nothing out.
std::vector<Body> splitIntoShells(Body& body);

}  // namespace Trivolex

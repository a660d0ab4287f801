#pragma once

#include <trivolex/topology.h>

#include <vector>

namespace Trivolex::sat {

/// Moves the faces of a body, with their vertices, into parts: the sets that hang together, if only by a vertex. The
/// parts come in the order of their first faces and keep the order of the face list. Their surfaces and curves go on
/// belonging to the body.
std::vector<Body> extractConnectedFaces(Body& body);

}  // namespace Trivolex::sat

// The steps of stitching that the conversion to terrain shares.
#pragma once

#include <trivolex/topology.h>

namespace Trivolex {

/// Deletes the half-edges that have no length, as long as more than two remain. Drops the caches of the face.
void deleteNullEdges(Face* face);

/// Welds the vertices and partners the half-edges, leaving every face turned as it is.
void joinLooseFaces(Body& body, bool splitEdges);

/// Gives a free edge a partner in a new plain face. Whatever region it lay in ends there now.
void partnerWithPlainFace(Edge* freeEdge, Edge* partner);

}  // namespace Trivolex

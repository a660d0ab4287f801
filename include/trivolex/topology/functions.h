// Free functions that build, search and edit topology.
#pragma once

#include <trivolex/containers.h>
#include <trivolex/topology/body.h>

namespace Trivolex {

/// Makes the edge from a to b in `left` and its partner in `right`, inserting one vertex next to the other where a
/// loop has only that. Returns the half-edge in `left`, or null if its loop passes neither vertex. Drops no caches.
TRIVOLEX_API Edge* me(Face* left, Face* right, Vertex* a, Vertex* b);

/// Builds a loop in a LoopMode and returns the half-edge from the first vertex, which becomes the loop head. `curves`
/// and `partners` may be null or hold nulls. Two edges that run back and forth between two vertices become a bridge.
TRIVOLEX_API Edge* makeEdgeLoop(Vertex* const* vertices, Curve* const* curves, Edge* const* partners, int count,
                                int mode, Face* face, Face* backFace);
/// The same through `approx` new vertices on a new CircleCurve.
/// @throws eCircleIsNotValid, eApproximationMustBeAtLeastFour, before anything is made.
TRIVOLEX_API Edge* makeEdgeLoop(const Circle3d& circle, int mode, int approx, Face* face, Face* backFace, Body* body);

/// The half-edges that start where this one does, itself first, as far as partner rings lead around the vertex.
TRIVOLEX_API void getAllConnectedEdgesSharingVertex(const Edge* edge, Darray& edges);

// Searches within the tolerances. Direction matters for edges and planes.
TRIVOLEX_API Vertex* findVertex(const Body& body, const Point3d& point);
TRIVOLEX_API Edge* findEdge(const Body& body, const Point3d& start, const Point3d& end);
TRIVOLEX_API void findFace(const Body& body, const Plane& plane, Darray& faces);

/// Makes sure of a vertex at a point of an edge and returns a half-edge that starts there; null if no edge is there.
TRIVOLEX_API Edge* breakEdge(Body& body, const Point3d& point);
/// Breaks at both points and returns the half-edge from the one to the other, or null.
TRIVOLEX_API Edge* breakEdge(Body& body, const Point3d& start, const Point3d& end);

/// The vertices that lie first and last along the direction; null for a body without any. @throws eNullVector
TRIVOLEX_API void extremeVertices(const Body& body, const Vector3d& direction, Vertex*& lowest, Vertex*& highest);
/// Whether no vertex of b's first face lies behind a's first face.
TRIVOLEX_API bool profilesOrdered(const Body& a, const Body& b);

/// Copies the name, adding ".dxf" unless it ends so in any case. `out` needs room for four more characters.
TRIVOLEX_API void appendDxfExtension(const wchar_t* name, wchar_t* out);

}  // namespace Trivolex

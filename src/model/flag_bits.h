// Who uses which bit of the entities' flag words. Every mark that an operation keeps in them is declared here, next to
// the lasting flags of the same kind of entity, and the asserts below keep apart the marks that can be live at once.
//
// A lasting flag means something to a caller, and faces and edges take theirs into saved files: its value never
// changes. A work mark means something only while its operation runs. It may be left behind, and it may share a bit
// with the marks of operations that never run while it is live. Before a mark is added or moved, look up here what
// runs while it is live: the operation itself, and everything that it calls on the same entities.
#pragma once

#include <trivolex/factories.h>
#include <trivolex/topology.h>

#include <initializer_list>

namespace Trivolex {

/// Whether no two of the masks share a bit.
consteval bool areApart(std::initializer_list<Flags> masks) {
    Flags taken = 0;
    for (const Flags mask : masks) {
        if (mask == 0 || (mask & taken) != 0) return false;
        taken |= mask;
    }
    return true;
}

// ---- Bodies: lasting flags only, in include/trivolex/topology/body.h

static_assert(kBodyIntervalValid == bit(0) && kBodyNegated == bit(1) && kBodyHiddenLineMode1 == bit(2) &&
              kBodyHiddenLineMode2 == bit(3) && kBodyShowApproxEdges == bit(4) && kBodyShowBridgeEdges == bit(5));

// ---- Faces

// Lasting, in include/trivolex/topology/face.h.
static_assert(kFaceFacesViewer == bit(0) && kFaceConvex == bit(1));
inline constexpr Flags kFaceLasting = kFaceFacesViewer | kFaceConvex;

// Left by the cone and cylinder factories, in include/trivolex/factories.h, for whoever builds on the body next. Any
// operation below that uses bit 31 or 30 of the faces ends them, as the header says; they only have to survive the
// steps of a pipe.
static_assert(kFaceConeBaseCap == bit(31) && kFaceConeTopCap == bit(30));

// The Boolean, from BooleanAlgorithm::prepare to the check of the faces that the clean-up after the merge changed. The
// sides are marks of faces and of half-edges alike.
inline constexpr Flags kFaceOfA = bit(21);
inline constexpr Flags kFaceIntersected = bit(20);  // holds an intersection edge, old or new
inline constexpr Flags kFaceCut = bit(19);          // holds a new one, and so falls into pieces
inline constexpr Flags kFaceSetAside = bit(18);     // cannot meet the other operand, and carries its own side mark
inline constexpr Flags kFaceQueued = bit(17);       // has its place in the order of classification
inline constexpr Flags kFaceReshaped = bit(16);     // its loop changed after its plane was fixed: see noteReshaped
inline constexpr Flags kFaceTidied = bit(22);       // changed or made by the clean-up after assembly
inline constexpr Flags kFaceMeetsFlat = bit(23);    // overlaps a face of the other operand that it meets flat
inline constexpr Flags kInside = bit(15);
inline constexpr Flags kOutside = bit(14);
inline constexpr Flags kOnAlike = bit(13);     // on a face that looks the same way
inline constexpr Flags kOnOpposite = bit(12);  // on a face that looks the other way

// The interference test. It runs no Boolean, and a Boolean runs no interference test.
inline constexpr Flags kFaceNotEnclosed = bit(12);  // known not to lie inside the other body

inline constexpr Flags kFaceMeasured = bit(31);        // Face::massProperties: in the region measured
inline constexpr Flags kFaceIsCandidate = bit(31);     // taking out shells: not yet in a shell
inline constexpr Flags kFaceReached = bit(30);         // taking out shells: in the shell being gathered
inline constexpr Flags kFaceAbsorbed = bit(31);        // Body::mergeCoplanarEntities: to be deleted
inline constexpr Flags kFacePainted = bit(31);         // Face::paint
inline constexpr Flags kFaceGrouped = bit(31);         // smooth regions: belongs to a region already
inline constexpr Flags kFaceParallelToView = bit(31);  // arc fitting of hidden lines
inline constexpr Flags kFacePipeInnerCap = bit(29);    // a pipe: has given its loop to the outer cap
inline constexpr Flags kFaceIsBridgeWall = bit(28);    // the sweep along a path: stands on a bridge of the profile
inline constexpr Flags kFaceInPlane = bit(30);         // slicing: lies in the plane
inline constexpr Flags kFaceOriented = bit(31);        // stitching: turned like the first face of its shell
// Stitching takes in the lasting flags on purpose: it clears these bits on every face, and deletes those it marks.
inline constexpr Flags kFaceCollapsed = bit(0) | bit(1) | bit(2) | bit(3) | bit(4);

static_assert(areApart({kFaceLasting, kFaceOfA, kFaceIntersected, kFaceCut, kFaceSetAside, kFaceQueued, kFaceReshaped,
                        kFaceTidied, kFaceMeetsFlat, kInside, kOutside, kOnAlike, kOnOpposite,
                        kFaceAbsorbed}),  // the merge runs while kFaceSetAside waits for the clean-up and the check
              "Boolean");
static_assert(areApart({kFaceLasting, kFaceNotEnclosed}), "interference");
static_assert(areApart({kFaceLasting, kFaceMeasured}), "mass properties");
static_assert(areApart({kFaceLasting, kFaceIsCandidate, kFaceReached}), "shells");
static_assert(areApart({kFaceLasting, kFaceAbsorbed}), "merge");
static_assert(areApart({kFaceLasting, kFacePainted}), "paint");
static_assert(areApart({kFaceLasting, kFaceGrouped}), "smooth regions");
static_assert(areApart({kFaceLasting, kFaceParallelToView}), "arc fitting");
static_assert(areApart({kFaceLasting, kFaceConeBaseCap, kFaceConeTopCap, kFacePipeInnerCap}), "pipes");
static_assert(areApart({kFaceLasting, kFaceIsBridgeWall}), "sweep along a path");
static_assert(areApart({kFaceLasting, kFaceInPlane}), "slicing");
static_assert(areApart({kFaceCollapsed, kFaceOriented}) && hasAllBits(kFaceLasting, kFaceCollapsed), "stitching");

// ---- Half-edges

// Lasting, in include/trivolex/topology/edge.h.
static_assert(kEdgeApprox == bit(0) && kEdgeBridge == bit(1) && kEdgeDisplayed == bit(2));
inline constexpr Flags kEdgeLasting = kEdgeApprox | kEdgeBridge | kEdgeDisplayed;

// The Boolean; the sides above are marks of its half-edges too.
inline constexpr Flags kEdgeIsNew = bit(11);           // added inside a face, and chained to it
inline constexpr Flags kEdgeOnIntersection = bit(10);  // partnered across the two operands
inline constexpr Flags kEdgeSpread = bit(8);           // its piece has passed its side on to the neighbours
inline constexpr Flags kEdgeAssembled = bit(7);        // its piece has been kept or dropped
inline constexpr Flags kEdgeCollected = bit(6);        // belongs to a known component of its face
inline constexpr Flags kEdgePaired = bit(16);          // stands for itself and its twin while they wait to be linked in
// A line against the pieces of a face (FaceLoops::kChained), which the Boolean's classification asks.
inline constexpr Flags kEdgeLoopWalked = bit(5);

inline constexpr Flags kEdgeVisited = bit(31);        // physical edges: its fan of faces has been seen
inline constexpr Flags kEdgeInRun = bit(30);          // physical edges: belongs to a run already
inline constexpr Flags kEdgeRingUnvisited = bit(31);  // hidden lines: its ring has yet to be drawn
inline constexpr Flags kEdgeRingPending = bit(31);    // the validity checker: its ring has yet to be checked
inline constexpr Flags kEdgeSliced = bit(31);         // slicing: lies in the plane and has had its turn
inline constexpr Flags kEdgeRingAdopted = bit(31);    // stitching: all faces around it are oriented
// Left on the edges of an intermediate profile by splitMorphingMap.
inline constexpr Flags kEdgeSplitInserted = bit(30);  // starts at none of the caller's entries
inline constexpr Flags kEdgeSplitApprox = bit(29);    // belongs to a run with kMorphingMapApproxEdges
// The SAT export, on its own copy of the body.
inline constexpr Flags kEdgeInOrderedRing = bit(8);
/// The first of its ring in the order of the faces. It gives the edge its direction: the Euler edge would do as well,
/// but then one body could come out in different ways.
inline constexpr Flags kEdgeLeadsRing = bit(9);
inline constexpr Flags kEdgeInKnownFan = bit(10);
// Only in a saved file, where bit 31 of a half-edge's flags ends its loop. Restored half-edges keep it as a leftover.
inline constexpr Flags kEdgeEndsLoop = bit(31);

static_assert(areApart({kEdgeLasting, kEdgeIsNew, kEdgeOnIntersection, kEdgeSpread, kEdgeAssembled, kEdgeCollected,
                        kEdgePaired, kInside, kOutside, kOnAlike, kOnOpposite, kEdgeLoopWalked}),
              "Boolean");
static_assert(areApart({kEdgeLasting, kEdgeVisited, kEdgeInRun}), "physical edges");
static_assert(areApart({kEdgeLasting, kEdgeRingUnvisited}), "hidden lines");
static_assert(areApart({kEdgeLasting, kEdgeRingPending}), "validity");
static_assert(areApart({kEdgeLasting, kEdgeSliced}), "slicing");
static_assert(areApart({kEdgeLasting, kEdgeRingAdopted}), "stitching");
static_assert(areApart({kEdgeLasting, kEdgeSplitInserted, kEdgeSplitApprox}), "morphing maps");
static_assert(areApart({kEdgeLasting, kEdgeInOrderedRing, kEdgeLeadsRing, kEdgeInKnownFan}), "SAT export");
static_assert(areApart({kEdgeLasting, kEdgeEndsLoop}), "native format");

// ---- Vertices

// Lasting, in include/trivolex/topology/vertex.h.
static_assert(kVertexDisplayed == bit(0));
inline constexpr Flags kVertexLasting = kVertexDisplayed;

inline constexpr Flags kVertexWelded = bit(31);          // welding: its index slot holds the vertex that replaces it
inline constexpr Flags kVertexVisited = bit(31);         // physical edges
inline constexpr Flags kVertexPassedThrough = bit(30);   // physical edges: two real edges meet in a straight line
inline constexpr Flags kVertexOnBridgesOnly = bit(29);   // physical edges
inline constexpr Flags kVertexSeenInLoop = bit(30);      // triangulation: in the loop of the face
inline constexpr Flags kVertexRepeatedInLoop = bit(31);  // triangulation: more than once

static_assert(areApart({kVertexLasting, kVertexWelded}), "welding");
static_assert(areApart({kVertexLasting, kVertexVisited, kVertexPassedThrough, kVertexOnBridgesOnly}), "physical edges");
static_assert(areApart({kVertexLasting, kVertexSeenInLoop, kVertexRepeatedInLoop}), "triangulation");

// ---- Vertices, surfaces and curves alike

// Surfaces and curves have no lasting flags, and the smooth normals of a vertex (VertexSurfaceData) no flags at all.
inline constexpr Flags kShapeReplaced = bit(31);  // Body::transform, on a surface or curve: its stand-in is in scratch
inline constexpr Flags kUsedEntity = bit(31);     // the validity checker: a face uses it
// Body::deleteUnusedVerticesSurfacesCurves takes in the lasting flag of vertices on purpose: it leaves the low five
// bits cleared on every vertex that stays, and deletes the others.
inline constexpr Flags kUnusedEntity = bit(0) | bit(1) | bit(2) | bit(3) | bit(4);

static_assert(areApart({kVertexLasting, kUsedEntity}), "validity");
static_assert(hasAllBits(kVertexLasting, kUnusedEntity), "unused entities");

}  // namespace Trivolex

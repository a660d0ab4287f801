// What a Boolean keeps in the flags and work slots of its operands. BooleanAlgorithm::prepare clears all of it.
#pragma once

#include "model/traversal.h"

namespace Trivolex {

inline constexpr Flags kFaceOfA = 0x200000;
inline constexpr Flags kFaceIntersected = 0x100000;  // holds an intersection edge, old or new
inline constexpr Flags kFaceCut = 0x80000;           // holds a new one, and so falls into pieces
inline constexpr Flags kFaceSetAside = 0x40000;      // cannot meet the other operand, and carries its own side mark
inline constexpr Flags kFaceQueued = 0x20000;        // has its place in the order of classification
inline constexpr Flags kFaceTidied = 0x10000;        // changed or made by the clean-up after assembly

inline constexpr Flags kEdgeIsNew = 0x800;           // added inside a face, and chained to it
inline constexpr Flags kEdgeOnIntersection = 0x400;  // partnered across the two operands
inline constexpr Flags kEdgeSpread = 0x100;          // its piece has passed its side on to the neighbours
inline constexpr Flags kEdgeAssembled = 0x80;        // its piece has been kept or dropped
inline constexpr Flags kEdgeCollected = 0x40;        // belongs to a known component of its face
inline constexpr Flags kEdgePaired = 0x10000;        // stands for itself and its twin while they wait to be linked in

// Where a piece of a face lies with respect to the other operand. Every half-edge of the piece carries the mark.
inline constexpr Flags kInside = 0x8000;
inline constexpr Flags kOutside = 0x4000;
inline constexpr Flags kOnAlike = 0x2000;     // on a face that looks the same way
inline constexpr Flags kOnOpposite = 0x1000;  // on a face that looks the other way
inline constexpr Flags kSides = kInside | kOutside | kOnAlike | kOnOpposite;

inline constexpr Flags kFaceMarks =
    kFaceOfA | kFaceIntersected | kFaceCut | kFaceSetAside | kFaceQueued | kFaceTidied | kSides;
inline constexpr Flags kEdgeMarks =
    kEdgeIsNew | kEdgeOnIntersection | kEdgeSpread | kEdgeAssembled | kEdgeCollected | kEdgePaired | kSides;

/// 0 while the side is unknown.
inline Flags sideOf(const Entity* entity) { return entity->flags() & kSides; }
/// 0 for A, 1 for B.
inline int operandOf(const Face* face) { return face->isFlagOn(kFaceOfA) ? 0 : 1; }
inline bool isOnIntersection(const Edge* edge) { return edge->isFlagOn(kEdgeOnIntersection); }

// ---- The half-edges that the engine adds inside a face are chained to it, the newest first.

inline bool isNew(const Edge* edge) { return edge->isFlagOn(kEdgeIsNew); }
inline Edge* newestEdgeOf(const Face* face) { return face->id.as<Edge>(); }
inline void chainToFace(Edge* edge) {
    edge->scratch.set(newestEdgeOf(edge->face()));
    edge->face()->id.set(edge);
}

inline auto newEdgesOf(const Face* face) { return scratchChainFrom(newestEdgeOf(face)); }

/// Offers one half-edge of each loop of a completed face. `visit` must give the whole loop the mark.
void forEachPiece(const Face* face, Flags mark, auto visit) {
    if (face->isFlagOff(kFaceCut)) return visit(face->edgeLoop());
    for (Edge* edge : newEdgesOf(face))
        if (edge->isFlagOff(mark)) visit(edge);
}

}  // namespace Trivolex

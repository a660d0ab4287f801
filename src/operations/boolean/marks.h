// What a Boolean keeps in the flags and work slots of its operands. BooleanAlgorithm::prepare clears all of it.
#pragma once

#include "model/flag_bits.h"
#include "model/traversal.h"

namespace Trivolex {

// Where a piece of a face lies with respect to the other operand. Every half-edge of the piece carries the mark.
inline constexpr Flags kSides = kInside | kOutside | kOnAlike | kOnOpposite;

inline constexpr Flags kFaceMarks = kFaceOfA | kFaceIntersected | kFaceCut | kFaceSetAside | kFaceQueued |
                                    kFaceReshaped | kFaceTidied | kFaceMeetsFlat | kSides;
inline constexpr Flags kEdgeMarks =
    kEdgeIsNew | kEdgeOnIntersection | kEdgeSpread | kEdgeAssembled | kEdgeCollected | kEdgePaired | kSides;

/// 0 while the side is unknown.
inline Flags sideOf(const Entity* entity) { return entity->flags() & kSides; }
/// Has the check of the result take up the face, even if it was set aside, and measure its plane afresh: its loop
/// changed after preparation fixed its plane, by a split or a fused vertex, a fold closed, or the clean-up.
inline void noteReshaped(Face* face) { face->setFlagOn(kFaceReshaped); }
/// 0 for A, 1 for B.
inline int operandOf(const Face* face) { return face->isFlagOn(kFaceOfA) ? 0 : 1; }
inline bool isOnIntersection(const Edge* edge) { return edge->isFlagOn(kEdgeOnIntersection); }
/// Whether a piece of the face on this side of the other operand becomes part of the result. Where the operands'
/// boundaries coincide and face the same way, one of the two has to stay.
inline bool survives(const Face* face, Flags side) {
    return side == kOutside || (side == kOnAlike && operandOf(face) == 0);
}

// ---- The half-edges that the engine adds inside a face are chained to it, the newest first.

inline bool isNew(const Edge* edge) { return edge->isFlagOn(kEdgeIsNew); }
inline Edge* newestEdgeOf(const Face* face) { return face->id.as<Edge>(); }
inline Edge* addedBefore(const Edge* edge) { return edge->scratch.as<Edge>(); }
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

// What a Boolean needs to undo a first try that failed before assembly, in place, so that it can try once more from
// settled operands without having copied them first.
//
// Before assembly a try changes only the near faces of both operands, and the set-aside faces that share an edge with
// one of them: it splits edges, moves the starts of half-edges onto other vertices, adds new half-edges and new
// vertices (all in A), relinks partner rings and sets flags. The journal records, once preparation is done, each near
// face's loop and the rings of its half-edges, with the set-aside members of those rings. Undoing deletes what the try
// built in the near faces and builds their loops again from the record, takes the second halves of split edges out of
// the set-aside faces, and deletes the new vertices.
#pragma once

#include "model/traversal.h"

#include <span>
#include <vector>

namespace Trivolex {

/// Deletes the half-edges of a face at any stage of being cut. Each loop is the old one, or holds a new half-edge.
void deleteLoops(Face* face);

class UndoJournal {
public:
    struct FaceRecord {
        Face* face;
        Flags flags;
        int firstSide, sideCount;
    };
    /// A half-edge of a near face as preparation left it.
    struct SideRecord {
        Edge* edge;
        Vertex* vertex;
        Edge* partner;
        Curve* curve;
        Flags flags;
        Color color;
    };
    /// A set-aside member of the ring of a near half-edge, which stays while that one is deleted.
    struct FarRecord {
        Edge* edge;
        Vertex* vertex;
        Edge* next;
        Edge* partner;
        Flags flags;
    };
    /// The room that the records keep from one operation to the next.
    struct Lists {
        std::vector<FaceRecord> faces;
        std::vector<SideRecord> sides;
        std::vector<FarRecord> far;
    };

    /// Records the near faces of both operands, once preparation has cleared their marks and turned them. The
    /// vertices of both so far are the old ones: the try adds new ones to A, in front of them.
    void record(const std::vector<Face*> (&nearFaces)[2], const Body& a, const Body& b);
    /// From here on, what the try changes is not undone: assembly has begun, or the try reached into a set-aside face
    /// beyond what the record holds.
    void close() { isOpen_ = false; }
    bool isOpen() const { return isOpen_; }

    /// Returns the operands to what they were before the try, turned back as `type` turned them, and forgets the near
    /// faces. Returns false, having changed nothing, where the try reached beyond the record.
    bool undo(Body* const (&operands)[2], std::vector<Face*> (&nearFaces)[2], BoolOperType type);

    template <class Visit>
    void visitLists(Visit visit, Lists& kept) {
        visit(faces_, kept.faces);
        visit(sides_, kept.sides);
        visit(far_, kept.far);
    }

private:
    bool farSidesCanBeRestored(std::span<Vertex* const> newVertices) const;

    std::vector<FaceRecord> faces_;
    std::vector<SideRecord> sides_;
    std::vector<FarRecord> far_;
    Vertex* oldVertices_[2] = {};  // the heads of the operands' vertex lists at the start of the try
    bool isOpen_ = false;
};

}  // namespace Trivolex

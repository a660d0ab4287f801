#pragma once

#include <trivolex/topology/vertex.h>

#include <functional>
#include <vector>

namespace Trivolex {

inline constexpr Flags kEdgeApprox = 1;  ///< lies inside a smooth region
inline constexpr Flags kEdgeBridge = 2;  ///< joins a hole to its face's boundary, or is a seam between coplanar faces
inline constexpr Flags kEdgeDisplayed = 4;  ///< was drawn by the last hidden-line display

/// A half-edge. It runs from its vertex to that of the next half-edge in the loop of its face, which lies to its left.
/// The half-edges on one geometric edge form a ring of partners: one is a free edge, two are a manifold edge.
class TRIVOLEX_API Edge : public Entity {
public:
    Edge() = default;
    /// Every argument may be null. The edge follows `predecessor`, or else the face's loop head, and becomes the new
    /// head; so edges made one after the other form a loop in that order.
    Edge(Vertex* vertex, Face* face, Edge* predecessor, Edge* partner, Curve* curve);

    // ---- Links. The setters relink nothing else.

    Vertex* vertex() const { return vertex_; }
    Face* face() const { return face_; }
    Edge* next() const { return next_; }
    Edge* prev() const { return prev_; }
    Edge* partner() const { return partner_; }
    void setVertex(Vertex* vertex) { vertex_ = vertex; }
    void setFace(Face* face) { face_ = face; }
    void setNext(Edge* next) { next_ = next; }
    void setPrev(Edge* prev) { prev_ = prev; }
    void setPartner(Edge* partner) { partner_ = partner; }

    /// Links this edge into the other's loop, without setting its face.
    void addAfter(Edge* predecessor);
    /// Leaves the loop and the ring. The edge's own next, prev and face stay as they were.
    void remove();
    /// Joins the two rings, unless the other edge is null or a partner already.
    void addPartner(Edge* other);
    void removePartner();
    /// An edge counts as its own partner.
    bool hasPartner(const Edge* other) const;

    bool isManifold() const { return partner_ != this && partner_->partner_ == this; }
    /// The member of the ring with the lowest address stands for the geometric edge.
    Edge* eulerEdge() const {
        Edge* lowest = partner_;
        for (const Edge* member = partner_; member != this; member = member->partner_)
            lowest = std::min(lowest, member->partner_, std::less<>());
        return lowest;
    }
    bool isEulerEdge() const { return eulerEdge() == this; }
    /// A partner in this edge's own face, or null.
    Edge* getPartnerBridgeEdge() const;
    // The neighbours along the same boundary, as if the face had no bridges. Where there is none, both give next().
    Edge* nextSkipBridge() const;
    Edge* prevSkipBridge() const;

    // ---- Attributes

    Curve* curve() const { return curve_; }
    Color color() const { return color_; }
    bool isApprox() const { return isFlagOn(kEdgeApprox); }
    bool isBridge() const { return isFlagOn(kEdgeBridge); }
    void setCurve(Curve* curve, bool partnersToo);
    void setColor(Color color, bool partnersToo);
    // These act on the whole ring.
    void setApproxFlag(OnOff state);
    void setBridgeFlag(OnOff state);

    // ---- Geometry

    Point3d point() const { return vertex_->point(); }
    Vector3d vector() const { return next_->point() - point(); }
    Vector3d unitVector() const { return vector().normalize(); }
    Line3d line() const { return {point(), vector()}; }
    Surface* surface() const;
    Plane plane() const;
    /// The unit direction from the edge into its face; null without a face.
    Vector3d normal() const;
    /// The smooth normal at the start vertex on the face's side, or the face's own normal if it has no surface.
    Vector3d vertexNormal() const;

    /// The angle inside the solid: pi / 2 on a cube, above pi at a re-entrant edge, 0 unless the edge is manifold.
    double angleBetweenFaces() const;
    bool angleBetweenFacesIsConvex() const;
    bool angleBetweenFacesIsConcave() const;
    bool angleBetweenFacesIsStraight() const;
    /// The clockwise angle from the previous edge's direction to this one's; 2 pi where the loop runs straight on.
    double angleBetweenEdges() const;

    /// Where a planar face meets a surface of revolution, the exact circle that the edge approximates; else null.
    Circle3d circle() const;
    /// @throws eBadSurfaceType
    bool isOnCircle() const;
    /// Whether the planar face's whole loop runs along that surface.
    bool isOnFullCircle() const;

    // ---- Surgery. Unless stated, the caller drops the caches of the faces and the body.

    /// Splits every member of the ring at the vertex. The second halves have no curve. @throws eVertexPointerIsNull
    void split(Vertex* vertex);
    bool canMergeWithPrevious(bool sameColor) const;
    /// Absorbs the previous edge, on both sides. Only after canMergeWithPrevious; the vertex between is left unused.
    void merge();
    /// Shrinks the edge to its start vertex and deletes it with its partners. The end vertex is left unused.
    void collapse();
    /// Joins the partner's loop to this one and deletes both half-edges. Drops the caches of both faces and leaves the
    /// partner's without a loop. Does nothing unless this is a manifold edge between two faces.
    void mergeLoopsSharingEdge();
    /// Joins the other edge's loop to this one by a bridge between their start vertices. No loop head is changed.
    void mergeLoopsAddBridgeEdge(Edge* other);
    /// Sorts a non-manifold ring by angle, turning from this edge's face into the solid. A failure changes nothing.
    /// @throws eNullNormalVector, eNonManifoldEdgesMustHaveEvenNumberOfPartners,
    ///         ePartnerEdgesOfNonManifoldEdgeCannotBeOrdered
    void orderPartnerEdgesAroundEulerEdge();

    // ---- Neighbourhoods. These replace the contents of the vector.

    /// The half-edges of this face that border the partner's face, in order along the border; when `contiguous`, only
    /// the unbroken run that holds this edge.
    void getAllEdgesSharingSameFaces(bool contiguous, std::vector<Edge*>& edges) const;
    // Both look around this edge's start vertex, as far as partner rings connect the faces there.
    void getAllEdgesStartingFromVertex(std::vector<Edge*>& edges) const;
    void getAllEdgesEndingInVertex(std::vector<Edge*>& edges) const;

    // ---- Output

    void print(std::FILE* file) const;
    void save(SaveRestoreCallback* callback) const;
    void restore(SaveRestoreCallback* callback);

private:
    Color color_ = gDefaultColor;  // first, to fill the gap behind the flags
    Vertex* vertex_ = nullptr;
    Face* face_ = nullptr;
    Edge* next_ = nullptr;
    Edge* prev_ = nullptr;
    Edge* partner_ = this;
    Curve* curve_ = nullptr;

public:
    mutable WorkSlot scratch;
};

}  // namespace Trivolex

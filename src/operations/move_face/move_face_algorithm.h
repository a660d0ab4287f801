// Moving a face. The first way keeps the topology and relocates the vertices of the face's loop. Where that cannot give
// a valid body, the second way sweeps the face into a prism and adds that to the body or cuts it out.
#pragma once

#include "model/traversal.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

namespace Trivolex {

class TopologyChangeCallback;

/// Tells which vertices have found their place.
class AcceptVertexPredicate {
public:
    virtual ~AcceptVertexPredicate() = default;
    virtual bool accept(const Vertex* vertex) const = 0;
};

/// Where a vertex of a bent side face may go.
using VertexConstraint = std::variant<Point3d, Line3d, Plane>;

/// The way that one vertex travels.
struct VertexPath {
    Point3d from, to;
    Vector3d offset() const { return to - from; }
};

/// Whether a facet still approximates its surface when the ends of one of its edges travel these ways.
bool followsSurface(const Surface& surface, const VertexPath& a, const VertexPath& b);

/// The point that divides the new segment between two vertices as `point` divides the old one.
Point3d interpolateBetween(const VertexPath& start, const VertexPath& end, const Point3d& point);

/// The next half-edge that starts at the same vertex, in the face across this one.
inline Edge* nextAroundVertex(const Edge* edge) { return edge->partner()->next(); }

/// One call of Body::moveFace. The constructor does all the work.
class MoveFaceAlgorithm {
public:
    MoveFaceAlgorithm(Body& body, Face* face, const Vector3d& vector, bool alongNormal, bool translateFace,
                      Face*& movedFace);

private:
    struct ChainEnds {
        Vertex *start, *end;
    };
    /// What the sides of the prism get for one surface of the body; each is made when first needed.
    struct SweptSurfaces {
        Surface *copy = nullptr, *unspecified = nullptr;
    };

    // ---- move_face.cpp
    void computeMoveVector(const Vector3d& vector);
    Face* move();
    void detachFace();

    // ---- new_positions.cpp
    void computeNewPositions();
    void computeVertexPosition(const Edge* edge);
    Vector3d guideNormal(const Edge* edge) const;
    void completeVertexPositions();
    ChainEnds findPlacedNeighbours(const Edge* edge) const;
    static std::optional<ChainEnds> findCollinearChainEnds(const Edge* edge, const AcceptVertexPredicate& placed);
    /// Only while the vertex is still at its old place.
    VertexPath pathOf(const Vertex* vertex) const { return {vertex->point(), newPositions_.at(vertex)}; }

    // ---- relocate.cpp
    bool canMoveVerticesOnly() const;
    bool canSlideVertex(const Edge* edge) const;
    bool relocateVertices();
    void applyNewPositions();
    void rebuildSideSurfaces();
    void restoreVertexPositions();
    void deleteSavedSurfaces();
    void moveCurves();
    /// For a vertex of the loop, once applyNewPositions has begun.
    VertexPath pathTakenBy(const Vertex* vertex) const { return {oldPositions_.at(vertex), newPositions_.at(vertex)}; }

    // ---- replane.cpp
    void replaneSideFaces();
    void computeReplacementPlanes(const std::vector<Edge*>& borders);
    const Plane& planeOf(const Face* face) const;
    void constrainFaceVertices(const Face* bent);
    VertexConstraint vertexConstraintFromPlanes(const Edge* edge) const;
    void placeOnStraightRun(const Edge* edge);
    void repairFlags(const std::vector<Edge*>& borders);
    void refreshReshapedFaces();

    // ---- sweep.cpp
    Face* sweep();
    Face* buildSweepBody();
    std::vector<Edge*> loftPrism();
    void dressSide(const Edge* edge, Edge* sideEdge);
    Surface* surfaceForSide(const Edge* edge, const Face* side);
    static bool removeDegenerateEdges(Body& body, Face* face);
    void restoreSurfacesAfterBoolean(TopologyChangeCallback& tracker);

    Body& body_;
    Face* const face_;
    const bool alongNormal_, translateFace_;

    Vector3d direction_ = Vector3d::kNull;
    double distance_ = 0;  ///< along the direction; negative when the face moves inward along its normal
    Vector3d moveVector_ = Vector3d::kNull;
    std::unordered_map<const Vertex*, Point3d> newPositions_;

    // What the first way changes, kept in order to undo it.
    std::unordered_map<const Vertex*, Point3d> oldPositions_;
    std::unordered_map<const Face*, Plane> oldNeighbourPlanes_;
    std::unordered_map<Face*, Surface*> savedSurfaces_;      ///< of the side faces that left theirs
    std::vector<std::unique_ptr<Surface>> retiredSurfaces_;  ///< those that no face was left on

    std::unordered_map<const Face*, Plane> replacementPlanes_;
    std::unordered_map<const Vertex*, VertexConstraint> constraints_;

    Body sweepBody_;
    std::unordered_map<const Surface*, SweptSurfaces> sweptSurfaces_;
    /// From the prism's copy of an unspecified surface to the body's. The Boolean may delete either.
    std::unordered_map<const Surface*, const Surface*> surfaceCopies_;
};

}  // namespace Trivolex

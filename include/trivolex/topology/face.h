#pragma once

#include <trivolex/topology/edge.h>

#include <optional>
#include <vector>

namespace Trivolex {

class OutputTriangleCallback;
class PolygonVertexData;
enum TriangulationType : std::int32_t;

inline constexpr Flags kFaceFacesViewer = 1;  ///< in the last hidden-line display
inline constexpr Flags kFaceConvex = 2;       ///< known to be convex; a face without the flag may be convex too

/// How a new loop runs through its vertices. The functions take an int, and read any other value as kLoopForward.
enum LoopMode : std::int32_t {
    kLoopForward = 0,
    kLoopReversed = 1,
    kLoopTwoSided = 2,  ///< forward, partnered with a reversed loop in a back face
};

/// A planar facet bounded by one loop of half-edges, counter-clockwise about its normal. Holes are part of that loop,
/// reached over pairs of bridge edges. Each constructor that is given a body adds the face to it.
class TRIVOLEX_API Face : public Entity {
public:
    Face() = default;
    explicit Face(Body* body) : Face(nullptr, nullptr, body) {}
    Face(Surface* surface, Body* body) : Face(nullptr, surface, body) {}
    /// Takes the loop head without changing the faces of the edges.
    Face(Edge* loop, Surface* surface, Body* body);
    /// A face with the loop that makeEdgeLoop builds. With `split`, a warped one is fanned into triangles.
    /// `edges`, if given, receives the half-edge that starts at each vertex.
    Face(Vertex* const* vertices, Curve* const* curves, Edge* const* partners, int count, int mode, bool split,
         Body* body, Edge** edges = nullptr);
    /// The same through new vertices.
    Face(const Point3d* points, int count, int mode, bool split, Body* body, Edge** edges = nullptr);
    /// A face bounded by `approx` chords of the circle. @throws eCircleIsNotValid, eApproximationMustBeAtLeastFour
    Face(const Circle3d& circle, int mode, int approx, Body* body);
    /// A face bounded by a polygon with arcs. `data` may be null, and so may the normal.
    Face(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal, int mode, bool split,
         Body* body);
    /// Takes the loop head, surface, colour and attribute, and nothing else.
    Face(const Face& other);
    Face& operator=(const Face& other) = default;
    /// Leaves the half-edges alone: see deleteAllEdges.
    ~Face() override = default;

    // ---- Links and attributes

    Edge* edgeLoop() const { return loop_; }
    Surface* surface() const { return surface_; }
    Face* next() const { return next_; }
    /// A link for the caller's own lists; the body does not maintain it.
    Face* prev() const { return prev_; }
    Color color() const { return color_; }
    void* attrib() const { return attrib_; }
    void setEdgeLoop(Edge* head) { loop_ = head; }
    void setSurface(Surface* surface) { surface_ = surface; }
    void setNext(Face* next) { next_ = next; }
    void setPrev(Face* prev) { prev_ = prev; }
    void setAttrib(void* attrib) { attrib_ = attrib; }
    void setColor(Color color, bool edgesToo = false, bool partnersToo = false);
    /// Colours the face, the smooth or coplanar region around it unless told to stop, and all their edges.
    void paint(const Body& body, Color color, bool stopAtApprox, bool stopAtBridge);

    // ---- The loop

    /// The half-edge so many steps after the head.
    Edge* edge(int steps) const;
    int edgeCount() const;
    /// Links the edge after `predecessor`, or else after the head, and makes it the head.
    void addEdge(Edge* edge, Edge* predecessor);
    /// Takes an edge of this face out of the loop and out of its ring, without deleting it.
    void removeEdge(Edge* edge);
    /// Deletes the loop and forgets the surface.
    void deleteAllEdges();

    /// Cuts along the diagonal between the starts of a and b. Keeps the run from a, and returns that from b as a face.
    Face* split(Edge* a, Edge* b, Body* body);
    /// Reverses the loop. Each half-edge stays on its geometric edge, and so starts at its old end.
    void negate();
    /// Moves a face without holes, and closes the gap to its neighbours with a band of new faces; with `split`, warped
    /// ones become triangles. @throws eBadTransform, before anything changes.
    void lift(const Transf3d& transform, bool split, Body* body);

    /// The outer boundary and the holes as separate loops, without the bridges. @throws eFail
    void extractAllLoops(std::vector<std::vector<Edge*>>& loops) const;
    /// If the loop touches itself so as to bound several regions, moves each into a plain new face and leaves this one
    /// without a loop. Otherwise `faces` holds this face alone. @throws eCannotCreateLoopOfEdges
    void decomposeIntoContiguousFaces(Body* body, std::vector<Face*>& faces);
    /// Bridges the loops of opposite-facing faces into this one, leaves those empty, and then decomposes. A failure is
    /// not undone. @throws eBodyPointerIsNull, eBadPlane, and 1200 for a hole outside the face.
    void insertHoles(const std::vector<Face*>& holes, Body* body, std::vector<Face*>& faces);

    // ---- Geometry. The plane and the box are cached on first use.

    const Plane& plane() const {
        if (!plane_) evaluatePlane();
        return *plane_;
    }
    /// Whether plane() has the plane at hand, without walking the loop.
    bool hasPlane() const { return plane_.has_value(); }
    /// The box of the vertices, enlarged by 10 gEpsAbs.
    const Interval3d& interval() const {
        if (!interval_) evaluateInterval();
        return *interval_;
    }
    /// The box of the face's image in the last hidden-line display; empty if there is none.
    const IntInterval3d& projInterval() const { return projInterval_; }
    void setProjInterval(const IntInterval3d& box) const { projInterval_ = box; }
    void deletePlane() const { plane_.reset(); }
    void deleteInterval() const { interval_.reset(); }
    void deleteProjInterval() const {
        projInterval_.init();
        flags_ &= ~kFaceFacesViewer;
    }
    /// Drops all three caches. To be called when the loop or its vertices have changed.
    void modified() const {
        deletePlane();
        deleteInterval();
        deleteProjInterval();
    }

    /// Also refreshes the cached plane.
    double area() const { return evaluatePlane(); }
    /// Measures the region that extends from this face across approximating and bridge edges, unless those bound it.
    void massProperties(const Body& body, bool approxEdgesBound, bool bridgeEdgesBound, double& perimeter, double& area,
                        Point3d& centroid) const;
    bool isPlanar(double tolerance = gEpsAbs) const;
    /// A warped face counts as self-intersecting.
    bool isSelfIntersecting() const;
    /// The boundary counts as inside.
    bool isPointInside(const Point3d& point) const;

    // ---- Output

    /// Outputs triangles, and for kTrianglesAndQuads convex quads too; nothing if the face has no area. A side of a
    /// piece is a diagonal unless its half-edge is followed by that of the next corner.
    /// @throws eCallbackObjectPointerIsNull
    void triangulate(OutputTriangleCallback* callback, TriangulationType type) const;
    void print(std::FILE* file) const;
    void save(SaveRestoreCallback* callback) const;
    void restore(SaveRestoreCallback* callback, int version);

private:
    double evaluatePlane() const;
    void evaluateInterval() const;

    Color color_ = gDefaultColor;  // first, to fill the gap behind the flags
    Edge* loop_ = nullptr;
    Surface* surface_ = nullptr;
    Face* next_ = nullptr;
    Face* prev_ = nullptr;
    void* attrib_ = nullptr;
    mutable std::optional<Plane> plane_;
    mutable std::optional<Interval3d> interval_;
    mutable IntInterval3d projInterval_;

public:
    mutable WorkSlot id;
};

inline Surface* Edge::surface() const { return face_->surface(); }
inline Plane Edge::plane() const { return face_->plane(); }

}  // namespace Trivolex

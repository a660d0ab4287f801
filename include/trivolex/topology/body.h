#pragma once

#include <trivolex/topology/face.h>

#include <memory>
#include <vector>

namespace Trivolex {

class HideIntegerTransform;
class MorphingMap;
class OutputPolylineCallback;
class SaveToSatCallback;
class TopologyChangeCallback;
class TriangleCache;
enum BodyInterferenceType : std::int32_t;
enum BoolOperType : std::int32_t;
enum HiddenLineDrawingImprove : std::int32_t;
enum PointInBodyLocation : std::int32_t;
enum RayBodyIntersection : std::int32_t;

inline constexpr Flags kBodyIntervalValid = 1;
inline constexpr Flags kBodyNegated = 2;  ///< the body is all of space except what its faces enclose
inline constexpr Flags kBodyHiddenLineMode1 = 4;
inline constexpr Flags kBodyHiddenLineMode2 = 8;
inline constexpr Flags kBodyShowApproxEdges = 16;
inline constexpr Flags kBodyShowBridgeEdges = 32;

/// How a body takes part in hidden-line display.
enum HiddenLinesDisplay : std::int32_t {
    kOmitHiddenLines = 0,
    kMarkHiddenLines = 1,  ///< its hidden pieces are output too, as hidden
    kWireframe = 2,        ///< its faces hide nothing
};

/// A solid. It owns its faces with their half-edges, and its vertices, surfaces and curves.
///
/// Copy construction and assignment MOVE a body and leave the source empty, even a const one; copy() duplicates it.
/// Each `approx` is a number of segments per full circle, at least 4. Angles are in radians.
class TRIVOLEX_API Body : public Entity {
public:
    Body() = default;
    Body(const Body& other) noexcept;
    Body& operator=(const Body& other) noexcept;
    ~Body() override { init(true); }

    /// Empties the body. Without `deleteContents` it only forgets its entities, which another body must own by then.
    void init(bool deleteContents = true);
    /// Drops the cached box and triangles. To be called after editing entities by hand; faces have their own
    /// modified().
    void modified() const;

    /// A deep copy with its lists in the same order. The flags of the faces are not copied.
    Body copy() const;
    /// One body with the entities of both, without any test for overlap. Both are left empty.
    Body combine(Body& other);

    // ---- Primitives

    /// The signs of the sizes choose the sides of the corner. @throws eBoxSizesMustNotBeZero
    static Body box(const Point3d& corner, const Vector3d& sizes);
    /// @throws eRadiusMustBePositive, eApproximationMustBeAtLeastFour
    static Body sphere(const Point3d& centre, double radius, int approx);
    /// The axis runs from the centre of the base to that of the top. One radius may be 0. Both ends are perpendicular
    /// to `baseNormal`, or to the axis if that is null.
    /// @throws eRadiusMustBeNonNegative, eBadAxis, eBaseNormalPerpendicularToAxisVector,
    ///         eApproximationMustBeAtLeastFour
    static Body cone(const Line3d& axis, const Vector3d& baseNormal, double baseRadius, double topRadius, int approx);
    static Body cone(const Line3d& axis, double baseRadius, double topRadius, int approx);
    static Body cylinder(const Line3d& axis, const Vector3d& baseNormal, double radius, int approx);
    static Body cylinder(const Line3d& axis, double radius, int approx);
    /// @throws ePointsAreCoplanar
    static Body tetrahedron(const Point3d& p1, const Point3d& p2, const Point3d& p3, const Point3d& p4);
    /// A tube that reaches the axis is cut off there, and a negative major radius then chooses its inner sheet, which
    /// is shaped like a lemon. @throws eApproximationMustBeAtLeastFour, eBadAxis, eRadiusMustBePositive
    static Body torus(const Line3d& axis, double majorRadius, double minorRadius, int majorApprox, int minorApprox);
    /// The same as torus.
    static Body torus_extension(const Line3d& axis, double majorRadius, double minorRadius, int majorApprox,
                                int minorApprox);
    /// A hollow cone. @throws eRadiusMustBePositive, eInnerRadiusMustBeSmallerThanOuterRadius, and what cone throws
    static Body pipeConic(const Line3d& axis, const Vector3d& baseNormal, double outerRadius1, double innerRadius1,
                          double outerRadius2, double innerRadius2, int approx);
    static Body pipeConic(const Line3d& axis, double outerRadius1, double innerRadius1, double outerRadius2,
                          double innerRadius2, int approx);
    static Body pipe(const Line3d& axis, const Vector3d& baseNormal, double outerRadius, double innerRadius,
                     int approx);
    static Body pipe(const Line3d& axis, double outerRadius, double innerRadius, int approx);
    /// A solid tube that bends about the centre by less than half a turn.
    /// @throws eRadiusMustBePositive, eApproximationMustBeAtLeastFour, eEndCentersMustHaveEqualDistance,
    ///         eMajorRadiusMustBeGreaterThanMinorRadius, eDestinationArgumentsAreColinearOrCoincident
    static Body reducingElbow(const Point3d& centre, const Point3d& startCentre, const Point3d& endCentre,
                              double radius1, double radius2, int bendApprox, int tubeApprox);
    /// Both ends are horizontal, whatever the circle's normal; `approx` is rounded up to a multiple of 4.
    /// @throws eBaseSizesMustBePositive, eRadiusMustBePositive, eApproximationMustBeAtLeastFour,
    ///         eTopCircleMustLieAboveBaseRectangle
    static Body rectangleToCircleReducer(const Point3d& corner, const Vector2d& sizes, const Circle3d& topCircle,
                                         int approx);

    // ---- Sweeps and lofts. A profile given as points and data is an augmented polygon that may run either way round;
    // a null normal is fitted to the points. Its faults are thrown as expandAugmentedPolygonToSimplePolygon finds them.

    /// @throws eApexMustNotLieInPolygon
    static Body pyramid(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                        const Point3d& apex);
    /// The attributes, if any, go to the sides in order; all faces of one arc take the same.
    /// @throws eNullVector, eExtrusionVectorMustNotBeParallelToPolygon, eBadInput for too few attributes
    static Body extrusion(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                          const Vector3d& vector, const std::vector<void*>* sideAttributes);
    static Body extrusion(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                          const Vector3d& vector);
    /// The far end is perpendicular to the vector, and is scaled and twisted about the image of the fixed point.
    /// @throws also eFixedPointMustLieInPolygonPlane, and what extrusionAlongPath throws
    static Body extrusion(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                          const Vector3d& vector, const Point3d& fixedPoint, double scale, double twist);
    /// About the line from the first point to the last, by a positive angle.
    /// @throws eAngleMustNotBeZero, eBadAxis, eAxisOfRevolutionIntersectsPolygon, and for data at those two points
    ///         eFirstAndLastVertexInEndpointRevolutionMustNotBeFilleted,
    ///         eArcBetweenLastAndFirstVertexNotAllowedForEndpointRevolution
    static Body endpointRevolution(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                                   double angle, int approx);
    /// About the axis as projected into the profile's plane; clockwise for a negative angle.
    /// @throws eBadAxis, eAngleMustNotBeZero, eAxisOfRevolutionMustLieInPolygonPlane, eFixedPointMustLieInPolygonPlane,
    ///         eAxisOfRevolutionIntersectsPolygon, and what extrusionAlongPath throws
    static Body axisRevolution(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                               const Line3d& axis, double angle, int approx, const Point3d& fixedPoint, double scale,
                               double twist);
    /// The fixed point is the origin, so the profile's plane must pass through that.
    static Body axisRevolution(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                               const Line3d& axis, double angle, int approx);
    /// Sweeps the start profile along the path, mitring the corners. On the way it turns into the end profile, unless
    /// that body is empty, and is scaled and twisted about the image of the fixed point. Both profiles are slid along
    /// the path until their planes hold its ends. They must face along it when there is an end profile or a map, unless
    /// `autoMorph` computes the map. The tables, if not empty, renumber the map's indices. With `strict`, a sweep that
    /// folds back throws eExtrusionBodyLooksSelfIntersecting. A profile with holes needs a map that keeps its bridges.
    static Body extrusionAlongPath(const Body& start, const Body& end, const Point3d* pathPoints,
                                   PolygonVertexData** pathData, int pathCount, bool closed, bool strict,
                                   const Point3d& fixedPoint, double scale, double twist, const MorphingMap& map,
                                   bool autoMorph, std::vector<int> startIndices, std::vector<int> endIndices);
    /// Joins profiles, whose faces should face from the first toward the last, by a map for each pair; `maps` may be
    /// null or hold nulls. Leaves in the scratch slot of each profile edge the lateral half-edge that runs along it.
    /// A bridge in a profile becomes a double wall, which cleanUpNonManifoldEdgesAndCoincidentFaces removes.
    /// @throws eAtLeastTwoProfilesExpected, eBodyCannotBeClosed, eEdgesOfFirstProfileCannotBeMarkedApproximating, and
    ///         what checkProfile and checkMorphingMap throw
    static Body skin(Body* const* profiles, int count, bool closed, bool splitQuads, const MorphingMap* const* maps,
                     bool approxProfileEdges, bool checkProfiles);

    // ---- Convex hull

    /// Coplanar points give one face, and every face has kFaceConvex. Points in the middle of an edge are left out.
    /// @throws eAtLeast4NonCoplanarPointsRequired, also if the hull is too thin or too small to be a valid body.
    static Body convexHull(const Point3d* points, int count);
    /// The hull of the vertices.
    Body convexHull() const;

    // ---- Lists. New entities go to the head, and a new face or vertex drops the cached box and triangles. The setters
    // free, relink and drop nothing.

    Face* faceList() const { return contents_.faces; }
    Surface* surfaceList() const { return contents_.surfaces; }
    Curve* curveList() const { return contents_.curves; }
    Vertex* vertexList() const { return contents_.vertices; }
    void setFaceList(Face* head) { contents_.faces = head; }
    void setSurfaceList(Surface* head) { contents_.surfaces = head; }
    void setCurveList(Curve* head) { contents_.curves = head; }
    void setVertexList(Vertex* head) { contents_.vertices = head; }
    void addFace(Face* face);
    void addSurface(Surface* surface);
    void addCurve(Curve* curve);
    void addVertex(Vertex* vertex);
    void removeFace(Face* face);
    /// Deletes the face, whether or not it is in the list, but not its half-edges.
    void deleteFace(Face* face);

    /// The next body of a chain that is displayed together. It is not owned, and a move clears it.
    Body* next() const { return next_; }
    void setNext(Body* next) { next_ = next; }

    bool isNull() const { return !faceList(); }
    bool isNegated() const { return isFlagOn(kBodyNegated); }
    int faceCount() const;
    /// Counts half-edges: a cube has 24.
    int edgeCount() const;
    int vertexCount() const;
    int surfaceCount() const;
    int curveCount() const;
    int triangleCount() const;

    // ---- Measures

    /// The box of the vertices. It is cached with the margin of the call that computed it.
    const Interval3d& interval(double margin = 10 * gEpsAbs) const;
    /// Caches the box, enlarged by 10 gEpsAbs.
    void setInterval(const Interval3d& box);
    /// Negative when the body is inside out.
    double volume() const;
    /// For unit density. The moments of inertia and the products (yz, xz, xy) are taken about the origin.
    void massProperties(double& area, double& volume, Point3d& centroid, Point3d& moments, Point3d& products) const;

    // ---- Transforms, in place

    /// Turns the body inside out.
    Body& negate();
    /// Faces keep facing outward. Surfaces and curves that lose their shape become unspecified ones.
    Body& transform(const Transf3d& transform);
    Body& operator*=(const Transf3d& matrix) { return transform(matrix); }
    Body& translate(const Vector3d& offset);
    /// @throws eBadAxis
    Body& rotate(const Line3d& axis, double angle);
    /// @throws eScaleFactorMustBePositive
    Body& scale(const Point3d& centre, const Vector3d& factors);
    Body& scale(const Point3d& centre, double factor);
    /// Scales along the line by the length of its direction. @throws eBadAxis
    Body& stretch(const Line3d& line);
    /// @throws eBadPlane
    Body& mirror(const Plane& plane);
    // See Transf3d::align.
    Body& align(const Point3d& a1, const Point3d& b1, const Point3d& c1, const Point3d& a2, const Point3d& b2,
                const Point3d& c2);
    Body& align(const Point3d& origin1, const Vector3d& x1, const Vector3d& inPlane1, const Point3d& origin2,
                const Vector3d& x2, const Vector3d& inPlane2);
    Body& align(const Point3d& point1, const Vector3d& direction1, const Point3d& point2, const Vector3d& direction2);
    /// Gives the vertices the transformed points of a body of the same structure.
    /// @throws eBadInput if that has more vertices; nothing has changed then.
    void copyGeomFrom(const Body& other, const Transf3d& transform);

    // ---- Transforms that move the body into their result and leave this one empty

    Body operator-() { return negate(); }
    Body operator*(const Transf3d& matrix) { return transform(matrix); }

    // ---- Booleans. They CONSUME both operands, even a const one, and the result takes over the surviving entities.
    // A failure throws eBadPlane or an unnamed code and leaves the operands empty or, with `keepInputs`, as copies of
    // what they were. A failure is first retried, each vertex within 2 gEpsAbs of the other operand's vertices, edges
    // or faces moved onto them: with `keepInputs` on copies, without on the operands themselves once the first try is
    // undone, which only a try that fails before it builds the result can be. The operators mark seams, and take
    // `keepInputs` from the process-wide setting.

    /// With `markSeams`, coplanar faces of one colour are joined where the operands met. The callback may be null.
    /// Where faces of both operands coincide, that of this body survives.
    /// @throws eBadInput for an unknown type if `other` is this body; with another body, that unites.
    Body boolOper(Body& other, BoolOperType type, bool markSeams, TopologyChangeCallback* callback, bool keepInputs);
    Body operator+(const Body& other);
    Body operator-(const Body& other);
    Body operator*(const Body& other);
    Body& operator+=(const Body& other);
    Body& operator-=(const Body& other);
    Body& operator*=(const Body& other);
    /// Removes the part on the side to which the plane's normal points, and caps the cut.
    /// @throws eBadPlane if the normal is not of unit length; the body is then unchanged.
    void section(const Plane& plane, bool keepInputs);
    /// Of that part, removes only the shell that has a vertex nearest to the point, and nothing if it holds a cavity.
    void section(const Plane& plane, const Point3d& point, bool keepInputs);
    Body operator-(const Plane& plane);
    Body& operator-=(const Plane& plane);
    /// Changes neither body. @throws eInputBodiesMustNotBeNegated
    BodyInterferenceType interfere(const Body& other) const;
    BodyInterferenceType operator&(const Body& other) const { return interfere(other); }

    // ---- Queries

    /// For a point on the boundary `entity` is the face, the half-edge, or a half-edge that starts at the vertex.
    PointInBodyLocation contains(const Point3d& point, Entity*& entity) const;
    PointInBodyLocation contains(const Point3d& point) const;
    PointInBodyLocation operator&(const Point3d& point) const { return contains(point); }
    /// The nearest hit, with an entity as for contains. `parameter` is its distance, or kMaxReal for a miss.
    /// @throws eBadLine, eToleranceMustBePositive
    RayBodyIntersection rayIntersection(const Line3d& ray, double tolerance, Entity*& entity, double& parameter) const;
    RayBodyIntersection rayIntersection(const Line3d& ray, double tolerance, Entity*& entity) const;
    /// The nearest point of the boundary and the Vertex, Edge or Face it lies on; the origin and null without faces.
    Point3d closestPointOnBody(Point3d point, Entity*& entity) const;
    /// Divides the segment where it meets the boundary; locations[k] holds from points[k] to points[k + 1]. A segment
    /// no longer than gEpsAbs leaves both empty.
    void classifyLineSegment(const Point3d& p1, const Point3d& p2, std::vector<Point3d>& points,
                             std::vector<PointInBodyLocation>& locations) const;
    /// The outlines of the cross-section, faces in the plane included. `loops` holds for each loop its count and then
    /// so many indices into `points`. An outer loop runs counter-clockwise about the normal and is followed by its
    /// holes, whose counts are negative. False if not all loops could be closed and nested; the others are reported.
    /// @throws eBodyIsNegative, eBadPlane
    bool slice(const Plane& plane, std::vector<Point3d>& points, std::vector<int>& loops) const;
    /// Whether this is a consistent, closed and rightly oriented solid. Level 0 checks nothing, level 2 also looks for
    /// self-intersection and wrongly nested shells, and -1 stands for getValidityCheckingLevel(). Never throws, however
    /// the body is linked. Refreshes the cached box and planes, and reorders non-manifold partner rings.
    bool isValid(int level = -1) const;

    // ---- Searches

    /// Free edges count too.
    bool containsNonManifoldEdges() const;
    bool planeIntersectsBody(const Plane& plane) const;
    /// The half-edges that start at the vertex.
    void getAllEdgesReferencingVertex(const Vertex* vertex, std::vector<Edge*>& edges) const;
    /// The edges and corners that a person would count: no bridges, and no vertices in the middle of a straight run.
    /// Each edge is the first half-edge of its run, whose members are chained through Edge::scratch.
    void getPhysicalEdgesAndVertices(bool wantEdges, bool wantVertices, std::vector<Edge*>& edges,
                                     std::vector<Vertex*>& vertices) const;

    // ---- Taking apart

    /// Moves out the connected faces around this face, or around the first. A shell of negative volume is negated.
    /// @throws what Edge::orderPartnerEdgesAroundEulerEdge throws; nothing has moved then.
    Body extractShell(Face* face = nullptr);
    /// Moves out this face, or the first, without its surface and curves. A body of one face is moved out whole.
    Body extractFace(Face* face = nullptr);
    /// Moves each solid, with its cavities, into a new body that the caller must delete. A cavity in no solid is lost.
    /// @throws eBodyIsNegative, with the body unchanged; after any other code both it and `lumps` are empty.
    void decomposeIntoLumps(std::vector<Body*>& lumps);

    // ---- Merging

    /// Joins coplanar neighbours on equal surfaces, then collinear edges, and deletes what is no longer used.
    void mergeCoplanarEntities(bool bridgeOnly, bool sameColor, TopologyChangeCallback* callback = nullptr);
    /// Joins the partner's face to the edge's face.
    /// @throws eManifoldEdgeExpected, eEdgeSharedByTwoDifferentFacesExpected, eCoplanarFacesExpected
    void mergeCoplanarFaces(Edge* edge);
    /// Returns whether there were any. Reorders the vertex list either way.
    bool mergeCoincidentVertices();
    /// Welds shells that touch at coincident vertices, and removes the faces that then lie back to back.
    void cleanUpNonManifoldEdgesAndCoincidentFaces();
    void mergeEqualSurfaces();

    // ---- Moving faces

    /// Pushes or pulls a face, which leaves its smooth region. With `alongNormal` it moves by the vector's component
    /// along its normal, and its corners slide along the faces beside it or, with `translateFace`, keep their shape.
    /// Without `alongNormal` it moves by the vector itself: with `translateFace` the faces beside it tilt to follow,
    /// and without, it is extruded outward. `movedFace` is a face of the body at the new position, or null if none is
    /// left. No other pointer into the body is sure to survive.
    /// @throws eFaceHasNoEdges, eInvalidVector; the body is then unchanged.
    /// @throws eFaceCanNotBeMoved; the body is then EMPTY. To keep it through a failure, copy() it first.
    void moveFace(Face* face, const Vector3d& vector, bool alongNormal, bool translateFace, Face*& movedFace);
    /// Prepares this extrusion for a Boolean with another, so that their facets on a common cylinder leave no slivers:
    /// its arcs are made to end on the other's chords, and to pass through the ends of the other's arcs. `direction` is
    /// the vector by which this body was extruded. `ok` tells whether every such edit succeeded. If `changed`, no
    /// pointer into the body survives; otherwise it is untouched. @throws eNullVector
    void makeArcTessellationsInExtrusionsCoincide(const Body& other, const Vector3d& direction, bool& changed,
                                                  bool& ok);

    // ---- Stitching and terrain

    /// Welds coincident vertices, drops the edges and faces that collapse, and partners all half-edges between the same
    /// two vertices. On request it also splits edges at the vertices that lie on them, turns the faces of each shell
    /// alike (those of a cavity inward), and caps the holes, all or none, if they are planar. A body that ends up
    /// inside out is turned over. Nothing is checked: see isValid. @throws eNullNormalVector, half done.
    void stitchFaces(bool splitEdges, bool orient, bool closeHoles);
    /// Turns a sheet of faces, loose or not, into the solid below it, down to `height` under its lowest point.
    /// A FAILURE LEAVES THE BODY EMPTY, except for eHeightMustBePositive: copy it first if it is still needed.
    /// @throws eHeightMustBePositive, eCannotCreateLoopOfEdges, eInvalidTerrainBody (with `check`, also for a result
    ///         that is not valid at level 2), and what Face::insertHoles throws.
    void convertToTerrainBody(double height, bool check, std::vector<Face*>& bottoms);

    // ---- Smooth regions

    /// Flags the edges between faces of one surface as approximating, and those between coplanar ones as bridges;
    /// without `always`, only those inside one face become bridges.
    void setAEFAndBEFFlags(bool always = true);
    /// Groups plain faces of one colour that meet at no more than this angle into smooth regions.
    /// @throws eAngleMustBePositive, eMinNumberOfFacesInSurfaceMustBeAtLeastTwo
    void generateUnspecifiedSurfaces(double maxAngle, int minFaces);
    /// Groups the plain faces that approximating edges connect. @throws eMinNumberOfFacesInSurfaceMustBeAtLeastTwo
    void generateUnspecifiedSurfacesFromApproxEdges(int minFaces);
    void evaluateVertexSurfaceData() const;
    void deleteVertexSurfaceData() const;

    // ---- Flags, colours and housekeeping

    /// Colours every face and edge.
    void setColor(Color color);
    void setFaceFlags(OnOff state, Flags mask) const;
    void setEdgeFlags(OnOff state, Flags mask) const;
    void setVertexFlags(OnOff state, Flags mask) const;
    void setSurfaceFlags(OnOff state, Flags mask) const;
    void setCurveFlags(OnOff state, Flags mask) const;
    // These delete what has any bit of the mask. Nothing may refer to it any more, and faces keep no half-edges.
    void deleteMarkedFaces(Flags mask);
    void deleteMarkedVertices(Flags mask);
    void deleteMarkedSurfaces(Flags mask);
    void deleteMarkedCurves(Flags mask);
    void deleteEmptyFaces();
    void deleteUnusedVerticesSurfacesCurves();
    void deleteFaceIntervals() const;
    void deleteFaceIntervalsAndPlanes() const;

    // ---- Triangles

    /// First numbers the vertices from 0 in Vertex::index. With `caching` the result is kept until the body changes,
    /// and triangles come in the order of their strips.
    /// @throws eTriStripsMayBeGeneratedOnlyWhenCachingTriangles, eCallbackObjectPointerIsNull, and when caching
    ///         eBadInput for an unknown type.
    void triangulate(OutputTriangleCallback* callback, TriangulationType type, bool caching) const;
    /// The cached triangulation, or null.
    TriangleCache* triangleCache() const { return contents_.triangleCache.get(); }
    /// Makes the face the first of its triangles, and adds the others with its surface and colour. Diagonals and former
    /// bridges become approximating edges. A face without area is left as it is.
    void triangulateFace(Face* face);
    void triangulateAllFaces();
    /// Moves each vertex to its point. With `triangulate`, faces that would warp are first replaced by triangles, and
    /// bridges between faces that tilt apart become approximating edges.
    void changeVertexCoordinates(Vertex* const* vertices, const Point3d* points, int count, bool triangulate);

    // ---- Hidden lines and picking

    void setHiddenLineParams(HiddenLinesDisplay mode, bool approxEdges, bool bridgeEdges);
    /// Draws the chain that starts with this body, in view coordinates if `projected`, else in model coordinates.
    /// Bodies may touch, but an edge is not cut where it pierces a face. Free edges are not drawn.
    /// @throws eCallbackObjectPointerIsNull, eViewPointLiesInsideScene, eBadBodyGeometry
    void hideDisplay(const Transf3d& view, OutputPolylineCallback* callback, bool projected,
                     HiddenLineDrawingImprove improve, HideIntegerTransform* imageTransform = nullptr);
    // These find what lies nearest to the viewer at a point of this chain's last display, or null. The point and the
    // aperture, half the size of the window, are in view coordinates. Only a drawn edge can be picked, and a face only
    // by the point itself. They throw ePickingNotPossible for a drawing without width or height.
    Vertex* pickVertex(const Point3d& point, double aperture, const HideIntegerTransform& imageTransform,
                       Body** owner = nullptr) const;
    Edge* pickEdge(const Point3d& point, double aperture, const HideIntegerTransform& imageTransform,
                   Body** owner = nullptr) const;
    Face* pickFace(const Point3d& point, double aperture, const HideIntegerTransform& imageTransform,
                   Body** owner = nullptr) const;
    Body* pickBody(const Point3d& point, double aperture, const HideIntegerTransform& imageTransform) const;

    // ---- Files. A FILE* is flushed and stays open. Beside the codes for null arguments these throw eFileOpenError,
    // eFileReadError, eFileWriteError and whatever a callback throws.

    /// Writes the native binary format. Of a face's attribute only the low 32 bits are kept.
    void save(SaveRestoreCallback* callback) const;
    void save(std::FILE* file) const;
    void save(const wchar_t* path) const;
    /// Reads exactly what save wrote. The lists keep their order; each loop head moves back by one half-edge. Whether
    /// the body is a solid is for isValid to say.
    /// @throws eIncorrectFile, eFileIsNewerThanCurrentVersionOfModeler, eBadDataRestored
    static Body restore(SaveRestoreCallback* callback);
    static Body restore(std::FILE* file);
    static Body restore(const wchar_t* path);

    /// Writes the facets as SAT text of version 400. Faces that bound neither a solid nor a cavity in one are left out.
    /// @throws what Edge::orderPartnerEdgesAroundEulerEdge and Face::extractAllLoops throw, before any text is written.
    void saveToSat(SaveToSatCallback* callback, bool colors) const;
    void saveToSat(std::FILE* file, bool colors) const;
    void saveToSat(const wchar_t* path, bool colors) const;

    // These run hideDisplay and triangulate into an OutputToDxfFileCallback, and throw as that does.
    void hideDisplayDxf(const Transf3d& view, const wchar_t* path, bool projected, HiddenLineDrawingImprove improve);
    void triangulateDxf(const wchar_t* path, TriangulationType type, bool caching) const;

    /// A listing for developers; a null file means the standard output.
    void print(std::FILE* file = nullptr) const;

private:
    /// What a move takes along, beside the flags.
    struct Contents {
        Face* faces = nullptr;
        Surface* surfaces = nullptr;
        Curve* curves = nullptr;
        Vertex* vertices = nullptr;
        Interval3d interval;
        std::shared_ptr<TriangleCache> triangleCache;  // shared only so as to remember how the cache is destroyed
    };

    mutable Contents contents_;
    mutable Body* next_ = nullptr;
};

/// Moves the transformed body into the result.
inline Body operator*(const Transf3d& transform, Body& body) { return body * transform; }

}  // namespace Trivolex

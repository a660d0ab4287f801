// The interfaces through which results leave the modeler. It never deletes a callback, nor keeps one beyond the call
// that received it. An ErrorCode thrown by a callback passes through to the caller.
#pragma once

#include <trivolex/export.h>

namespace Trivolex {

class Edge;
class Entity;
class Point3d;

/// Receives triangulations. Each corner is given as the face's half-edge that starts there.
class TRIVOLEX_API OutputTriangleCallback {
public:
    virtual ~OutputTriangleCallback() = default;
    /// A triangle (count 3) or a quad (count 4).
    virtual void outputTriangle(Edge* const* edges, int count) = 0;
    /// A strip. The flag gives the orientation of its first triangle, which alternates from there on.
    virtual void outputTriStrip(Edge* const* edges, int count, bool flag) = 0;
};

/// Receives hidden-line drawings, in view or in model coordinates as the display was asked.
class TRIVOLEX_API OutputPolylineCallback {
public:
    virtual ~OutputPolylineCallback() = default;
    /// The piece that starts at points[i] draws edges[i] and has the bulge bulges[i], 0 if it is straight.
    virtual void outputPolyline(Edge* const* edges, const Point3d* points, const double* bulges, int count, bool closed,
                                bool visible) = 0;
    /// The angles are in radians; equal ones mean a full circle.
    virtual void outputArc(Edge* edge, const Point3d& centre, double radius, double startAngle, double endAngle,
                           bool visible) = 0;
};

/// The byte channel of the native format. Both operations report failure by throwing an ErrorCode.
class TRIVOLEX_API SaveRestoreCallback {
public:
    virtual ~SaveRestoreCallback() = default;
    virtual void saveBytes(const void* buffer, int size) = 0;
    /// Reads exactly this many bytes.
    virtual void restoreBytes(void* buffer, int size) = 0;
};

/// The text channel of the SAT export.
class TRIVOLEX_API SaveToSatCallback {
public:
    virtual ~SaveToSatCallback() = default;
    /// A reference to another record, -1 for none.
    virtual void saveRecordIndex(int index) = 0;
    /// A null text writes nothing.
    virtual void saveString(const char* text) = 0;
    virtual void saveDouble(double value) = 0;
    virtual void saveInt(int value) = 0;
};

/// Observes what Booleans and merges do to faces.
class TRIVOLEX_API TopologyChangeCallback {
public:
    virtual ~TopologyChangeCallback() = default;
    /// Reserved: the modeler never calls it.
    virtual void entityCreated(Entity* entity) = 0;
    /// A Boolean is about to delete this face.
    virtual void entityDeleted(Entity* entity) = 0;
    /// A Boolean made a new face from a piece of an old one.
    virtual void faceCreatedFrom(Entity* oldFace, Entity* newFace) = 0;
    /// Reported only by a Body::mergeCoplanarEntities that was given the callback, not by the merge that ends a
    /// Boolean.
    virtual void facesMerged(Entity* keptFace, Entity* absorbedFace) = 0;
};

}  // namespace Trivolex

#pragma once

#include <trivolex/geometry.h>
#include <trivolex/topology/entity.h>

#include <cstdio>

namespace Trivolex {

inline constexpr Flags kVertexDisplayed = 1;  ///< the last hidden-line display drew a line that ends here

/// The smooth normal of a vertex on one of the surfaces that meet there.
class TRIVOLEX_API VertexSurfaceData : public Entity {
public:
    VertexSurfaceData() = default;
    /// The record of the edge's start vertex on the surface of its face, which must have one.
    explicit VertexSurfaceData(const Edge* edge);

    Surface* surface() const { return surface_; }
    VertexSurfaceData* next() const { return next_; }
    const Vector3d& normal() const { return normal_; }
    void setSurface(Surface* surface) { surface_ = surface; }
    void setNext(VertexSurfaceData* next) { next_ = next; }

    void transform(const Transf3d& transform) { normal_ = transform * normal_; }
    void print(std::FILE* file) const;
    void save(SaveRestoreCallback* callback) const;
    void restore(SaveRestoreCallback* callback);

private:
    Surface* surface_ = nullptr;
    VertexSurfaceData* next_ = nullptr;
    Vector3d normal_ = Vector3d::kNull;
};

/// A point of a body. The body owns it, and it owns its smooth normals.
class TRIVOLEX_API Vertex : public Entity {
public:
    Vertex() = default;
    /// Adds itself to the body, if one is given.
    Vertex(const Point3d& point, Body* body);
    /// The copy gets records of its own.
    Vertex(const Vertex& other);
    Vertex& operator=(const Vertex& other);
    ~Vertex() override { deleteVertexSurfaceData(); }

    const Point3d& point() const { return point_; }
    /// Drops no caches: call modified() on the vertex, its faces and the body afterwards.
    void setPoint(const Point3d& point) { point_ = point; }
    Vertex* next() const { return next_; }
    void setNext(Vertex* next) { next_ = next; }

    VertexSurfaceData* vertexSurfaceDataList() const { return records_; }
    /// Frees nothing.
    void setVertexSurfaceDataList(VertexSurfaceData* head) { records_ = head; }
    /// The record for the surface of the face of an edge that starts here, made on demand; null without a surface.
    VertexSurfaceData* vertexSurfaceData(const Edge* edge);
    void deleteVertexSurfaceData();
    /// To be called when the geometry around the vertex has changed.
    void modified() { deleteVertexSurfaceData(); }

    /// Moves the point and maps the smooth normals as vectors, without normalising them.
    void transform(const Transf3d& transform);
    void print(std::FILE* file) const;
    void save(SaveRestoreCallback* callback) const;
    void restore(SaveRestoreCallback* callback, int version);

    IntPoint3d intPoint = IntPoint3d::kNull;  ///< the image in the last hidden-line display
    mutable WorkSlot index;
    mutable WorkSlot scratch;

private:
    Point3d point_ = Point3d::kNull;
    VertexSurfaceData* records_ = nullptr;
    Vertex* next_ = nullptr;
};

}  // namespace Trivolex

// Vertices and their smooth normals.
#include "geometry/out_of_memory.h"
#include "model/lists.h"

namespace Trivolex {
namespace {

/// The weighted mean of the normals of the faces around the edge's start that share the surface of its face.
Vector3d meanNormalAtStartOf(const Edge* edge) {
    Darray around;
    getAllConnectedEdgesSharingVertex(edge, around);
    Vector3d sum = Vector3d::kNull;
    for (int i = 0; i < around.length(); ++i) {
        const auto* corner = static_cast<const Edge*>(around[i]);
        // Weighting by the corner's angle keeps the mean independent of how a flat face is
        // divided: one corner of 90 degrees counts as much as two coplanar ones of 45.
        if (corner->surface() == edge->surface()) sum += corner->plane().normal * corner->angleBetweenEdges();
    }
    return sum.normalize();
}

// Lets the constructor below test its argument inside the initializer list, before the edge is
// first dereferenced.
const Edge* checked(const Edge* edge) {
    throwUnless(edge, ePointerIsNull);
    return edge;
}

}  // namespace

// The edge must have a surface, because its type is read here; vertexSurfaceData() returns early
// for an edge without one.
VertexSurfaceData::VertexSurfaceData(const Edge* edge)
    : surface_(checked(edge)->surface()),
      normal_(surface_->type() == Surface::kUnspecified ? meanNormalAtStartOf(edge) : surface_->normal(edge->point())) {
}

Vertex::Vertex(const Point3d& point, Body* body) : point_(point) {
    if (body) body->addVertex(this);
}

Vertex::Vertex(const Vertex& other) : Vertex() { *this = other; }

Vertex& Vertex::operator=(const Vertex& other) {
    if (&other == this) return *this;
    Entity::operator=(other);
    intPoint = other.intPoint;
    index = other.index;
    scratch = other.scratch;
    point_ = other.point_;
    next_ = other.next_;

    deleteVertexSurfaceData();
    VertexSurfaceData* last = nullptr;
    for (const VertexSurfaceData* record : recordsOf(&other)) {
        auto* copy = new VertexSurfaceData(*record);
        // Ends the new list at this copy until another follows, so that it cannot run on into the
        // other vertex's records.
        copy->setNext(nullptr);
        last ? last->setNext(copy) : setVertexSurfaceDataList(copy);
        last = copy;
    }
    return *this;
}

// Looks up the record for the edge's surface and creates it on first request, so edges here with
// the same surface share one. Null if the edge has no surface.
VertexSurfaceData* Vertex::vertexSurfaceData(const Edge* edge) {
    throwUnless(edge, ePointerIsNull);
    const Surface* surface = edge->surface();
    if (!surface) return nullptr;
    for (VertexSurfaceData* record : recordsOf(this))
        if (record->surface() == surface) return record;
    // Linked in only once built, so an exception leaves the list as it was.
    auto* record = new VertexSurfaceData(edge);
    record->setNext(records_);
    return records_ = record;
}

void Vertex::deleteVertexSurfaceData() {
    deleteAll(records_);
    records_ = nullptr;
}

void Vertex::transform(const Transf3d& transform) {
    point_ = transform * point_;
    for (VertexSurfaceData* record : recordsOf(this)) record->transform(transform);
}

Vector3d Edge::vertexNormal() const {
    const Vector3d faceNormal = face_->plane().normal;
    const VertexSurfaceData* record = vertex_->vertexSurfaceData(this);
    if (!record) return faceNormal;
    // The shared record may point against this face: (0,0,1) with face normal (0,0,-1) gives -1,
    // so (0,0,-1) is returned.
    return record->normal() % faceNormal < 0 ? -record->normal() : record->normal();
}

void Body::evaluateVertexSurfaceData() const try {
    // Called only to fill the records; the result is not needed.
    for (const Edge* edge : edgesOf(*this)) edge->vertex()->vertexSurfaceData(edge);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void Body::deleteVertexSurfaceData() const {
    for (Vertex* vertex : verticesOf(*this)) vertex->deleteVertexSurfaceData();
}

}  // namespace Trivolex

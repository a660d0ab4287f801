// The record of each kind of entity.
#include "exchange/native/format.h"
#include "model/traversal.h"

namespace Trivolex {

using namespace native;

namespace {

/// Four bytes that are written as 0 and ignored when read.
using Padding = std::array<char, 4>;

// One byte precedes each normal and a zero byte follows the last, so the record needs no count.
// The reader takes a byte other than 0 as a sign that a normal follows.
enum NormalTag : std::uint8_t { kNoMoreNormals = 0, kNormalFollows = 1 };

// The numbers are the list positions that numberEntities stores before the first record is
// written. A null pointer becomes kNoIndex, which resolveOptional turns back into null on reading.
std::int32_t indexOf(const Vertex* vertex) { return vertex ? vertex->index.number() : kNoIndex; }
std::int32_t indexOf(const Surface* surface) { return surface ? surface->index : kNoIndex; }
std::int32_t indexOf(const Curve* curve) { return curve ? curve->index : kNoIndex; }

}  // namespace

// ---- Topology

void VertexSurfaceData::save(SaveRestoreCallback* callback) const {
    saveFields(callback, normal_, indexOf(surface_), Padding{});
}

// Leaves surface_ holding a file index in the guise of a pointer. It must not be followed until
// BodyReader::readSurfaces has put the real surface in its place.
void VertexSurfaceData::restore(SaveRestoreCallback* callback) {
    std::int32_t surface;
    restoreFields(callback, normal_, surface, Padding{});
    surface_ = heldAsPointer<Surface>(surface);
}

void Vertex::save(SaveRestoreCallback* callback) const {
    saveFields(callback, point_);
    for (const VertexSurfaceData* record : recordsOf(this)) {
        // Nothing can ask for a normal that has no surface, and a reader would refuse the whole file for it.
        if (!record->surface()) continue;
        saveFields(callback, kNormalFollows);
        record->save(callback);
    }
    saveFields(callback, kNoMoreNormals);
}

void Vertex::restore(SaveRestoreCallback* callback, int version) {
    restoreFields(callback, point_);
    // An older record ends with the point. Looking for a tag there would eat the first byte of the
    // next record.
    if (version < kVersionWithNormalsAndAttributes) return;

    VertexSurfaceData* last = nullptr;
    // Starting from the tail keeps the order of the file and the records that the vertex already
    // has.
    for (VertexSurfaceData* record : recordsOf(this)) last = record;
    while (restoreField<NormalTag>(callback) != kNoMoreNormals) {
        auto* record = new VertexSurfaceData;
        // The record is linked before its fields are read, so the vertex already holds it if
        // restore throws.
        last ? last->setNext(record) : setVertexSurfaceDataList(record);
        last = record;
        record->restore(callback);
    }
}

void Edge::save(SaveRestoreCallback* callback) const {
    // The file has no edge count per face, so the last edge of a loop carries kEdgeEndsLoop, and
    // readLoops goes on to the next face after it. In a loop a, b, c only c has next_ equal to the
    // first edge a. The flag is worked out afresh, which also clears a stale one in flags_.
    const bool endsLoop = face_ && next_ == face_->edgeLoop();
    const Flags flags = endsLoop ? flags_ | kEdgeEndsLoop : flags_ & ~kEdgeEndsLoop;
    saveFields(callback, flags, indexOf(vertex_), indexOf(curve_), color_);
}

// readLoops resolves the vertex index at once, as the vertices come earlier in the file. The curve
// index waits in curve_ until readCurves.
void Edge::restore(SaveRestoreCallback* callback) {
    std::int32_t vertex, curve;
    restoreFields(callback, flags_, vertex, curve, color_);
    vertex_ = heldAsPointer<Vertex>(vertex);
    curve_ = heldAsPointer<Curve>(curve);
}

void Face::save(SaveRestoreCallback* callback) const {
    saveFields(callback, flags_, indexOf(surface_), color_, heldIndex(attrib_));
}

void Face::restore(SaveRestoreCallback* callback, int version) {
    // Older records end with the color, and attribute then keeps its 0.
    std::int32_t surface, attribute = 0;
    restoreFields(callback, flags_, surface, color_);
    if (version >= kVersionWithNormalsAndAttributes) restoreFields(callback, attribute);
    surface_ = heldAsPointer<Surface>(surface);
    attrib_ = heldAsPointer<void>(attribute);
}

// ---- Surfaces

void Surface::save(SaveRestoreCallback* callback) const { saveFields(callback, type()); }

void RevolutionSurface::save(SaveRestoreCallback* callback) const {
    Surface::save(callback);
    saveFields(callback, axis_.point, axis_.dir, startDir_);
}

// The type that leads the saved record is not read here: readSurfaces has already taken it to
// choose the class.
void RevolutionSurface::restore(SaveRestoreCallback* callback) {
    restoreFields(callback, axis_.point, axis_.dir, startDir_);
}

void CylinderSurface::save(SaveRestoreCallback* callback) const {
    RevolutionSurface::save(callback);
    saveFields(callback, radius_, approx_, Padding{});
}

void CylinderSurface::restore(SaveRestoreCallback* callback) {
    RevolutionSurface::restore(callback);
    restoreFields(callback, radius_, approx_, Padding{});
}

void ConeSurface::save(SaveRestoreCallback* callback) const {
    RevolutionSurface::save(callback);
    saveFields(callback, radius_, tanAngle_, approx_, Padding{});
}

void ConeSurface::restore(SaveRestoreCallback* callback) {
    RevolutionSurface::restore(callback);
    restoreFields(callback, radius_, tanAngle_, approx_, Padding{});
}

void SphereSurface::save(SaveRestoreCallback* callback) const {
    RevolutionSurface::save(callback);
    saveFields(callback, radius_, approx_, Padding{});
}

void SphereSurface::restore(SaveRestoreCallback* callback) {
    RevolutionSurface::restore(callback);
    restoreFields(callback, radius_, approx_, Padding{});
}

void TorusSurface::save(SaveRestoreCallback* callback) const {
    RevolutionSurface::save(callback);
    saveFields(callback, majorRadius_, minorRadius_, majorApprox_, minorApprox_);
}

void TorusSurface::restore(SaveRestoreCallback* callback) {
    RevolutionSurface::restore(callback);
    restoreFields(callback, majorRadius_, minorRadius_, majorApprox_, minorApprox_);
}

// ---- Curves

void Transf3d::save(SaveRestoreCallback* callback) const {
    // Without a callback nothing is written, and restore likewise leaves the matrix as it is.
    if (callback) saveFields(callback, rows_);
}

void Transf3d::restore(SaveRestoreCallback* callback) {
    if (callback) restoreFields(callback, rows_);
}

void Curve::save(SaveRestoreCallback* callback) const { saveFields(callback, type()); }

void CircleCurve::save(SaveRestoreCallback* callback) const {
    Curve::save(callback);
    transf_.save(callback);
    saveFields(callback, radius_, approx_, Padding{});
}

// As with surfaces, readCurves has consumed the type by now, so the fields start with the
// transform.
void CircleCurve::restore(SaveRestoreCallback* callback) {
    transf_.restore(callback);
    restoreFields(callback, radius_, approx_, Padding{});
}

}  // namespace Trivolex

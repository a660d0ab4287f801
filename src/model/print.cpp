// Listings of entities, for developers.
#include <trivolex/debug.h>

#include <cinttypes>

#include "geometry/platform.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

std::uintptr_t addressOf(const Entity* entity) { return reinterpret_cast<std::uintptr_t>(entity); }

/// The heading of a surface or curve and the indented lines below it.
class ShapeListing {
public:
    // The heading is printed at once, so a temporary with no line() call, as for
    // UnspecifiedSurface, still lists kind and index. Each line() prints immediately and returns
    // the same object, which lives until the end of the statement that chains the calls.
    ShapeListing(std::FILE* file, const char* kind, int index) : file_(file) {
        printTo(file, "%s[%2d]:\n", kind, index);
    }

    // The argument's type picks the overload: double and int have their own, everything else comes
    // here and needs x, y and z. A float or short lands here too, because the template matches it
    // exactly, and fails to compile; convert it first.
    const ShapeListing& line(const char* label, const auto& xyz) const {
        printTo(file_, "%20s%s= %8.3f %8.3f %8.3f\n", "", label, xyz.x, xyz.y, xyz.z);
        return *this;
    }
    const ShapeListing& line(const char* label, double value) const {
        printTo(file_, "%20s%s= %8.3f\n", "", label, value);
        return *this;
    }
    const ShapeListing& line(const char* label, int count) const {
        printTo(file_, "%20s%s= %d\n", "", label, count);
        return *this;
    }

private:
    std::FILE* file_;
};

void printTriple(std::FILE* file, const char* label, const auto& xyz) {
    printTo(file, "%s= %8.3f  %8.3f  %8.3f\n", label, xyz.x, xyz.y, xyz.z);
}

// Numbers run from 1 in list order, so the first face shows as Face[1]. They are written into the
// entities although the body is const, and overwrite what face ids and edge scratch slots held, so
// listing a body disturbs work that still needs those.
void numberEntities(const Body& body) {
    int faces = 0, edges = 0, vertices = 0, surfaces = 0;
    for (const Face* face : facesOf(body)) face->id.setNumber(++faces);
    for (const Edge* edge : edgesOf(body)) edge->scratch.setNumber(++edges);
    for (const Vertex* vertex : verticesOf(body)) vertex->index.setNumber(++vertices);
    for (const Surface* surface : surfacesOf(body)) surface->index = ++surfaces;
}

void printStatistics(const Body& body, std::FILE* file) {
    printTo(file, "Face    count = %3d\n", body.faceCount());
    printTo(file, "Edge    count = %3d\n", body.edgeCount());
    printTo(file, "Vertex  count = %3d\n", body.vertexCount());
    printTo(file, "Surface count = %3d\n\n", body.surfaceCount());

    if (body.interval().isNull()) {
        printTo(file, "Interval.lower  = null\nInterval.upper  = null\n");
    } else {
        printTriple(file, "Interval.lower  ", body.interval().lo);
        printTriple(file, "Interval.upper  ", body.interval().hi);
    }

    double area, volume;
    Point3d centroid, moments, products;
    body.massProperties(area, volume, centroid, moments, products);
    printTo(file, "\nArea          = %8.3f\n", area);
    printTo(file, "Volume        = %8.3f\n", volume);
    printTriple(file, "Centroid      ", centroid);
    printTriple(file, "Moments       ", moments);
    printTriple(file, "Products      ", products);
    printTo(file, "\n");
}

void printAll(auto entities, std::FILE* file) {
    for (const auto* entity : entities) entity->print(file);
    printTo(file, "\n");
}

}  // namespace

// ---- Topology

void Body::print(std::FILE* file) const {
    // Null means standard output only here; the entity printers hand their file on unchanged, and
    // from this method they get the replaced one.
    if (!file) file = stdout;
    // Has to come before the listings, since vertices, surfaces and faces print their own number
    // and a face also names its surface by index.
    numberEntities(*this);
    printTo(file, "\nBody %" PRIxPTR ":%s", addressOf(this), isNegated() ? "  Negative" : "");
    printTo(file, "%s\n\n", isNull() ? "    <The body is null>" : "");
    if (isNull()) return;
    printStatistics(*this, file);
    printAll(verticesOf(*this), file);
    // Skipped without surfaces, as printAll would still add its blank line.
    if (surfaceList()) printAll(surfacesOf(*this), file);
    printAll(facesOf(*this), file);
}

void Face::print(std::FILE* file) const {
    // The number is whatever the id slot holds now. Body::print has just set it, but dbgPrintFace
    // numbers nothing, so there it is what earlier work left behind.
    printTo(file, "Face[%" PRIdPTR "]: %x", id.word(), static_cast<unsigned>(addressOf(this)));
    if (surface_) printTo(file, "  surface=%d", surface_->index);
    printTo(file, "%s\n", isPlanar() ? "" : "  not planar!");
    // The edges come in loop order and each prints only its start point, so the end of one edge is
    // found on the next row, and that of the last on the first.
    for (const Edge* side : loopOf(this)) side->print(file);
}

// Sixteen decimals, against sixteen significant digits in Vertex::print: a coordinate of 1e-20
// shows as zeros here but keeps its digits there.
void Edge::print(std::FILE* file) const {
    printTo(file, "    Edge[this=%" PRIxPTR "]: %22.16f %22.16f %22.16f\n", addressOf(this), point().x, point().y,
            point().z);
}

void Vertex::print(std::FILE* file) const {
    printTo(file, "Vertex[%3d]    = %22.16g  %22.16g  %22.16g\n", index.number(), point_.x, point_.y, point_.z);
}

void VertexSurfaceData::print(std::FILE* file) const { printTriple(file, "VertexSurfaceData ", normal_); }

// ---- Surfaces and curves

void UnspecifiedSurface::print(std::FILE* file) const { ShapeListing(file, "UnspecifiedSurface", index); }

void SphereSurface::print(std::FILE* file) const {
    ShapeListing(file, "SphereSurface", index).line("Center", center()).line("Radius", radius_).line("Approx", approx_);
}

void CylinderSurface::print(std::FILE* file) const {
    ShapeListing(file, "CylinderSurface", index)
        .line("Point  ", axis().point)
        .line("Vector ", axis().dir)
        .line("Radius ", radius_)
        .line("Approx ", approx_);
}

void ConeSurface::print(std::FILE* file) const {
    ShapeListing(file, "ConeSurface", index)
        .line("Origin ", axis().point)
        .line("Vector ", axis().dir)
        .line("Radius ", radius_)
        .line("TanAng ", tanAngle_)
        .line("Approx ", approx_);
}

void TorusSurface::print(std::FILE* file) const {
    ShapeListing(file, "TorusSurface", index)
        .line("Center ", center())
        .line("Vector ", axis().dir)
        .line("MajRad ", majorRadius_)
        .line("MinRad ", minorRadius_)
        .line("MajAppr", majorApprox_)
        .line("MinAppr", minorApprox_);
}

void UnspecifiedCurve::print(std::FILE* file) const { ShapeListing(file, "UnspecifiedCurve", index); }

void CircleCurve::print(std::FILE* file) const {
    ShapeListing(file, "CircleCurve", index)
        .line("Origin", origin())
        .line("Normal", axis().dir)
        .line("Radius", radius_)
        .line("Approx", approx_);
}

// ---- The debug file and the console

void dbgPrintFace(const Face* face) {
    // Does nothing without a debug file or a face, whereas printFace throws on a null face.
    if (dbgFile() && face) face->print(dbgFile());
}

void dbgPrintFaceAsLisp(const Face* face, const wchar_t* path) {
    throwUnless(face, ePointerIsNull);
    const std::vector<Point3d> corners = cornersOf(face);
    dbgPrintPolygonAsLisp(corners.data(), static_cast<int>(corners.size()), true, path);
}

void printEdge(const Edge* edge) {
    throwUnless(edge, ePointerIsNull);
    const Point3d a = edge->point(), b = endPointOf(edge);
    // The address is decimal here, as in printFace and printVertex, but hexadecimal in
    // Edge::print: an edge at 0x1000 appears as 4096 in this line.
    printTo(stdout, " Edge(e=%" PRIuPTR "): %.6f %.6f %.6f    %.6f %.6f %.6f\n", addressOf(edge), a.x, a.y, a.z, b.x,
            b.y, b.z);
}

void printFace(const Face* face) {
    throwUnless(face, ePointerIsNull);
    printTo(stdout, " Face(f=%" PRIuPTR "):\n", addressOf(face));
    if (!face->edgeLoop()) printTo(stdout, "  No edges\n");
    for (const Point3d& p : cornersOf(face)) printTo(stdout, "  %.6f %.6f %.6f\n", p.x, p.y, p.z);
}

void printVertex(const Vertex* vertex) {
    throwUnless(vertex, ePointerIsNull);
    const Point3d& p = vertex->point();
    printTo(stdout, "  Vertex(v=%" PRIuPTR "): %.6f %.6f %.6f\n", addressOf(vertex), p.x, p.y, p.z);
    // One normal for each record; a vertex without records prints just its position.
    for (const VertexSurfaceData* record : recordsOf(vertex)) {
        const Vector3d& n = record->normal();
        printTo(stdout, "%16sNormal = %.6f %.6f %.6f\n", "", n.x, n.y, n.z);
    }
}

}  // namespace Trivolex

/*
 * Turns the first polyline after the start of a DXF file's ENTITIES section into polygon corners
 * with arc data. Searches move the file to the POLYLINE, its header and vertices are read into
 * local values, and these become the arrays that the caller receives with the normal. The readers
 * share nothing but the file position, so each must leave it where the next expects it. Failures
 * are thrown, with the outputs left empty.
 */
#include "exchange/dxf/groups.h"
#include "exchange/number_text.h"
#include "geometry/out_of_memory.h"

#include <trivolex/exchange.h>
#include <trivolex/factories.h>

#include <string>

namespace Trivolex {

using namespace dxf;

namespace {

// ---- Lines. Each of these throws `atEnd` when there is none left.

/// The line in upper case, without its end. Of a very long one only the start is kept.
std::string readDxfString(std::FILE* file, ErrorCode atEnd = eBadDxfFile) {
    constexpr std::size_t kMaxLength = 999;
    std::string line;
    // An int keeps EOF apart from every character. A last line without a line end still counts,
    // but a file already at its end throws, even right after a final line break.
    int c = std::getc(file);
    throwUnless(c != EOF, atEnd);
    // Characters beyond the limit are still consumed, so that the next read starts on a new line.
    for (; c != EOF && c != '\n'; c = std::getc(file))
        if (line.size() < kMaxLength) line += static_cast<char>('a' <= c && c <= 'z' ? c - 'a' + 'A' : c);
    if (line.ends_with('\r')) line.pop_back();
    return line;
}

int readDxfInt(std::FILE* file, ErrorCode atEnd = eBadDxfFile) { return parseInt(readDxfString(file, atEnd)); }

double readDxfDouble(std::FILE* file) { return parseDouble(readDxfString(file)); }

void findDxfGroup(std::FILE* file, int code, std::string_view value, ErrorCode atEnd) {
    for (bool found = false; !found;) {
        // The value is read even when the code does not match; otherwise codes and values would
        // change places from here on.
        const int codeRead = readDxfInt(file, atEnd);
        found = readDxfString(file, atEnd) == value && codeRead == code;
    }
}

// ---- Entities. Each is read up to the code, but not the name, that starts the next.

struct PolylineHeader {
    double elevation = 0;
    Vector3d direction = Vector3d::kNull;
};

struct DxfPolylineVertex {
    Point2d point = Point2d::kNull;
    double bulge = 0;
    int flags = 0;
};

// Flags of 1 pass, 0 is refused as not closed, and 9 (1 + 8) as three-dimensional.
void checkPolylineFlags(int flags) {
    throwUnless(flags & kPolylineClosed, ePolylineMustBeClosed);
    throwUnless(!(flags & (kPolylineIs3d | kPolylineIsMesh | kPolylineIsPolyface)), e3dPolylineOrMeshNotAllowed);
}

PolylineHeader readHeader(std::FILE* file) {
    PolylineHeader header;
    int flags = 0;
    for (int code; (code = readDxfInt(file)) != kStart;) {
        switch (code) {
            case kElevation: header.elevation = readDxfDouble(file); break;
            case kExtrusionDirection: header.direction.x = readDxfDouble(file); break;
            case kExtrusionDirection + kNextAxis: header.direction.y = readDxfDouble(file); break;
            case kExtrusionDirection + 2 * kNextAxis: header.direction.z = readDxfDouble(file); break;
            case kFlags: checkPolylineFlags(flags = readDxfInt(file)); break;
            default: readDxfString(file);
        }
    }
    // Without a flags group the loop has checked nothing, and the initial 0 is refused here.
    checkPolylineFlags(flags);
    return header;
}

DxfPolylineVertex readVertex(std::FILE* file) {
    DxfPolylineVertex vertex;
    for (int code; (code = readDxfInt(file)) != kStart;) {
        switch (code) {
            case kPoint: vertex.point.x = readDxfDouble(file); break;
            case kPoint + kNextAxis: vertex.point.y = readDxfDouble(file); break;
            case kBulge: vertex.bulge = readDxfDouble(file); break;
            case kFlags: vertex.flags = readDxfInt(file); break;
            default: readDxfString(file);
        }
    }
    return vertex;
}

std::vector<DxfPolylineVertex> readVertices(std::FILE* file) {
    std::vector<DxfPolylineVertex> vertices;
    // A name comes first because readHeader, and then each readVertex, stopped just behind the
    // code 0. Entities other than VERTEX are read through and dropped.
    for (std::string name; (name = readDxfString(file)) != "SEQEND";) {
        const DxfPolylineVertex vertex = readVertex(file);
        if (name == "VERTEX" && !(vertex.flags & kVertexControlsSpline)) vertices.push_back(vertex);
    }
    // Two vertices are enough, as arcs between them can enclose an area: two bulges of 1 make a
    // full circle.
    throwUnless(vertices.size() > 1, ePolylineMustBeClosed);
    return vertices;
}

// ---- The polygon

Vector3d unitNormal(const Vector3d& direction) {
    const Plane plane(Point3d::kNull, direction);
    // A null direction, which is also what a header without one leaves, falls back to the z axis.
    return !direction.isNull() && plane.isValid() ? plane.normal : Vector3d::kZDir;
}

std::unique_ptr<Point3d[]> worldPoints(const std::vector<DxfPolylineVertex>& vertices, const Transf3d& frame) {
    auto points = std::make_unique<Point3d[]>(vertices.size());
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        points[k] = frame * Point3d(vertices[k].point);
        // Tested after the transformation, so that a point which only becomes invalid there is
        // refused too.
        throwUnless(points[k].isValid() && isValidReal(vertices[k].bulge), eBadDxfFile);
    }
    return points;
}

// A straight side gets a null entry, so that entry k stays with vertex k. The caller owns both the
// array and the objects in it.
PolygonVertexData** newArcs(const std::vector<DxfPolylineVertex>& vertices, int approx) {
    std::vector<std::unique_ptr<PolygonVertexData>> arcs(vertices.size());
    for (std::size_t k = 0; k < vertices.size(); ++k)
        if (vertices[k].bulge != 0)
            arcs[k] = std::make_unique<PolygonVertexData>(PolygonVertexData::kArcByBulge, vertices[k].bulge, approx);
    // Allocated while arcs still owns the objects; had they been released before, they would leak
    // if this threw.
    auto** data = new PolygonVertexData*[arcs.size()];
    std::ranges::transform(arcs, data, [](auto& arc) { return arc.release(); });
    return data;
}

}  // namespace

void dxfPolylineToAugmentedPolygon(std::FILE* file, int approx, Point3d*& points, PolygonVertexData**& data, int& count,
                                   Vector3d& normal) try {
    points = nullptr;
    data = nullptr;
    count = 0;
    normal = Vector3d::kNull;
    throwUnless(file, eFilePointerIsNull);

    findDxfGroup(file, kStart, "SECTION", eEntitiesSectionNotFoundInDxfFile);
    findDxfGroup(file, kName, "ENTITIES", eEntitiesSectionNotFoundInDxfFile);
    findDxfGroup(file, kStart, "POLYLINE", ePolylineEntityNotFoundInDxfFile);
    const PolylineHeader header = readHeader(file);
    const std::vector<DxfPolylineVertex> vertices = readVertices(file);

    const Vector3d zAxis = unitNormal(header.direction);
    // The elevation is measured along the normal: with no direction given and an elevation of 5,
    // the line starts at (0, 0, 5).
    auto corners = worldPoints(vertices, Transf3d(Line3d(Point3d::kNull + zAxis * header.elevation, zAxis)));
    // The last step that may throw. Until it has succeeded, corners keeps its array, so the caller
    // gets either everything or nothing.
    data = newArcs(vertices, approx);
    points = corners.release();
    count = static_cast<int>(vertices.size());
    normal = zAxis;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

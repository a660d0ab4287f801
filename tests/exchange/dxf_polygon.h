// Input for the DXF reader, and an owner for its results.
#pragma once

#include <trivolex/trivolex.h>

#include <algorithm>
#include <string>

namespace Trivolex {

/// One line for each word.
inline std::string dxfLines(std::string words) {
    std::ranges::replace(words, ' ', '\n');
    return words + '\n';
}

inline std::string dxfPolyline(const std::string& header, const std::string& vertices) {
    return dxfLines("0 SECTION 2 ENTITIES 0 POLYLINE " + header + " " + vertices + " 0 SEQEND 0 ENDSEC 0 EOF");
}

/// From (0, 0) to (2, 2).
inline constexpr char kSquareVertices[] = "0 VERTEX 10 0 20 0 0 VERTEX 10 2 20 0 0 VERTEX 10 2 20 2 0 VERTEX 10 0 20 2";
/// A rectangle from (0.5, -1) to (4.5, 1), with a half circle on each of its short sides.
inline constexpr char kSlotVertices[] =
    "0 VERTEX 10 0.5 20 -1 0 VERTEX 10 4.5 20 -1 42 1.0 0 VERTEX 10 4.5 20 1 0 VERTEX 10 0.5 20 1 42 1.0";

struct DxfPolygon {
    DxfPolygon() = default;
    DxfPolygon(const DxfPolygon&) = delete;
    DxfPolygon& operator=(const DxfPolygon&) = delete;
    ~DxfPolygon() {
        delete[] points;
        if (data) deleteVertexData(data, count, true);
    }

    void read(std::FILE* file, int approx) { dxfPolylineToAugmentedPolygon(file, approx, points, data, count, normal); }
    Body extruded(double height) { return Body::extrusion(points, data, count, normal, normal * height); }

    Point3d* points = nullptr;
    PolygonVertexData** data = nullptr;
    int count = -1;
    Vector3d normal = Vector3d::kXDir;
};

}  // namespace Trivolex

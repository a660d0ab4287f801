// A DXF file is a sequence of groups, each a line with a code and a line with a value.
#pragma once

namespace Trivolex::dxf {

enum GroupCode : int {
    kStart = 0,  ///< of a section or an entity
    kName = 2,
    kLayer = 8,
    kPoint = 10,  ///< the x of an entity's first point; further points have 11, 12 and 13
    kElevation = 30,
    kRadius = 40,
    kBulge = 42,
    kStartAngle = 50,
    kEndAngle = 51,
    kColor = 62,
    kVerticesFollow = 66,
    kFlags = 70,
    kPolyfaceVertexCount = 71,
    kPolyfaceFaceCount = 72,
    kPolyfaceFirstCorner = 71,  ///< in the VERTEX that stands for a face
    kExtrusionDirection = 210,
    kComment = 999,
};

/// From the code of an x to that of its y, and on to its z.
inline constexpr int kNextAxis = 10;

inline constexpr int kPolylineClosed = 1;
inline constexpr int kPolylineIs3d = 8;
inline constexpr int kPolylineIsMesh = 16;
inline constexpr int kPolylineIsPolyface = 64;

inline constexpr int kVertexControlsSpline = 16;
inline constexpr int kVertexOfMesh = 64;
inline constexpr int kVertexOfPolyface = 128;

}  // namespace Trivolex::dxf

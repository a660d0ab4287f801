// The path of a sweep, and the planes and transforms that carry a profile along it.
#pragma once

#include "construction/expansion.h"

namespace Trivolex {

/// A profile lies in the mitre plane of its vertex. The true cross-section there is its shadow along the path.
struct PathVertex {
    Point3d point = Point3d::kNull;
    const Arc* arc = nullptr;  ///< of the segment that leaves the vertex
    double distance = 0;       ///< along the path
    Vector3d mitreNormal = Vector3d::kNull;
    Vector3d sectionNormal = Vector3d::kNull;
    Transf3d forward;    ///< carries the start profile here
    Transf3d backward;   ///< carries a profile from here to the previous vertex
    Transf3d toSection;  ///< from the mitre plane to the cross-section
    Point3d fixedPoint = Point3d::kNull;
    Body profile;
};

/// Every index is taken cyclically. Where a direction is null, eBadPath is thrown.
class SweepPath {
public:
    SweepPath(const AugmentedPolygon& polygon, bool closed);

    int count() const { return static_cast<int>(vertices_.size()); }
    int segmentCount() const { return closed_ ? count() : count() - 1; }
    bool isClosed() const { return closed_; }
    PathVertex& operator[](int i) { return vertices_[wrap(i, count())]; }
    const PathVertex& operator[](int i) const { return vertices_[wrap(i, count())]; }
    PathVertex& last() { return vertices_.back(); }
    void remove(int i) { vertices_.erase(vertices_.begin() + wrap(i, count())); }

    Vector3d chord(int i) const;
    Vector3d incomingTangent(int i) const { return tangent(i - 1, i); }
    Vector3d outgoingTangent(int i) const { return tangent(i, i); }
    Vector3d bisector(int i) const;
    /// Whether the vertex joins two segments of one arc. The first never counts.
    bool isArcInterior(int i) const;
    /// The share of the path's length that lies before the vertex.
    double fractionAt(int i) const { return (*this)[i].distance / length_; }

    /// Fills in the distances, normals and transforms for a start profile with this normal at the first vertex.
    void layFrames(const Vector3d& startNormal);

private:
    Vector3d tangent(int segment, int at) const;
    void layFrame(int i);

    SimplePolygon polygon_;  // owns the arcs
    std::vector<PathVertex> vertices_;
    bool closed_;
    double length_;
};

}  // namespace Trivolex

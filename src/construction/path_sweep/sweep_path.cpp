/*
 * Turns a polygon into path vertices and gives them the transforms that move a profile along the
 * path. The constructor expands the polygon and copies its points and arcs; layFrames then goes
 * from the first vertex to the last, since each frame builds on the one before. The normals come
 * from the tangents of the adjoining segments, and the transforms from the normals.
 */
#include "construction/path_sweep/sweep_path.h"

namespace Trivolex {
namespace {

/// Slides points along the section normal into the plane through the vertex with this normal.
Transf3d slideInto(const PathVertex& vertex, const Vector3d& normal) {
    if (vertex.mitreNormal.isParallel(vertex.sectionNormal)) return Transf3d::kIdentity;
    return Transf3d::projectOn(Plane(vertex.point, normal), vertex.sectionNormal);
}

Transf3d toMitre(const PathVertex& vertex) { return slideInto(vertex, vertex.mitreNormal); }

void setNormals(PathVertex& vertex, const Vector3d& mitre, const Vector3d& section) {
    // Sliding goes along the section normal, so it cannot reach a mitre plane that contains this
    // direction.
    throwUnless(!mitre.isPerpend(section), eBadPath);
    vertex.mitreNormal = mitre;
    vertex.sectionNormal = section;
    vertex.toSection = slideInto(vertex, section);
}

}  // namespace

SweepPath::SweepPath(const AugmentedPolygon& polygon, bool closed)
    : polygon_(expand(polygon, Vector3d::kNull, false)),
      vertices_(polygon_.size()),
      closed_(closed),
      length_(polylineLength(polygon_.points.data(), polygon_.size(), closed)) {
    for (int i = 0; i < count(); ++i) {
        vertices_[i].point = polygon_.points[i];
        vertices_[i].arc = polygon_.edgeArcs[i];
    }
}

Vector3d SweepPath::chord(int i) const {
    const Vector3d vector = (*this)[i + 1].point - (*this)[i].point;
    throwUnless(!vector.isNull(), eBadPath);
    return vector;
}

Vector3d SweepPath::tangent(int segment, int at) const {
    const Vector3d straight = chord(segment).normalize();
    const Arc* arc = (*this)[segment].arc;
    if (!arc || !arc->isCircular()) return straight;
    // The cross product may point against the travel, depending on the arc's normal, so the chord
    // settles the sign.
    const Vector3d curved = (arc->normal() * ((*this)[at].point - arc->centre())).normalize();
    return curved % straight < 0 ? -curved : curved;
}

Vector3d SweepPath::bisector(int i) const {
    const Vector3d direction = (incomingTangent(i) + outgoingTangent(i)).normalize();
    // Opposite tangents cancel out where the path doubles back on itself.
    throwUnless(!direction.isNull(), eBadPath);
    return direction;
}

bool SweepPath::isArcInterior(int i) const {
    const int k = wrap(i, count());
    return 0 < k && k < segmentCount() && vertices_[k].arc && vertices_[k].arc == vertices_[k - 1].arc;
}

void SweepPath::layFrames(const Vector3d& startNormal) {
    PathVertex& first = vertices_.front();
    setNormals(first, closed_ ? bisector(0) : startNormal, startNormal);
    first.forward = toMitre(first);
    for (int i = 1; i < count(); ++i) layFrame(i);
}

void SweepPath::layFrame(int i) {
    PathVertex& vertex = vertices_[i];
    const PathVertex& previous = vertices_[i - 1];
    // Holds for the end of an open path, which has no outgoing segment and is cut square.
    if (i == segmentCount())
        setNormals(vertex, incomingTangent(i), incomingTangent(i));
    else
        setNormals(vertex, bisector(i), isArcInterior(i) ? bisector(i) : outgoingTangent(i));

    const Transf3d step = Transf3d::align(previous.point, previous.sectionNormal, vertex.point, vertex.sectionNormal);
    // Read from the right: start profile to the previous mitre plane, to its cross-section, across
    // the segment, into this mitre plane. For the path (0,0), (10,0), (10,10), vertex 1 has the
    // mitre normal (1,1)/√2, the section normal (0,1) and the distance 10.
    vertex.forward = toMitre(vertex) * step * previous.toSection * previous.forward;
    vertex.backward = toMitre(previous) * step.invert(true) * vertex.toSection;
    vertex.distance = previous.distance + chord(i - 1).length();
}

}  // namespace Trivolex

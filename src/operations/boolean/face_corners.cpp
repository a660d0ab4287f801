#include "operations/boolean/face_corners.h"

#include "operations/boolean/codes.h"

namespace Trivolex {

bool isInSector(const Point3d& p, const Point3d& corner, const Point3d& a, const Point3d& b, const Vector3d& normal) {
    const Vector3d toP = (p - corner).normalize(), toA = (a - corner).normalize(), toB = (b - corner).normalize();
    throwUnless(!toP.isNull() && !toA.isNull() && !toB.isNull(), eNullDirection);
    if (toP.isEqual(toA) || toP.isEqual(toB)) return true;

    const bool isPastB = tripleProduct(normal, toB, toP) > 0;
    const bool isReflex = tripleProduct(normal, toA, toB) > 0;
    return isPastB == isReflex ? isPastB : tripleProduct(normal, toA, toP) <= 0;
}

void FaceCorners::reset(const Face* face) {
    entries_.clear();
    for (Edge* edge : loopOf(face)) add(edge);
}

int FaceCorners::countAt(const Vertex* vertex) const {
    int count = 0;
    for (int at = latestAt(vertex); at != kNone; at = entries_[at].earlier) ++count;
    return count;
}

Edge* FaceCorners::joining(const Vertex* a, const Vertex* b) const {
    for (const auto& [from, to] : {std::pair(a, b), std::pair(b, a)})
        for (int at = latestAt(from); at != kNone; at = entries_[at].earlier)
            if (endOf(entries_[at].edge) == to) return entries_[at].edge;
    return nullptr;
}

/// Where faces meet nearly flush, a new edge may run from a corner along one of its sides and end a few tolerances
/// beyond that side, as where the other face stands a few tolerances off this one's boundary or at a sine the
/// tolerance cannot tell. It then points into no corner at all, by an angle that means nothing, and belongs to the
/// corner of the side whose line its end lies nearest, within the reach.
Edge* FaceCorners::cornerWithSideBeside(const Edge* edge, int latest) const {
    const Point3d& corner = edge->point();
    const Vector3d toEnd = endPointOf(edge) - corner;
    Edge* nearest = nullptr;
    double leastSqrd = sqr(sideReach());
    for (int at = latest; at != kNone; at = entries_[at].earlier) {
        Edge* const out = entries_[at].edge;
        for (const Point3d& far : {endPointOf(out), out->prev()->point()}) {
            const Vector3d along = far - corner;
            if (along % toEnd <= 0) continue;
            const double distSqrd = (along * toEnd).lengthSqrd() / along.lengthSqrd();
            if (distSqrd <= leastSqrd) {
                leastSqrd = distSqrd;
                nearest = out;
            }
        }
    }
    return nearest;
}

/// Where the corners at a vertex overlap, as where an earlier new edge was let into the vertex's only corner although
/// it points out of it, the loop winds round the vertex more than once. The nearest half-edges either side of a new one
/// then bound different corners, and the new one may lie in both: it goes into the corner of the one that leaves
/// clockwise of it, or failing that of the one that arrives counter-clockwise, whichever holds it. The check of the
/// result judges what comes of it.
Edge* FaceCorners::overlappingCornerFor(const Edge* edge, Edge* out, Edge* in) {
    const Vector3d& normal = edge->face()->plane().normal;
    const auto holds = [&](Edge* from) {
        return isInSector(endPointOf(edge), edge->point(), from->prev()->point(), endPointOf(from), normal);
    };
    return holds(out) ? out : holds(in->next()) ? in->next() : nullptr;
}

bool FaceCorners::insertAtVertex(Edge* edge, OffCorner offCorner) {
    const int latest = latestAt(edge->vertex());
    add(edge);
    if (latest == kNone) return false;

    // The corner is bounded by the first half-edge that leaves clockwise of the new one, and by the first that arrives
    // counter-clockwise of it.
    const auto liesBetween = [edge](const Point3d& from, const Point3d& to) {
        return isInSector(endPointOf(edge), edge->point(), to, from, edge->face()->plane().normal);
    };
    Edge* out = entries_[latest].edge;
    Edge* in = out->prev();
    for (int at = entries_[latest].earlier; at != kNone; at = entries_[at].earlier) {
        Edge* const candidate = entries_[at].edge;
        if (liesBetween(endPointOf(candidate), endPointOf(out))) out = candidate;
        if (liesBetween(in->point(), candidate->prev()->point())) in = candidate->prev();
    }
    if (in != out->prev() && offCorner == OffCorner::kTakesSideBeside) {
        if (Edge* const beside = cornerWithSideBeside(edge, latest)) {
            out = beside;
            in = beside->prev();
        } else if (Edge* const overlapping = overlappingCornerFor(edge, out, in)) {
            out = overlapping;
            in = overlapping->prev();
        }
    }
    throwUnless(in == out->prev(), eEdgeInTwoLoops);

    link(edge->prev(), out);
    link(in, edge);
    return true;
}

}  // namespace Trivolex

// A cut that passes just beyond the tolerance from a corner, or from the end of another cut, leaves a side a few
// tolerances long. The sides on either side of it may then come within the tolerance of each other, and the face
// counts as crossing itself. Where one end of such a side lies within the tolerance of every face at the other, the
// two ends are one point and are welded. Else the side is cut off with one of its neighbours, as a thin triangle,
// which leaves both faces sound and moves no point.
#include "geometry/planar.h"
#include "operations/boolean/boolean_algorithm.h"

namespace Trivolex {
namespace {

/// Whether the point lies within gEpsAbs of the line through a and b.
bool isNearLine(Point2d point, Point2d a, Point2d b) {
    const Vector2d along = b - a;
    return sqr(cross(along, point - a)) <= gEpsAbsSqrd * along.lengthSqrd();
}

/// Whether the sides before and after this one touch, as the face's own check sees them, and this one is so short
/// that one of its ends lies on the line of the other's neighbour.
bool isNegligible(const Edge* side) {
    const Edge *before = side->prev(), *after = side->next();
    // Neighbours that share a vertex, as in a triangle or where a loop passes a corner twice, are the check's to judge.
    if (before->vertex() == endOf(after) || before->vertex() == after->vertex()) return false;
    if (side->isBridge() || before->isBridge() || after->isBridge()) return false;
    const PlaneProjection flat(side->face()->plane().normal);
    const Point2d from = flat(before->point()), start = flat(side->point()), end = flat(endPointOf(side)),
                  to = flat(endPointOf(after));
    return doIntersect(from, start, end, to) && (isNearLine(end, from, start) || isNearLine(start, end, to));
}

/// The faces that the start of the half-edge comes to lie in, apart from the two that hold the half-edge.
std::vector<Face*> otherFacesAtStart(const Edge* edge) {
    std::vector<Edge*> around;
    edge->getAllEdgesStartingFromVertex(around);
    std::vector<Face*> faces;
    for (const Edge* outgoing : around)
        if (outgoing != edge && outgoing != edge->partner()->next()) faces.push_back(outgoing->face());
    return faces;
}

/// Whether the end of the half-edge lies within the tolerance of every other face at its start, and in none of them,
/// so that the start can move there.
bool canMoveStartToEnd(const Edge* edge) {
    const Vertex* end = endOf(edge);
    return std::ranges::all_of(otherFacesAtStart(edge), [end](const Face* face) {
        return std::abs(face->plane().dist(end->point())) <= gEpsAbs &&
               !firstOf(loopOf(face), [end](const Edge* side) { return side->vertex() == end; });
    });
}

/// Shrinks the side to one of its ends, where the other one lies on every face of it within the tolerance. Returns
/// whether it did.
bool weldEnds(Edge* side) {
    Edge* const partner = side->partner();
    if (!side->isManifold() || side->face()->edgeCount() < 4 || partner->face()->edgeCount() < 4) return false;
    Edge* shrunk = nullptr;  // to its start
    if (canMoveStartToEnd(partner))
        shrunk = side;
    else if (canMoveStartToEnd(side))
        shrunk = partner;
    if (!shrunk) return false;

    std::vector<Face*> faces = otherFacesAtStart(shrunk->partner());
    faces.push_back(side->face());
    faces.push_back(partner->face());
    shrunk->collapse();
    for (Face* face : faces) face->modified();
    return true;
}

/// Twice the area of the triangle, along the normal.
double doubleArea(const Point3d& a, const Point3d& b, const Point3d& c, const Vector3d& normal) {
    return tripleProduct(b - a, c - a, normal);
}

}  // namespace

void BooleanAlgorithm::cutOffShortSides(Body& result) const {
    bool welded = false;
    for (Face* face : facesOf(result)) {
        if (face->isFlagOn(kFaceSetAside) || !face->isPlanar()) continue;
        while (Edge* side = firstOf(loopOf(face), isNegligible)) {
            if (weldEnds(side)) {
                welded = true;
                continue;
            }
            // Else the triangle of the side and the neighbour that makes the larger one, if it lies inside the face.
            const Vector3d& normal = face->plane().normal;
            const double withBefore = doubleArea(side->prev()->point(), side->point(), endPointOf(side), normal);
            const double withAfter = doubleArea(side->point(), endPointOf(side), endPointOf(side->next()), normal);
            Edge* const first = withBefore > withAfter ? side->prev() : side;
            if (std::max(withBefore, withAfter) <= 2 * gEpsAbsSqrd) break;
            Face* const triangle = face->split(first->next()->next(), first, &result);
            if (callback_) callback_->faceCreatedFrom(face, triangle);
        }
    }
    if (!welded) return;
    result.deleteUnusedVerticesSurfacesCurves();
    result.modified();
}

}  // namespace Trivolex

// A cut that passes just beyond the tolerance from a corner, or from the end of another cut, leaves a side a few
// tolerances long. The sides on either side of it may then come within the tolerance of each other, and the face
// counts as crossing itself. Where one end of such a side lies within the tolerance of every face at the other, the
// two ends are one point and are welded. Else the side is cut off with one of its neighbours, as a thin triangle,
// which leaves both faces sound and moves no point.
#include "geometry/planar.h"
#include "model/surgery.h"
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
    // Where the four corners are not all different, as in a triangle or where the loop turns back or passes a corner
    // twice, the face's check judges by other rules.
    const Vertex *from = before->vertex(), *start = side->vertex(), *end = endOf(side), *to = endOf(after);
    if (from == end || from == to || start == to) return false;
    if (side->isBridge() || before->isBridge() || after->isBridge()) return false;
    const PlaneProjection flat(side->face()->plane().normal);
    const Point2d w = flat(from->point()), p = flat(start->point()), q = flat(end->point()), c = flat(to->point());
    return doIntersect(w, p, q, c) && (isNearLine(q, w, p) || isNearLine(p, q, c));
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

/// Whether the start of the half-edge can move to its end: the end lies within the tolerance of every other face at
/// the start, and in none of them.
bool canMoveStartToEnd(const Edge* edge) {
    const Vertex* end = endOf(edge);
    return std::ranges::all_of(otherFacesAtStart(edge), [end](const Face* face) {
        return std::abs(face->plane().dist(end->point())) <= gEpsAbs &&
               !firstOf(loopOf(face), [end](const Edge* side) { return side->vertex() == end; });
    });
}

/// Whether the face is a triangle whose other two sides, once the side goes, can become one edge between the faces
/// across them.
bool canFold(const Face* face, const Edge* side) {
    if (face->edgeCount() > 3) return true;
    const Edge *a = side->next(), *b = a->next();
    return a->isManifold() && b->isManifold() && !a->isBridge() && !b->isBridge() && faceAcross(a) != faceAcross(b);
}

/// What remains of a triangle whose side has shrunk away: two half-edges between the same two vertices. The faces
/// across them become neighbours, and the face goes.
void fold(Face* face, Body& result, TopologyChangeCallback* callback) {
    closeFold(face->edgeLoop());
    if (callback) callback->entityDeleted(face);
    result.deleteFace(face);
}

/// Shrinks the side to one of its ends, where that lies on the other end's faces. Returns whether it could.
bool weldEnds(Edge* side, Body& result, TopologyChangeCallback* callback) {
    Edge* const partner = side->partner();
    if (!side->isManifold() || !canFold(side->face(), side) || !canFold(partner->face(), partner)) return false;
    Edge* shrunk = nullptr;  // to its start
    if (canMoveStartToEnd(partner))
        shrunk = side;
    else if (canMoveStartToEnd(side))
        shrunk = partner;
    if (!shrunk) return false;

    std::vector<Face*> faces = otherFacesAtStart(shrunk->partner());
    Face* const holders[] = {side->face(), partner->face()};
    shrunk->collapse();
    for (Face* face : faces) face->modified();
    for (Face* face : holders) {
        face->modified();
        if (face->edgeCount() == 2) fold(face, result, callback);
    }
    return true;
}

/// Twice the area of the triangle of the half-edge and the next one, along the face's normal, if the rest of the face
/// stays apart from the faces across the two: each of those lies farther than the tolerance from the corner of the
/// triangle that it lacks. Else 0.
double areaToCutOff(const Edge* first) {
    const Edge* second = first->next();
    const Point3d &a = first->point(), &b = second->point(), &c = endPointOf(second);
    if (std::abs(faceAcross(first)->plane().dist(c)) <= gEpsAbs ||
        std::abs(faceAcross(second)->plane().dist(a)) <= gEpsAbs)
        return 0;
    return tripleProduct(b - a, c - a, first->face()->plane().normal);
}

/// Cuts the side off with one of its neighbours, as a triangle, and returns the triangle, or null.
Face* cutOff(Edge* side, Body& result) {
    const double withBefore = areaToCutOff(side->prev()), withAfter = areaToCutOff(side);
    if (std::max(withBefore, withAfter) <= 2 * gEpsAbsSqrd) return nullptr;
    Edge* const first = withBefore > withAfter ? side->prev() : side;
    return first->face()->split(first->next()->next(), first, &result);
}

}  // namespace

void BooleanAlgorithm::cutOffShortSides(Body& result) const {
    bool welded = false;
    for (Face* face : facesOf(result)) {
        if (face->isFlagOn(kFaceSetAside) || !face->isPlanar()) continue;
        while (Edge* side = firstOf(loopOf(face), isNegligible)) {
            if (weldEnds(side, result, callback_)) {
                welded = true;
            } else if (Face* triangle = cutOff(side, result)) {
                if (callback_) callback_->faceCreatedFrom(face, triangle);
            } else {
                break;
            }
        }
    }
    if (!welded) return;
    result.deleteUnusedVerticesSurfacesCurves();
    result.modified();
}

}  // namespace Trivolex

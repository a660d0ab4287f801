// Settling the vertices of one operand onto the features of the other that lie within twice the tolerance, so that
// a Boolean that failed on near contact can be tried once more on exact contact.
#include "operations/boolean/fallback.h"
#include "operations/boolean/overlapping_faces.h"
#include "operations/line_against_face.h"

namespace Trivolex {
namespace {

constexpr double kReach = 2;  // in gEpsAbs

/// Where a vertex goes. A vertex of the other operand beats an edge, and an edge beats a face; among equals, the
/// nearest wins.
struct Target {
    enum Kind { kVertex, kEdge, kFace, kNone };
    Kind kind = kNone;
    double distanceSqrd = kMaxReal;
    Point3d point;

    void offer(Kind candidate, const Point3d& at, double atDistanceSqrd) {
        if (std::tie(candidate, atDistanceSqrd) < std::tie(kind, distanceSqrd)) *this = {candidate, atDistanceSqrd, at};
    }
};

Point3d nearestOnSide(const Edge* side, const Point3d& point) {
    const Vector3d along = side->vector();
    const double t = std::clamp((point - side->point()) % along / along.lengthSqrd(), 0.0, 1.0);
    return side->point() + along * t;
}

/// Offers the vertex each feature of the face that lies within reach.
void offerFeatures(const Face* face, const Point3d& point, Target& target) {
    const double reachSqrd = sqr(kReach * gEpsAbs);
    for (const Edge* side : loopOf(face)) {
        if (const double distanceSqrd = point.distSqrd(side->point()); distanceSqrd <= reachSqrd)
            target.offer(Target::kVertex, side->point(), distanceSqrd);
        // A bridge or a seam between coplanar faces is no feature of the solid.
        if (side->isBridge() || side->vector().lengthSqrd() == 0) continue;
        const Point3d onSide = nearestOnSide(side, point);
        if (const double distanceSqrd = point.distSqrd(onSide); distanceSqrd <= reachSqrd)
            target.offer(Target::kEdge, onSide, distanceSqrd);
    }
    if (target.kind < Target::kFace || !face->plane().isValid()) return;
    const double height = face->plane().dist(point);
    if (std::abs(height) > kReach * gEpsAbs) return;
    const Point3d onPlane = face->plane().project(point);
    if (startsOnBoundary(classifyPointAgainstFace(onPlane, face))) target.offer(Target::kFace, onPlane, sqr(height));
}

std::vector<Face*> facesMeeting(const Body& body, const Interval3d& box) {
    std::vector<Face*> faces;
    for (Face* face : facesOf(body))
        if (face->edgeLoop() && face->interval() & box) faces.push_back(face);
    return faces;
}

/// Returns whether any vertex of `mover` moved.
bool settleOnto(Body& mover, const Body& fixed) {
    std::vector<Vertex*> vertices = snapshot(verticesOf(mover));
    for (int i = 0; i < std::ssize(vertices); ++i) vertices[i]->index.setNumber(i);
    std::vector<Target> targets(vertices.size());

    // Face boxes carry a margin of 10 gEpsAbs, so every feature within reach of a corner turns up in some pair.
    const std::vector<Face*> moving = facesMeeting(mover, fixed.interval()),
                             still = facesMeeting(fixed, mover.interval());
    anyOverlappingPair(sortByKey(moving), sortByKey(still), [&](const FacePair& pair) {
        const Interval3d& reach = pair[1]->interval();
        for (const Edge* corner : loopOf(pair[0]))
            if (reach & corner->point())
                offerFeatures(pair[1], corner->point(), targets[corner->vertex()->index.number()]);
        return false;
    });

    std::vector<Vertex*> moved;
    std::vector<Point3d> points;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (targets[i].kind == Target::kNone || targets[i].point.distSqrd(vertices[i]->point()) == 0) continue;
        moved.push_back(vertices[i]);
        points.push_back(targets[i].point);
    }
    mover.changeVertexCoordinates(moved.data(), points.data(), static_cast<int>(moved.size()), true);
    return !moved.empty();
}

}  // namespace

bool settleOperands(Body& a, Body& b) {
    const bool movedA = settleOnto(a, b), movedB = settleOnto(b, a);
    const bool moved = movedA || movedB;
    return moved && a.isValid(1) && b.isValid(1);
}

}  // namespace Trivolex

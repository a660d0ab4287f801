// The convex hull by gift wrapping: a plane turns about an edge that has only one face so far, until it rests on the
// points. All that it then touches make the next face.
#include "construction/hull_polygon.h"
#include "geometry/box_tree.h"
#include "geometry/out_of_memory.h"
#include "geometry/planar.h"
#include "geometry/skew_order.h"
#include "model/edge_index.h"
#include "model/surgery.h"

#include <array>
#include <functional>
#include <optional>

namespace Trivolex {
namespace {

/// Of points that coincide the first along the skew axis is kept. They come in the order of the hull's vertex list.
std::vector<Point3d> distinctPoints(std::span<const Point3d> points) {
    std::vector<Point3d> distinct;
    SkewOrder<Point3d>(points, std::identity()).weld([&](const auto& entry, const auto* survivor) {
        if (!survivor) distinct.push_back(entry.point);
    });
    std::ranges::reverse(distinct);
    return distinct;
}

// Each vertex of the hull holds the number of its point in its index slot.
int pointOf(const Vertex* vertex) { return vertex->index.number(); }
void givePoint(const Vertex* vertex, int point) { vertex->index.setNumber(point); }

class Cloud {
public:
    explicit Cloud(std::vector<Point3d> points)
        : points_(std::move(points)), tree_(points_, std::identity()), isBarred_(points_.size()) {}

    std::span<const Point3d> points() const { return points_; }
    const Point3d& operator[](int i) const { return points_[i]; }
    int size() const { return static_cast<int>(points_.size()); }
    /// A barred point must still be held, but is no corner.
    bool isBarred(int i) const { return isBarred_[i]; }
    void bar(int i) { isBarred_[i] = true; }
    int leftmost() const {
        int best = -1;
        for (int i = 0; i < size(); ++i)
            if (!isBarred(i) && (best < 0 || points_[i].x < points_[best].x)) best = i;
        return best;
    }

    /// Offers `found` the points that are at least so high above the plane, until it returns true. It may turn the
    /// plane.
    bool anyAbove(const Plane& plane, double height, auto found) const {
        return tree_.anyReached(
            [&](const Interval3d& box) { return plane.dist(box.upperInDirection(plane.normal)) >= height; }, found);
    }
    bool anyAbove(const Plane& plane, double height) const {
        return anyAbove(plane, height, [](int) { return true; });
    }

private:
    std::vector<Point3d> points_;
    BoxTree<Interval3d> tree_;
    std::vector<bool> isBarred_;
};

/// A half-plane that touches the cloud from outside, and the line about which it is to turn.
struct Hinge {
    /// As seen along the line: x runs into the half-plane and y out of the cloud.
    Vector2d bearingOf(const Point3d& point) const { return {(point - origin) % inward, (point - origin) % outward}; }
    /// Points on the line and on the half-plane itself do not stop the turn.
    bool canMeet(Vector2d bearing) const {
        return bearing.lengthRect() > tolerance && !(bearing.x > 0 && bearing.y >= -tolerance);
    }

    Point3d origin;
    Vector3d outward, inward;
    double tolerance;
};

/// The point that makes the widest angle with the half-plane, the first of them on a tie.
std::optional<int> pivot(const Cloud& cloud, const Hinge& hinge) {
    std::optional<int> best;
    Vector2d bestBearing = Vector2d::kNull;
    Plane reached;  // only what is above it can do better; while it is null, that is every point
    cloud.anyAbove(reached, -hinge.tolerance, [&](int i) {
        const Vector2d bearing = hinge.bearingOf(cloud[i]);
        const double lag = cross(bestBearing, bearing);
        if (!cloud.isBarred(i) && hinge.canMeet(bearing) && (!best || lag < 0 || (lag == 0 && i < *best))) {
            best = i;
            bestBearing = bearing;
            reached = Plane(hinge.origin, hinge.inward * bearing.y - hinge.outward * bearing.x);
        }
        return false;
    });
    return best;
}

/// One attempt at the hull. Points within the tolerance of a plane go into one face, and where several planes nearly
/// coincide such faces may not fit together. So each is checked as it is added, and every step says whether it worked.
class Wrapping {
public:
    Wrapping(const Cloud& cloud, double tolerance) : cloud_(cloud), tolerance_(tolerance), vertices_(cloud.size()) {}

    bool run() {
        if (!addFirstFace()) return false;
        for (std::size_t i = 0; i < faces_.size(); ++i)
            for (const Edge* edge : loopOf(faces_[i]))
                if (isFree(edge) && !addFaceAcross(edge)) return false;
        const bool isSphere = body_.vertexCount() - body_.edgeCount() / 2 + body_.faceCount() == 2;
        return isSphere && body_.volume() > gEpsAbs * gEpsAbsSqrd;
    }

    Body result() {
        body_.setVertexList(nullptr);
        for (int i = cloud_.size() - 1; i >= 0; --i)
            if (vertices_[i]) body_.addVertex(vertices_[i]);
        body_.setFaceFlags(kOn, kFaceConvex);
        return body_;
    }

private:
    /// A vertical plane through the leftmost point turns until it holds a second one, and then about those two.
    bool addFirstFace() {
        const auto points = cloud_.points();
        const int a = cloud_.leftmost();
        const std::optional<int> b = pivot(cloud_, {points[a], -Vector3d::kXDir, Vector3d::kYDir, tolerance_});
        if (!b) return false;
        const Vector3d along = points[*b] - points[a], outward = (along * Vector3d::kZDir).normalize();
        const std::optional<int> c = pivot(cloud_, {points[a], outward, (outward * along).normalize(), tolerance_});
        return c && addFaceThrough({*b, a, *c}, [](int) { return true; });
    }

    bool addFaceAcross(const Edge* edge) {
        const Vector3d outward = edge->plane().normal;
        const Vector3d along = edge->unitVector(), inward = (outward * along).normalize();
        const Hinge hinge{edge->point(), along * inward, inward, tolerance_};
        const std::optional<int> c = pivot(cloud_, hinge);
        const auto isBeyond = [&](int i) { return hinge.canMeet(hinge.bearingOf(cloud_[i])); };
        return c && addFaceThrough({pointOf(endOf(edge)), pointOf(edge->vertex()), *c}, isBeyond) && !isFree(edge);
    }

    /// The face in the plane of a triangle, which takes in the accepted points of that plane.
    bool addFaceThrough(const std::array<int, 3>& triangle, auto accept) {
        const Plane plane(cloud_[triangle[0]], cloud_[triangle[1]], cloud_[triangle[2]]);
        if (!plane.isValid()) return false;
        std::vector<int> corners(triangle.begin(), triangle.end());
        cloud_.anyAbove(plane, -tolerance_, [&](int i) {
            if (std::ranges::count(triangle, i) == 0 && !cloud_.isBarred(i) && accept(i)) corners.push_back(i);
            return false;
        });
        if (corners.size() > 3) corners = convexOutline(cloud_.points(), std::move(corners), plane.normal, tolerance_);

        Face* face = faces_.emplace_back(new Face(&body_));
        LoopBuilder loop(face, LoopHead::kLatest);
        // Each half-edge is allocated before its vertex: some later choices between equals follow addresses.
        for (int corner : corners) loop.add(nullptr)->setVertex(vertexAt(corner));
        return isSound(face) && partnerEdges(face);
    }

    Vertex* vertexAt(int point) {
        if (!vertices_[point]) {
            vertices_[point] = new Vertex(cloud_[point], &body_);
            givePoint(vertices_[point], point);
        }
        return vertices_[point];
    }

    /// By the model's own tolerance, however fine that of this attempt is. Nothing may lie above the face, and
    /// something must lie below.
    bool isSound(const Face* face) const {
        return face->area() > gEpsAbsSqrd && !face->isSelfIntersecting() && !cloud_.anyAbove(face->plane(), gEpsAbs) &&
               cloud_.anyAbove(-face->plane(), gEpsAbs);
    }

    /// An edge that is there already means that two faces overlap.
    bool partnerEdges(const Face* face) {
        for (Edge* edge : loopOf(face)) {
            if (edges_.add(edge)) return false;
            edge->addPartner(edges_.findOpposite(edge));
            const bool foldsBack = faceAcross(edge)->plane().normal % face->plane().normal <= gEpsNorSqrd - 1;
            if (foldsBack) return false;
        }
        return true;
    }

    const Cloud& cloud_;
    double tolerance_;
    Body body_;
    std::vector<Vertex*> vertices_;  // for each point; null while no face uses it
    std::vector<Face*> faces_;       // in the order in which they were made
    EdgeIndex edges_;
};

/// Tries ever finer tolerances. Empty if none works; else each vertex has the number of its point.
Body wrap(const Cloud& cloud) {
    constexpr double kFinestTolerance = 1e-12, kRefinement = 10;
    for (double tolerance = gEpsAbs;; tolerance /= kRefinement) {
        Wrapping wrapping(cloud, tolerance);
        if (wrapping.run()) return wrapping.result();
        if (tolerance <= 2 * kFinestTolerance) return {};
    }
}

/// A finer tolerance keeps corners that by the model's own lie on the way between their neighbours, and the hull then
/// touches itself there. Bars these, but not their neighbours, and returns whether there were any.
bool barStraightCorners(const Body& hull, Cloud& cloud) {
    const auto isBarred = [&](const Edge* edge) { return cloud.isBarred(pointOf(edge->vertex())); };
    bool found = false;
    for (const Edge* edge : edgesOf(hull)) {
        if (isBarred(edge->prev()) || isBarred(edge->next())) continue;
        if (!isStraightCorner(edge->prev()->point(), edge->point(), endPointOf(edge), gEpsAbs)) continue;
        cloud.bar(pointOf(edge->vertex()));
        found = true;
    }
    return found;
}

}  // namespace

Body Body::convexHull(const Point3d* points, int count) try {
    throwUnless(points && count >= 4 && std::all_of(points, points + count, std::mem_fn(&Point3d::isValid)),
                eAtLeast4NonCoplanarPointsRequired);
    Cloud cloud(distinctPoints({points, points + count}));
    Body hull = wrap(cloud);
    throwUnless(!hull.isNull(), eAtLeast4NonCoplanarPointsRequired);
    while (barStraightCorners(hull, cloud)) {
        Body plainer = wrap(cloud);
        if (plainer.isNull()) break;
        hull = plainer;
    }
    return hull;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

Body Body::convexHull() const {
    std::vector<Point3d> points;
    for (const Vertex* vertex : verticesOf(*this)) points.push_back(vertex->point());
    return convexHull(points.data(), static_cast<int>(points.size()));
}

}  // namespace Trivolex

#include "display/hidden_lines/integer_image.h"

#include "geometry/planar.h"

namespace Trivolex {
namespace {

/// Maps one axis of the projected scene onto the integer range.
class AxisScale {
public:
    AxisScale(const Interval3d& scene, int axis) : lowest_(scene.lo[axis]) {
        // The depth of a sheet seen face-on is rounding noise, which must not be stretched over the range.
        const double noise = gEpsNor * std::max(scene.lo.length(), scene.hi.length());
        if (scene.length(axis) <= noise) return;
        factor_ = 2.0 * kImageHalfRange / scene.length(axis);
        shift_ = -kImageHalfRange - lowest_ * factor_;
    }

    int imageOf(double coordinate) const {
        return roundToInt(std::clamp<double>(factor_ * coordinate + shift_, -kImageHalfRange, kImageHalfRange));
    }
    double scaleBack() const { return factor_ == 0 ? 0 : 1 / factor_; }
    double offsetBack() const { return factor_ == 0 ? lowest_ : -shift_ / factor_; }

private:
    double lowest_;
    double factor_ = 0, shift_ = 0;
};

bool liesBehindEye(const Point3d& p, const Transf3d& view) {
    return p % Vector3d(view(3, 0), view(3, 1), view(3, 2)) + view(3, 3) < 0;
}

/// A scene that reaches past the eye has no image: the edges that cross the eye's plane run through infinity.
std::vector<Point3d> viewPointsOf(const Body& first, const Transf3d& view) {
    std::vector<Point3d> points;
    std::size_t behind = 0;
    for (const Body* body : chainFrom(first))
        for (const Vertex* vertex : verticesOf(*body)) {
            points.push_back(view.project(vertex->point()));
            throwUnless(!Transf3d::isError, eViewPointLiesInsideScene);
            behind += liesBehindEye(vertex->point(), view);
        }
    throwUnless(behind == 0 || behind == points.size(), eViewPointLiesInsideScene);
    return points;
}

}  // namespace

std::optional<HideIntegerTransform> projectVertices(const Body& first, const Transf3d& view) {
    const std::vector<Point3d> points = viewPointsOf(first, view);
    if (points.empty()) return {};

    Interval3d scene;
    for (const Point3d& point : points) {
        throwUnless(point.isValid(), eBadBodyGeometry);
        scene += point;
    }

    const AxisScale x(scene, 0), y(scene, 1), z(scene, 2);
    auto point = points.begin();
    for (const Body* body : chainFrom(first))
        for (Vertex* vertex : verticesOf(*body)) {
            vertex->intPoint = {x.imageOf(point->x), y.imageOf(point->y), z.imageOf(point->z)};
            ++point;
        }
    return HideIntegerTransform{x.scaleBack(),  x.offsetBack(), y.scaleBack(),
                                y.offsetBack(), z.scaleBack(),  z.offsetBack()};
}

void evaluateFacing(Face* face) {
    face->deleteProjInterval();
    if (!face->edgeLoop()) return;

    const IntPoint3d origin = face->edgeLoop()->vertex()->intPoint;
    IntInterval3d box;
    Vector2d previous = Vector2d::kNull;
    double twiceArea = 0;
    for (const Edge* edge : loopOf(face)) {
        const IntPoint3d& corner = edge->vertex()->intPoint;
        const Vector2d offset(corner.x - origin.x, corner.y - origin.y);
        twiceArea += cross(previous, offset);
        previous = offset;
        box += corner;
    }

    // Rounding alone gives this much area to a face that is seen edge-on.
    const double sliver = 3.0 * box.length(0) + 3.0 * box.length(1) + 10;
    if (twiceArea <= sliver) return;
    face->setFlagOn(kFaceFacesViewer);
    face->setProjInterval(box);
}

}  // namespace Trivolex

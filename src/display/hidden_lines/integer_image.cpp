#include "display/hidden_lines/integer_image.h"

#include "geometry/planar.h"

#include <limits>

namespace Trivolex {
namespace {

/// Maps one axis of the projected scene onto the integer range.
class AxisScale {
public:
    /// Points that lie no farther apart than rounding can move them coincide: the depth of a sheet seen face-on is such
    /// noise, which must not be stretched over the range.
    AxisScale(const Interval3d& scene, double rounding, int axis) : lowest_(scene.lo[axis]) {
        if (scene.length(axis) <= 2 * rounding) return;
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

struct ViewedVertex {
    Vertex* vertex;
    Point3d point;
};

/// How far rounding may have moved each coordinate of the projected point: some units in the last place of the largest
/// terms that went into it, the model point having come out of such arithmetic as well.
Vector3d roundingOf(const Point3d& model, const Point3d& projected, const Transf3d& view) {
    constexpr double kUnits = 64 * std::numeric_limits<double>::epsilon();
    const auto terms = [&](int row) {
        return std::abs(view(row, 0) * model.x) + std::abs(view(row, 1) * model.y) + std::abs(view(row, 2) * model.z) +
               std::abs(view(row, 3));
    };
    // In perspective, an error in the weight moves each coordinate in proportion to it.
    const bool isPerspective = view.isPerspective();
    const double weight =
        isPerspective ? std::abs(view(3, 0) * model.x + view(3, 1) * model.y + view(3, 2) * model.z + view(3, 3)) : 1;
    Vector3d rounding = Vector3d::kNull;
    for (int axis = 0; axis < 3; ++axis)
        rounding[axis] = kUnits * (terms(axis) + (isPerspective ? std::abs(projected[axis]) * terms(3) : 0)) / weight;
    return rounding;
}

/// A scene that reaches past the eye has no image: the edges that cross the eye's plane run through infinity.
std::vector<ViewedVertex> viewedVerticesOf(const Body& first, const Transf3d& view) {
    std::vector<ViewedVertex> viewed;
    std::size_t behind = 0;
    for (const Body* body : chainFrom(first))
        for (Vertex* vertex : verticesOf(*body)) {
            viewed.push_back({vertex, view.project(vertex->point())});
            throwUnless(!Transf3d::isError, eViewPointLiesInsideScene);
            behind += liesBehindEye(vertex->point(), view);
        }
    throwUnless(behind == 0 || behind == viewed.size(), eViewPointLiesInsideScene);
    return viewed;
}

}  // namespace

std::optional<HideIntegerTransform> projectVertices(const Body& first, const Transf3d& view) {
    const std::vector<ViewedVertex> viewed = viewedVerticesOf(first, view);
    if (viewed.empty()) return {};

    Interval3d scene;
    Vector3d rounding = Vector3d::kNull;
    for (const auto& [vertex, point] : viewed) {
        throwUnless(point.isValid(), eBadBodyGeometry);
        scene += point;
        const Vector3d own = roundingOf(vertex->point(), point, view);
        for (int axis = 0; axis < 3; ++axis) rounding[axis] = std::max(rounding[axis], own[axis]);
    }

    const AxisScale x(scene, rounding.x, 0), y(scene, rounding.y, 1), z(scene, rounding.z, 2);
    for (const auto& [vertex, point] : viewed) {
        vertex->intPoint = {x.imageOf(point.x), y.imageOf(point.y), z.imageOf(point.z)};
        vertex->setFlagOff(kVertexDisplayed);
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

#include "display/hidden_lines/arc_fitting.h"
#include "model/flag_bits.h"

namespace Trivolex {
namespace {

/// The circle that the edge approximates on a marked face, with its centre in view coordinates; else the null circle.
Circle3d edgeCircleInView(const Edge* edge, const Transf3d& view) {
    const Edge* const flatSide = edge->surface() ? edge->partner() : edge;
    if (flatSide->face()->isFlagOff(kFaceParallelToView)) return {};
    Circle3d circle = flatSide->circle();
    circle.axis.point = view.project(circle.axis.point);
    return circle;
}

/// The circles on which the pieces of a chain lie. Indices count cyclically.
class ChainCircles {
public:
    ChainCircles(const Chain& chain, const DisplayTarget& target) : chain_(chain), target_(target) {
        circles_.reserve(chain.points.size());
        for (std::size_t i = 0; i < chain.points.size(); ++i) circles_.push_back(circleOfPiece(i));
    }

    bool hasCircle(std::size_t i) const { return circleAt(i).radius != 0; }
    Point3d pointAt(std::size_t i) const {
        return target_.viewPointOf(*chain_.points[i % chain_.points.size()].vertex);
    }

    /// The pieces that do not lie on the circle of the one before them.
    std::vector<std::size_t> runStarts() const {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < circles_.size(); ++i)
            if (!shareCircle(i + circles_.size() - 1, i)) starts.push_back(i);
        return starts;
    }

    /// The mean of the circles of the pieces from one point to another.
    FittedArc circleOfRun(std::size_t from, std::size_t to) const {
        FittedArc sum{Point3d::kNull};
        for (std::size_t i = from; i < to; ++i) {
            sum.centre += circleAt(i).axis.point;
            sum.radius += circleAt(i).radius;
        }
        const auto count = static_cast<double>(to - from);
        return {sum.centre / count, sum.radius / count};
    }

    double bulgeOfRun(std::size_t from, std::size_t to) const {
        if (!hasCircle(from)) return 0;
        const Point3d middle = (pointAt((from + to) / 2) + pointAt((from + to + 1) / 2)) / 2;
        return arcToBulge(pointAt(from).toPoint2d(), pointAt(to).toPoint2d(), middle.toPoint2d(),
                          circleOfRun(from, to).centre.toPoint2d());
    }

    FittedArc arcOfRun(std::size_t from, std::size_t to) const {
        const Point3d centre = circleOfRun(from, to).centre;
        Vector3d start = pointAt(from) - centre, end = pointAt(to) - centre;
        if (bulgeOfRun(from, to) < 0) std::swap(start, end);
        return {centre, (start.length() + end.length()) / 2, Vector2d::kXDir.angle(start.toVector2d()),
                Vector2d::kXDir.angle(end.toVector2d())};
    }

private:
    /// A facet that was cut short no longer ends on its circle, and stays straight.
    Circle3d circleOfPiece(std::size_t i) const {
        const Edge* const edge = chain_.points[i].edge;
        const Circle3d circle = edge ? edgeCircleInView(edge, target_.view) : Circle3d();
        const auto reaches = [&](std::size_t end) {
            return std::abs(pointAt(end).dist(circle.axis.point) - circle.radius) <= gEpsAbs;
        };
        return circle.radius != 0 && reaches(i) && reaches(i + 1) ? circle : Circle3d();
    }
    const Circle3d& circleAt(std::size_t i) const { return circles_[i % circles_.size()]; }
    bool shareCircle(std::size_t i, std::size_t j) const {
        return hasCircle(i) && hasCircle(j) && std::abs(circleAt(i).radius - circleAt(j).radius) < gEpsAbs &&
               circleAt(i).axis.point.isEqual(circleAt(j).axis.point);
    }

    const Chain& chain_;
    const DisplayTarget& target_;
    std::vector<Circle3d> circles_;
};

}  // namespace

void markFacesParallelToView(const Body& first, const Transf3d& view) {
    const Vector3d towardViewer = view.invert(true) * Vector3d::kZDir;
    for (const Body* body : chainFrom(first))
        for (Face* face : facesOf(*body))
            face->setFlag(kFaceParallelToView, !face->surface() && face->plane().normal.isParallel(towardViewer));
}

std::optional<FittedArc> fitArcs(Chain& chain, const DisplayTarget& target) {
    const ChainCircles circles(chain, target);
    const std::size_t count = chain.points.size();
    std::vector<std::size_t> starts = circles.runStarts();
    if (chain.closed && starts.size() <= 1) return circles.circleOfRun(0, count);
    // The last point of an open chain is a run of its own.
    if (!chain.closed && starts.size() == 2 && circles.hasCircle(0)) return circles.arcOfRun(0, count - 1);

    std::vector<ChainPoint> runs;
    starts.push_back(starts.front() + count);
    for (std::size_t run = 0; run + 1 < starts.size(); ++run) {
        runs.push_back(chain.points[starts[run]]);
        runs.back().bulge = circles.bulgeOfRun(starts[run], starts[run + 1]);
    }
    chain.points = std::move(runs);
    return {};
}

}  // namespace Trivolex

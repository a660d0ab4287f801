#include "construction/hull_polygon.h"

#include "geometry/planar.h"

#include <algorithm>

namespace Trivolex {
namespace {

/// Follows the points like a taut string: a point for which isSlack(before, point, after) holds is let go. The last
/// point is left out of the result, for it begins the next stretch.
std::vector<int> tautPath(auto first, auto last, auto isSlack) {
    std::vector<int> path;
    for (; first != last; ++first) {
        while (path.size() >= 2 && isSlack(path[path.size() - 2], path.back(), *first)) path.pop_back();
        path.push_back(*first);
    }
    path.pop_back();
    return path;
}

/// The lower and the upper chain, without any tolerance: that would upset the order on a side parallel to an axis.
std::vector<int> exactOutline(std::vector<int> chosen, auto imageOf) {
    std::ranges::sort(chosen, {}, [&](int i) { return std::pair(imageOf(i).x, imageOf(i).y); });
    const auto isNoLeftTurn = [&](int a, int b, int c) {
        return cross(imageOf(b) - imageOf(a), imageOf(c) - imageOf(b)) <= 0;
    };
    std::vector<int> outline = tautPath(chosen.begin(), chosen.end(), isNoLeftTurn);
    const std::vector<int> upper = tautPath(chosen.rbegin(), chosen.rend(), isNoLeftTurn);
    outline.insert(outline.end(), upper.begin(), upper.end());
    return outline;
}

/// Measures in space, so that both faces on an edge judge its points alike.
std::vector<int> withoutStraightCorners(std::span<const Point3d> points, std::vector<int> outline, double tolerance) {
    // The point that is farthest from another is a true corner.
    const Point3d& any = points[outline.front()];
    const auto farthest = std::ranges::max_element(outline, {}, [&](int i) { return points[i].distSqrd(any); });
    std::rotate(outline.begin(), farthest, outline.end());
    outline.push_back(outline.front());
    return tautPath(outline.begin(), outline.end(),
                    [&](int a, int b, int c) { return isStraightCorner(points[a], points[b], points[c], tolerance); });
}

}  // namespace

bool isStraightCorner(const Point3d& before, const Point3d& corner, const Point3d& after, double tolerance) {
    const Vector3d in = corner - before, out = after - corner;
    return in % out > 0 && (in * out).lengthSqrd() <= sqr(tolerance) * (in + out).lengthSqrd();
}

std::vector<int> convexOutline(std::span<const Point3d> points, std::vector<int> chosen, const Vector3d& normal,
                               double tolerance) {
    const PlaneProjection project(normal);
    const auto imageOf = [&](int i) { return project(points[i]); };
    std::vector<int> corners = withoutStraightCorners(points, exactOutline(std::move(chosen), imageOf), tolerance);

    const double left = imageOf(std::ranges::min(corners, {}, [&](int i) { return imageOf(i).x; })).x;
    const auto rank = [&](int i) { return std::pair(imageOf(i).x > left + tolerance, imageOf(i).y); };
    std::rotate(corners.begin(), std::ranges::min_element(corners, {}, rank), corners.end());
    return corners;
}

}  // namespace Trivolex

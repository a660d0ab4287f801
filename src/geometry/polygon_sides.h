#pragma once

#include "geometry/box_tree.h"

namespace Trivolex {

/// Whether test(a, b) holds for two sides a < b of a closed polygon that are not neighbours and whose boxes come within
/// 1000 gEpsAbs of each other. Side k runs from corner k to the next.
bool anyNearbySides(std::span<const Point2d> corners, auto test) {
    const int count = static_cast<int>(corners.size());
    const auto boxOf = [&](int side) { return Interval2d(corners[side], corners[(side + 1) % count]); };
    const auto reachOf = [&](int side) {
        Interval2d reach = boxOf(side);
        reach.enlarge(1000 * gEpsAbs);
        return reach;
    };
    const auto holds = [&](int a, int b) { return b >= a + 2 && b - a < count - 1 && test(a, b); };

    constexpr int kWorthATree = 48;
    if (count < kWorthATree) {
        for (int a = 0; a + 2 < count; ++a) {
            const Interval2d reach = reachOf(a);
            for (int b = a + 2; b < count; ++b)
                if ((reach & boxOf(b)) && holds(a, b)) return true;
        }
        return false;
    }

    std::vector<Interval2d> boxes;
    boxes.reserve(corners.size());
    for (int side = 0; side < count; ++side) boxes.push_back(boxOf(side));
    const BoxTree<Interval2d> tree(boxes, std::identity());
    for (int a = 0; a + 2 < count; ++a)
        if (tree.anyOverlapping(reachOf(a), [&](int b) { return holds(a, b); })) return true;
    return false;
}

}  // namespace Trivolex

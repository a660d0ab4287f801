#pragma once

#include "geometry/box_tree.h"

namespace Trivolex {

/// How near two sides' boxes must come for them to be tested against each other.
inline double nearbySidesReach() { return 1000 * gEpsAbs; }

/// Whether test(a, b) holds for two sides a < b whose boxes come within nearbySidesReach() of each other.
bool anyNearbyPair(std::span<const Interval2d> boxes, auto test) {
    const int count = static_cast<int>(boxes.size());
    const auto reachOf = [&](int side) {
        Interval2d reach = boxes[side];
        reach.enlarge(nearbySidesReach());
        return reach;
    };
    constexpr int kWorthATree = 48;
    if (count < kWorthATree) {
        for (int a = 0; a + 1 < count; ++a) {
            const Interval2d reach = reachOf(a);
            for (int b = a + 1; b < count; ++b)
                if ((reach & boxes[b]) && test(a, b)) return true;
        }
        return false;
    }
    const BoxTree<Interval2d> tree(boxes, std::identity());
    for (int a = 0; a + 1 < count; ++a)
        if (tree.anyOverlapping(reachOf(a), [&](int b) { return b > a && test(a, b); })) return true;
    return false;
}

/// Whether test(a, b) holds for two sides a < b of a closed polygon that are not neighbours and whose boxes come within
/// nearbySidesReach() of each other. Side k runs from corner k to the next.
bool anyNearbySides(std::span<const Point2d> corners, auto test) {
    const int count = static_cast<int>(corners.size());
    std::vector<Interval2d> boxes;
    boxes.reserve(corners.size());
    for (int side = 0; side < count; ++side) boxes.emplace_back(corners[side], corners[(side + 1) % count]);
    return anyNearbyPair(boxes, [&](int a, int b) { return b >= a + 2 && b - a < count - 1 && test(a, b); });
}

}  // namespace Trivolex

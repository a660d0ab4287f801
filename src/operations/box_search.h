// Box trees over faces and bodies, for searches whose answer depends on the order of the candidates.
#pragma once

#include "geometry/box_tree.h"

#include <functional>

namespace Trivolex {

BoxTree<Interval3d> treeOfBoxes(const auto& items, auto boxOf) {
    std::vector<Interval3d> boxes;
    boxes.reserve(items.size());
    for (const auto& item : items) boxes.push_back(std::invoke(boxOf, item));
    return BoxTree<Interval3d>(boxes);
}

/// The positions of the boxes that `reaches` accepts, in ascending order.
std::vector<int> positionsReached(const BoxTree<Interval3d>& tree, auto reaches) {
    std::vector<int> positions;
    tree.anyReached(reaches, [&](int position) {
        positions.push_back(position);
        return false;
    });
    std::ranges::sort(positions);
    return positions;
}

inline std::vector<int> positionsAround(const BoxTree<Interval3d>& tree, const Point3d& point) {
    return positionsReached(tree, [&](const Interval3d& box) { return box & point; });
}

}  // namespace Trivolex

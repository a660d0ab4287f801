#pragma once

#include <trivolex/geometry.h>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

namespace Trivolex {

/// A fixed hierarchy over boxes of any 2-D or 3-D interval type, which finds those near a place without visiting all.
/// It names a box by its position in the list it was built from, and reports in no particular order.
template <class Box>
class BoxTree {
public:
    /// Over the box of each thing in a list.
    BoxTree(const auto& things, auto boxOf) {
        items_.reserve(things.size());
        for (const auto& thing : things) items_.push_back({std::invoke(boxOf, thing), static_cast<int>(items_.size())});
        nodes_.reserve(things.size() / 2 + 1);
        build(0, static_cast<int>(items_.size()));
    }

    /// Offers `found` each box that `reaches` accepts, until it returns true. `reaches` must accept every box that
    /// encloses one that it accepts.
    bool anyReached(auto reaches, auto found) const {
        for (int at = 0, end = static_cast<int>(nodes_.size()); at < end;) {
            const Node& node = nodes_[at];
            if (!reaches(node.box)) {
                at = node.afterSubtree;
                continue;
            }
            for (int i = node.firstItem; i < node.lastItem; ++i)
                if (reaches(items_[i].box) && found(items_[i].position)) return true;
            ++at;
        }
        return false;
    }
    bool anyOverlapping(const Box& region, auto found) const {
        return anyReached([&](const Box& box) { return box & region; }, found);
    }
    void forEachOverlapping(const Box& region, auto visit) const {
        anyOverlapping(region, [&](int position) {
            visit(position);
            return false;
        });
    }

    // For searches whose answer depends on the order of the candidates: these give the positions in ascending order.
    std::vector<int> positionsReached(auto reaches) const {
        std::vector<int> positions;
        anyReached(reaches, [&](int position) {
            positions.push_back(position);
            return false;
        });
        std::ranges::sort(positions);
        return positions;
    }
    std::vector<int> positionsOverlapping(const Box& region) const {
        return positionsReached([&](const Box& box) { return box & region; });
    }

private:
    static constexpr int kLeafSize = 8;
    static constexpr int kAxes = requires(Box box) { box.lo.z; }
    ? 3 : 2;

    struct Item {
        Box box;
        int position;
    };
    /// The nodes are stored depth first. Only leaves hold items.
    struct Node {
        Box box;
        int afterSubtree = 0, firstItem = 0, lastItem = 0;
    };

    /// Halves the range at each level, so it never goes deeper than 31.
    void build(int first, int last) {
        const std::size_t self = nodes_.size();
        nodes_.emplace_back();
        if (last - first <= kLeafSize) {
            for (int i = first; i < last; ++i) nodes_[self].box += items_[i].box;
            nodes_[self].firstItem = first;
            nodes_[self].lastItem = last;
        } else {
            const int middle = partition(first, last);
            build(first, middle);
            const std::size_t second = nodes_.size();
            build(middle, last);
            nodes_[self].box = nodes_[self + 1].box + nodes_[second].box;
        }
        nodes_[self].afterSubtree = static_cast<int>(nodes_.size());
    }

    /// Splits the range at its median along the axis on which the boxes' centres spread most.
    int partition(int first, int last) {
        Box centres;
        for (int i = first; i < last; ++i) centres += items_[i].box.mid();
        int axis = 0;
        for (int other = 1; other < kAxes; ++other)
            if (centres.length(other) > centres.length(axis)) axis = other;
        const int middle = first + (last - first) / 2;
        std::ranges::nth_element(items_.begin() + first, items_.begin() + middle, items_.begin() + last, {},
                                 [axis](const Item& item) { return double(item.box.lo[axis]) + item.box.hi[axis]; });
        return middle;
    }

    std::vector<Item> items_;
    std::vector<Node> nodes_;
};

}  // namespace Trivolex

// Finding the pairs of faces that may meet.
#pragma once

#include "geometry/box_tree.h"
#include "model/traversal.h"

#include <array>

namespace Trivolex {

using FacePair = std::array<Face*, 2>;

/// The faces by the low x of their boxes. Those with equal keys keep their order.
inline std::vector<Face*> sortByKey(std::vector<Face*> faces) {
    using Keyed = std::pair<double, Face*>;
    std::vector<Keyed> keyed;
    keyed.reserve(faces.size());
    for (Face* face : faces) keyed.emplace_back(face->interval().lo.x, face);
    std::ranges::stable_sort(keyed, {}, &Keyed::first);
    std::ranges::transform(keyed, faces.begin(), &Keyed::second);
    return faces;
}

/// Offers `decisive` each pair of a first and a second face whose boxes overlap, in the order of the lists, until it
/// returns true. Given one list twice, it offers each face with those after it.
bool anyOverlappingPair(std::span<Face* const> first, std::span<Face* const> second, auto decisive) {
    if (first.empty() || second.empty()) return false;
    const bool isOneList = first.data() == second.data();
    const BoxTree<Interval3d> tree(second, &Face::interval);
    std::vector<int> nearby;
    for (int i = 0; i < std::ssize(first); ++i) {
        nearby.clear();
        tree.forEachOverlapping(first[i]->interval(), [&](int j) {
            if (!isOneList || j > i) nearby.push_back(j);
        });
        std::ranges::sort(nearby);
        for (const int j : nearby)
            if (decisive(FacePair{first[i], second[j]})) return true;
    }
    return false;
}

}  // namespace Trivolex

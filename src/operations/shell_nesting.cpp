#include "operations/shell_nesting.h"

namespace Trivolex {
namespace {

/// `outer` is anything that locates a point as a body does.
bool encloses(auto& outer, const Body& inner) {
    for (const Edge* edge : edgesOf(inner)) {
        const PointInBodyLocation location = outer.contains(testPointOf(edge));
        if (location == kPointInside || location == kPointOutside) return location == kPointInside;
    }
    return false;
}

}  // namespace

bool shellContainsShell(const Body& outer, const Body& inner) {
    return (outer.interval() & inner.interval()) && encloses(outer, inner);
}

ShellNesting::ShellNesting(std::span<const Body> shells)
    : shells_(shells),
      boxes_(treeOfBoxes(shells, [](const Body& shell) { return shell.interval(); })),
      locators_(shells.begin(), shells.end()) {}

std::vector<int> ShellNesting::containersOf(const Body& inner) {
    const Edge* first = *edgesOf(inner).begin();
    if (!first) return {};
    std::vector<int> positions = positionsAround(boxes_, testPointOf(first));
    std::erase_if(positions, [&](int at) { return &shells_[at] == &inner || !encloses(locators_[at], inner); });
    return positions;
}

}  // namespace Trivolex

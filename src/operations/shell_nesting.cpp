#include "operations/shell_nesting.h"

namespace Trivolex {
namespace {

/// Decided by the first edge of `inner` that does not run on `outer`; false if there is none.
bool shellContainsShell(PointLocator& outer, const Body& inner) {
    for (const Edge* edge : edgesOf(inner)) {
        const PointInBodyLocation location = outer.contains(testPointOf(edge));
        if (location == kPointInside || location == kPointOutside) return location == kPointInside;
    }
    return false;
}

}  // namespace

ShellNesting::ShellNesting(std::span<const Body> shells)
    : shells_(shells),
      boxes_(treeOfBoxes(shells, [](const Body& shell) { return shell.interval(); })),
      locators_(shells.begin(), shells.end()) {}

std::vector<int> ShellNesting::containersOf(const Body& inner) {
    const Edge* first = *edgesOf(inner).begin();
    if (!first) return {};
    std::vector<int> positions = positionsAround(boxes_, testPointOf(first));
    std::erase_if(positions,
                  [&](int at) { return &shells_[at] == &inner || !shellContainsShell(locators_[at], inner); });
    return positions;
}

}  // namespace Trivolex

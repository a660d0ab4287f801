/*
 * Boxes narrow the search to shells around one sample point, then a locator for each remaining
 * shell decides; boxes, locators and shells share one numbering.
 */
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
      boxes_(shells, [](const Body& shell) { return shell.interval(); }),
      locators_(shells.begin(), shells.end()) {}

bool ShellNesting::contains(int position, const Body& inner) { return shellContainsShell(locators_[position], inner); }

std::vector<int> ShellNesting::containersOf(const Body& inner) {
    const Edge* first = *edgesOf(inner).begin();
    // A shell without edges offers no point to test, so nothing contains it.
    if (!first) return {};
    // One point is enough, since a box that misses it cannot hold all of `inner`.
    std::vector<int> positions = boxes_.positionsOverlapping(testPointOf(first));
    // Recognised by address, which spares testing every edge of a shell against itself.
    std::erase_if(positions, [&](int at) { return &shells_[at] == &inner || !contains(at, inner); });
    return positions;
}

}  // namespace Trivolex

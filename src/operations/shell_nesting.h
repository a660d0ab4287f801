// Which closed shells lie inside which. A shell is a body of its own here, and the shells must not cross each other.
#pragma once

#include "operations/point_locator.h"

namespace Trivolex {

/// Finds the shells around another without trying every shell or every face.
class ShellNesting {
public:
    /// The shells must not be negated, and must stay as they are while this object is asked.
    explicit ShellNesting(std::span<const Body> shells);

    /// The positions, in ascending order, of the shells that contain `inner`. That may be one of them.
    std::vector<int> containersOf(const Body& inner);
    /// Whether `inner` lies in an odd number of the shells, and so bounds a cavity.
    bool isCavity(const Body& inner) { return containersOf(inner).size() % 2 == 1; }

private:
    std::span<const Body> shells_;
    BoxTree<Interval3d> boxes_;
    std::vector<PointLocator> locators_;
};

}  // namespace Trivolex

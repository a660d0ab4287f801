// Seeded results of Booleans on boxes with whole-number corners. They are full of flush faces, shared edges and
// touching corners, and a grid of filled cells tells exactly what they should be.
#pragma once

#include "support/random.h"

#include <bitset>

namespace Trivolex {

/// The grid runs from 0 to this number on each axis.
inline constexpr int kGridSize = 5;

/// A set of the grid's unit cubes, each named by its low corner.
class Cells {
public:
    Cells() = default;
    /// Those between two corners.
    Cells(IntPoint3d low, IntPoint3d high);

    /// Every cell of the grid, filled or not.
    static std::vector<IntPoint3d> all();
    static Point3d centreOf(IntPoint3d cell) { return Point3d(cell) + Vector3d(0.5, 0.5, 0.5); }

    /// False beyond the grid.
    bool has(IntPoint3d cell) const;
    /// Also the volume.
    int count() const { return static_cast<int>(filled_.count()); }
    Cells combined(const Cells& other, BoolOperType type) const;

private:
    std::bitset<kGridSize * kGridSize * kGridSize> filled_;
};

/// As with a Body, a copy of this takes the body away from its source.
struct GridSolid {
    Body body;
    Cells cells;

    /// The Boolean on both the bodies and the cells. Consumes the other's body.
    void combine(const GridSolid& other, BoolOperType type);
};

/// Mostly unions and subtractions, so that a long chain leaves something.
BoolOperType randomOperation(Random& random);

// The motion moves the body but not the cells.
GridSolid gridBox(IntPoint3d low, IntPoint3d high, const Transf3d& motion = Transf3d::kIdentity);
GridSolid randomGridBox(Random& random, const Transf3d& motion = Transf3d::kIdentity);
/// A box combined with so many others in turn. It may be empty, fall into lumps, or have cavities.
GridSolid randomGridSolid(Random& random, int operations, const Transf3d& motion = Transf3d::kIdentity);

}  // namespace Trivolex

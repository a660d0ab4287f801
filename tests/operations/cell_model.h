// A random solid made of unit cells, which answers every query by looking at the cells alone.
#pragma once

#include "support/grid_solids.h"
#include "support/shapes.h"

#include <array>
#include <set>

namespace Trivolex {

class CellModel {
public:
    static constexpr int kSize = kGridSize;
    using Cell = std::array<int, 3>;

    /// The result of a chain of Booleans on boxes, or a union of single cells: from scattered ones that touch in edges
    /// and corners to a block with cavities. Never empty.
    explicit CellModel(Random& random) {
        if (random.integer(0, 1)) placement = random.motion(10);
        GridSolid solid = random.integer(0, 2) ? GridSolid() : randomGridSolid(random, 15, placement);
        if (solid.body.isNull()) {
            const double density = random.between(0.2, 0.95);
            for (const IntPoint3d c : Cells::all())
                if (random.between(0, 1) < density)
                    solid.combine(gridBox(c, {c.x + 1, c.y + 1, c.z + 1}, placement), kUnion);
        }
        for (const IntPoint3d c : Cells::all())
            if (solid.cells.has(c)) cells_.insert({c.x, c.y, c.z});
        body_ = solid.body;
    }

    /// From the space of the cells to that of the body.
    Transf3d placement;

    const std::set<Cell>& cells() const { return cells_; }
    double volume() const { return static_cast<double>(cells_.size()); }
    static Interval3d boxOf(const Cell& c) {
        return {Point3d(c[0], c[1], c[2]), Point3d(c[0] + 1, c[1] + 1, c[2] + 1)};
    }

    Body body() const { return body_.copy(); }

    /// The unit squares between filled and empty cells, as flat boxes.
    std::vector<Interval3d> boundary() const {
        std::vector<Interval3d> squares;
        for (const Cell& cell : cells_)
            for (int side = 0; side < 6; ++side) {
                if (cells_.contains(neighbour(cell, side))) continue;
                Interval3d square = boxOf(cell);
                (side % 2 ? square.lo : square.hi)[side / 2] = cell[side / 2] + side % 2;
                squares.push_back(square);
            }
        return squares;
    }

    /// Any point of the boundary counts as on a face.
    PointInBodyLocation locate(const Point3d& point) const {
        int filled = 0;
        for (int octant = 0; octant < 8; ++octant) {
            const auto floorOf = [&](int axis) {
                return int(std::floor(point[axis] + (octant >> axis & 1 ? 1e-9 : -1e-9)));
            };
            filled += cells_.contains({floorOf(0), floorOf(1), floorOf(2)});
        }
        return filled == 0 ? kPointOutside : filled == 8 ? kPointInside : kPointOnFace;
    }

    /// The sizes of the groups of cells that share faces.
    std::vector<double> lumpVolumes() const {
        std::vector<double> volumes;
        for (std::set<Cell> rest = cells_; !rest.empty();) {
            std::vector<Cell> lump{rest.extract(rest.begin()).value()};
            for (std::size_t i = 0; i < lump.size(); ++i)
                for (int side = 0; side < 6; ++side)
                    if (rest.erase(neighbour(lump[i], side))) lump.push_back(neighbour(lump[i], side));
            volumes.push_back(static_cast<double>(lump.size()));
        }
        return volumes;
    }

    /// Most of these lie on faces, edges or corners of cells.
    static Point3d halfGridPoint(Random& random) {
        const auto coordinate = [&] { return random.integer(-1, 2 * kSize + 1) / 2.0; };
        return {coordinate(), coordinate(), coordinate()};
    }
    /// A coordinate within the tolerance of a plane of the grid is on that plane, as the body sees it; so it is put
    /// there, for the cells to see it so too.
    static Point3d anyPoint(Random& random) {
        if (random.integer(0, 2)) return halfGridPoint(random);
        Point3d point = random.point(-1, kSize + 1);
        for (int axis = 0; axis < 3; ++axis)
            if (std::abs(point[axis] - std::round(point[axis])) < 10 * gEpsAbs) point[axis] = std::round(point[axis]);
        return point;
    }

private:
    static Cell neighbour(Cell cell, int side) {
        cell[side / 2] += side % 2 ? 1 : -1;
        return cell;
    }

    std::set<Cell> cells_;
    Body body_;
};

}  // namespace Trivolex

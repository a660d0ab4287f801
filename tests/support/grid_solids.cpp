/*
 * Carries out each Boolean twice, on a body and on a set of unit cells, so that the cells tell
 * what the body should be. A chain starts from one random box and folds further boxes into it, and
 * each step's body goes to noteResult, so that a hash covers the steps between as well as the end.
 */
#include "support/grid_solids.h"

#include "support/result_hash.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

// Numbers the cells with z running fastest: (1, 2, 3) is at (1 * 5 + 2) * 5 + 3 = 38.
int positionOf(IntPoint3d cell) { return (cell.x * kGridSize + cell.y) * kGridSize + cell.z; }

bool liesBetween(IntPoint3d cell, IntPoint3d low, IntPoint3d high) {
    // The high corner is left out, since cells are named by their low corners: 0 to 2 holds cells
    // 0 and 1.
    for (int axis = 0; axis < 3; ++axis)
        if (cell[axis] < low[axis] || cell[axis] >= high[axis]) return false;
    return true;
}

}  // namespace

Cells::Cells(IntPoint3d low, IntPoint3d high) {
    for (const IntPoint3d cell : all()) filled_[positionOf(cell)] = liesBetween(cell, low, high);
}

std::vector<IntPoint3d> Cells::all() {
    std::vector<IntPoint3d> cells;
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y)
            for (int z = 0; z < kGridSize; ++z) cells.emplace_back(x, y, z);
    return cells;
}

bool Cells::has(IntPoint3d cell) const {
    // The range test must come first, as a bitset's operator[] does not check its index.
    return liesBetween(cell, {0, 0, 0}, {kGridSize, kGridSize, kGridSize}) && filled_[positionOf(cell)];
}

Cells Cells::combined(const Cells& other, BoolOperType type) const {
    Cells result;
    result.filled_ =
        type == kUnion ? filled_ | other.filled_ : filled_ & (type == kSubtraction ? ~other.filled_ : other.filled_);
    return result;
}

void GridSolid::combine(const GridSolid& other, BoolOperType type) {
    Body operand = other.body;
    body = body.boolOper(operand, type, true, nullptr, false);
    noteResult(body);
    cells = cells.combined(other.cells, type);
}

BoolOperType randomOperation(Random& random) {
    const int draw = random.integer(0, 19);
    // Of 20 equally likely draws, 10 give a union, 8 a subtraction and 2 an intersection.
    return draw < 10 ? kUnion : draw < 18 ? kSubtraction : kIntersection;
}

GridSolid gridBox(IntPoint3d low, IntPoint3d high, const Transf3d& motion) {
    return {boxBetween(low, high) * motion, Cells(low, high)};
}

GridSolid randomGridBox(Random& random, const Transf3d& motion) {
    IntPoint3d low, high;
    for (int axis = 0; axis < 3; ++axis) {
        // The nested draw favours small boxes: size 1 comes up about once in 3, size 5 once in 20.
        const int size = random.integer(1, random.integer(2, kGridSize));
        low[axis] = random.integer(0, kGridSize - size);
        high[axis] = low[axis] + size;
    }
    return gridBox(low, high, motion);
}

GridSolid randomGridSolid(Random& random, int operations, const Transf3d& motion) {
    GridSolid solid = randomGridBox(random, motion);
    for (int i = 0; i < operations; ++i) {
        const BoolOperType type = randomOperation(random);
        solid.combine(randomGridBox(random, motion), type);
    }
    return solid;
}

}  // namespace Trivolex

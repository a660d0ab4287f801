// Positions on a closed loop of `count` vertices.
#pragma once

namespace Trivolex {

/// The position that any index names.
inline int wrap(int index, int count) { return (index % count + count) % count; }

/// The number of steps forward from one position to another.
inline int stepsBetween(int from, int to, int count) { return to - from + (to < from ? count : 0); }

}  // namespace Trivolex

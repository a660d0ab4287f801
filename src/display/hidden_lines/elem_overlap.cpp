#include "display/hidden_lines/elem_overlap.h"

#include "geometry/planar.h"

namespace Trivolex {
namespace {

// In units of the image.
constexpr int kShortestOverlap = 2;
constexpr double kOnLine = 3;  // an end of a piece is rounded twice, and so is the line against which it is held
constexpr double kSameDepth = 1.5;

constexpr double kParallelCosine = 0.9999;

/// The signed distance of a point from the line of the piece; 0 for a point that counts as lying on it.
double offsetFrom(const Seg& seg, const IntPoint3d& point) {
    const double offset = cross(seg.direction, ImageLine(seg.ends[0]->image, point).flatVector());
    return std::abs(offset) < kOnLine ? 0 : offset;
}

/// The axis along which two parallel pieces are compared.
int commonAxisOf(const Seg& a, const Seg& b) {
    return (a.box.length(a.mainAxis()) >= b.box.length(b.mainAxis()) ? a : b).mainAxis();
}

bool coverEachOther(const Seg& a, const Seg& b) {
    if (std::abs(a.direction % b.direction) < kParallelCosine) return false;
    const int axis = commonAxisOf(a, b);
    const IntInterval1d common = a.box.project(axis) * b.box.project(axis);
    const auto endsOn = [&](const Seg& seg, const Seg& other) {
        return std::ranges::all_of(seg.ends, [&](const SegVertex* end) {
            return !(common & end->image[axis]) || offsetFrom(other, end->image) == 0;
        });
    };
    return common.length() >= kShortestOverlap && endsOn(a, b) && endsOn(b, a);
}

bool shareVertex(const Seg& a, const Seg& b) { return std::ranges::find_first_of(a.ends, b.ends) != a.ends.end(); }

/// Where the piece crosses the other's line, as a fraction of its length.
std::optional<double> crossingWithLineOf(const Seg& seg, const Seg& other) {
    const double start = offsetFrom(other, seg.ends[0]->image), end = offsetFrom(other, seg.ends[1]->image);
    if (start * end > 0 || std::abs(start - end) < gEpsNor) return {};
    return start / (start - end);
}

double depthAt(const Seg& seg, const IntPoint2d& point) {
    const ImageLine line = seg.line();
    const int axis = seg.mainAxis();
    return line.at(std::clamp(line.parameterAt(axis, point[axis]), 0.0, 1.0)).z;
}

/// The point of the piece in front of or behind one that lies on its image.
IntPoint3d projectOn(const Seg& seg, const IntPoint3d& point) {
    const IntPoint2d flat(std::clamp(point.x, seg.box.lo.x, seg.box.hi.x),
                          std::clamp(point.y, seg.box.lo.y, seg.box.hi.y));
    return {flat.x, flat.y, roundToInt(depthAt(seg, flat))};
}

/// Whether cutting the piece there would leave more than a crumb on either side.
bool isWellInside(const Seg& seg, const IntPoint3d& point, int axis) {
    return seg.box.lo[axis] + 1 < point[axis] && point[axis] < seg.box.hi[axis] - 1;
}

/// The nearer piece wins. At one depth the second does, if it is visible.
bool winsOver(const Seg& first, const Seg& second) {
    const IntPoint2d middle = (first.box * second.box).mid();
    const double lead = depthAt(first, middle) - depthAt(second, middle);
    return std::abs(lead) < kSameDepth ? !second.visible : lead > 0;
}

void moveEnd(ZoneGrid& grid, Seg& seg, int end, SegVertex* vertex) {
    seg.ends[end] = vertex;
    seg.fitToEnds();
    grid.reposition(seg);
}

}  // namespace

bool ElemOverlap::overlap(ZoneGrid& grid, ZoneElem& current, ZoneElem& other) {
    Seg& a = static_cast<Seg&>(current);
    Seg& b = static_cast<Seg&>(other);
    if (!coverEachOther(a, b)) return false;
    if (!shareVertex(a, b) && splitAtCrossing(grid, a, b)) return true;

    const int axis = commonAxisOf(a, b);
    winsOver(a, b) ? cutAway(grid, b, a, axis) : cutAway(grid, a, b, axis);
    return false;
}

/// Pieces that meet at a very flat angle part company beyond their overlap. Returns whether either was split.
bool ElemOverlap::splitAtCrossing(ZoneGrid& grid, Seg& a, Seg& b) {
    const std::optional<double> t = crossingWithLineOf(a, b);
    if (!t || !crossingWithLineOf(b, a)) return false;

    const IntPoint3d crossing = a.line().roundedAt(*t);
    bool anySplit = false;
    for (Seg* seg : {&a, &b}) {
        const IntPoint3d point = projectOn(*seg, crossing);
        if (!isWellInside(*seg, point, seg->mainAxis())) continue;
        split(grid, *seg, point, point);
        anySplit = true;
    }
    return anySplit;
}

void ElemOverlap::cutAway(ZoneGrid& grid, Seg& seg, const Seg& kept, int axis) {
    const bool startInside = isWellInside(seg, kept.ends[0]->image, axis);
    const bool endInside = isWellInside(seg, kept.ends[1]->image, axis);
    if (startInside && endInside) {
        split(grid, seg, projectOn(seg, kept.ends[0]->image), projectOn(seg, kept.ends[1]->image));
    } else if (startInside || endInside) {
        SegVertex* const inner = kept.ends[startInside ? 0 : 1];
        const IntPoint3d point = projectOn(seg, inner->image);
        IntInterval1d covered = kept.box.project(axis);
        covered.enlarge(1);
        const bool touches = std::abs(point.z - inner->image.z) <= 1;
        moveEnd(grid, seg, covered & seg.ends[1]->image[axis] ? 1 : 0, touches ? inner : store_.addVertex({point}));
    } else {
        grid.remove(seg);
    }
}

/// Leaves out the stretch between two points, given in any order. A new piece takes what follows it.
void ElemOverlap::split(ZoneGrid& grid, Seg& seg, IntPoint3d gapStart, IntPoint3d gapEnd) {
    if (ImageLine(gapStart, gapEnd).flatVector() % seg.direction < 0) std::swap(gapStart, gapEnd);
    Seg& rest = store_.segs.emplace_back(seg.edge, seg.visible, store_.addVertex({gapEnd}), seg.ends[1]);
    moveEnd(grid, seg, 1, store_.addVertex({gapStart}));
    grid.insert(rest);
}

}  // namespace Trivolex

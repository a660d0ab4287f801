/*
 * The sweep takes entries off the rows by their left side and hands each one's element to the
 * callback, paired with its neighbours among the entries still filed. Entries refer to elements by
 * their position in a list that only grows: removal empties a slot, so other positions stay valid
 * while the callback inserts and removes. Outside a sweep there are no rows, and changes touch the
 * list alone.
 */
#include "display/hidden_lines/zone_grid.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace Trivolex {
namespace {

constexpr auto startsRightOf = [](const auto& a, const auto& b) { return a.box.lo.x > b.box.lo.x; };

}  // namespace

void ZoneGrid::insert(ZoneElem& element) {
    element.position = static_cast<int>(list_.size());
    list_.push_back(&element);
    if (rows_.empty()) return;

    const Entry entry{element.box, element.position};
    std::vector<Entry>& entries = rowFor(entry.box).entries;
    entries.insert(std::ranges::upper_bound(entries, entry, startsRightOf), entry);
}

void ZoneGrid::remove(ZoneElem& element) {
    list_[element.position] = nullptr;
    if (&element == current_) current_ = nullptr;
}

void ZoneGrid::reposition(ZoneElem& element) {
    // The current element has left the rows, and a rescan reads its box afresh. Any other needs a
    // new slot, because its old entry keeps the outdated box.
    if (&element == current_) return;
    remove(element);
    insert(element);
}

std::vector<ZoneElem*> ZoneGrid::elements() const {
    std::vector<ZoneElem*> elements;
    std::remove_copy(list_.rbegin(), list_.rend(), std::back_inserter(elements), nullptr);
    return elements;
}

void ZoneGrid::sweep(ZoneElemOverlapCallback& callback) {
    prepare();
    while (takeLeftmost())
        for (bool again = true; again && current_;) again = scanCurrent(callback);
    // Otherwise a later reposition would ignore the element taken last.
    current_ = nullptr;
    rows_.clear();
}

void ZoneGrid::prepare() {
    const int zones = std::min(1 + static_cast<int>(0.32 * std::sqrt(list_.size())), kMostZones);
    // The added 1 keeps the highest coordinate in the last zone: for a half range of 100 and 4
    // zones the size is 51, and 200 / 51 gives 3, whereas 200 / 50 would give 4, past the last
    // row.
    zoneSize_ = 2 * halfRange_ / zones + 1;
    rows_.resize(zones);
    for (Row& row : rows_) row.tops.fill(std::numeric_limits<int>::min());
    for (const ZoneElem* element : list_)
        if (element) rowFor(element->box).entries.push_back({element->box, element->position});
    for (Row& row : rows_) std::stable_sort(row.entries.begin(), row.entries.end(), startsRightOf);
}

/// The row in which the box belongs, with its columns raised to cover it.
ZoneGrid::Row& ZoneGrid::rowFor(const IntInterval2d& box) {
    Row& row = rows_[zoneOf(box.lo.y)];
    // Removal never lowers the tops, which can cost a needless scan but cannot hide an entry.
    for (int column = zoneOf(box.lo.x), last = zoneOf(box.hi.x); column <= last; ++column)
        row.tops[column] = std::max(row.tops[column], box.hi.y);
    return row;
}

/// Makes the leftmost entry's element, if it still has one, the current one. False when the rows are used up.
bool ZoneGrid::takeLeftmost() {
    Row* leftmost = nullptr;
    for (Row& row : rows_)
        if (!row.entries.empty() && (!leftmost || startsRightOf(leftmost->entries.back(), row.entries.back())))
            leftmost = &row;
    if (!leftmost) return false;

    // Null if the element was removed after filing; the sweep then moves on to the next entry.
    current_ = list_[leftmost->entries.back().position];
    leftmost->entries.pop_back();
    return true;
}

/// Returns whether the callback asked for another scan.
bool ZoneGrid::scanCurrent(ZoneElemOverlapCallback& callback) {
    findNeighbours(current_->box);
    for (const int position : neighbours_) {
        // An earlier call may have removed this neighbour. Pieces inserted during the loop meet
        // the current element only if the callback asks for a rescan.
        if (list_[position] && callback.overlap(*this, *current_, *list_[position])) return true;
        if (!current_) break;
    }
    return false;
}

void ZoneGrid::findNeighbours(IntInterval2d box) {
    // Rounding can set two level or upright lines one unit apart.
    for (const int axis : {0, 1})
        if (box.length(axis) == 0) {
            box.lo[axis] = std::max(box.lo[axis] - 1, -halfRange_);
            box.hi[axis] = std::min(box.hi[axis] + 1, halfRange_);
        }

    neighbours_.clear();
    const int firstColumn = zoneOf(box.lo.x), lastColumn = zoneOf(box.hi.x);
    const int firstRow = zoneOf(box.lo.y), lastRow = zoneOf(box.hi.y);
    for (int index = 0; index <= lastRow; ++index) {
        const auto& [entries, tops] = rows_[index];
        // Elements filed in lower rows may still reach up into the box; those in rows above the
        // last start too high.
        if (index < firstRow && *std::max_element(tops.data() + firstColumn, tops.data() + lastColumn + 1) < box.lo.y)
            continue;
        for (auto entry = entries.rbegin(); entry != entries.rend() && entry->box.lo.x <= box.hi.x; ++entry)
            if (entry->box.project(1) & box.project(1)) neighbours_.push_back(entry->position);
    }
}

}  // namespace Trivolex

/*
 * Pairs the corners of two closed loops as a cyclic list of index pairs, in which the last entry
 * leads back to the first. Entries come from a greedy closest-pair walk, the identity setter or
 * single insertions. Index tables can then be applied to them, normalize splits uneven runs, and
 * checkMorphingMap throws on a map that is still unusable. Keep that order, since the check
 * rejects uneven runs that normalize would have split.
 */
#include <trivolex/factories.h>

#include <algorithm>

#include "construction/cyclic.h"
#include "geometry/out_of_memory.h"
#include "geometry/platform.h"

namespace Trivolex {
namespace {

using Entry = MorphingMap::Entry;

/// Keeps the closest of the pairs that it is offered. Of two about equally close, the earlier stays.
class ClosestPair {
public:
    ClosestPair(const std::vector<Point2d>& loop1, const std::vector<Point2d>& loop2, Entry fallback)
        : loop1_(loop1), loop2_(loop2), best_(fallback) {}

    void offer(int i1, int i2) {
        const double distanceSqrd = loop1_[i1].distSqrd(loop2_[i2]);
        // The negated comparison also turns away a NaN distance, so the fallback stays if no offer
        // can be measured.
        if (!(distanceSqrd < bestDistanceSqrd_ - gEpsAbs)) return;
        bestDistanceSqrd_ = distanceSqrd;
        best_ = {i1, i2};
    }
    Entry best() const { return best_; }

private:
    // These are references, so both loops must outlive this object.
    const std::vector<Point2d>&loop1_, &loop2_;
    Entry best_;
    double bestDistanceSqrd_ = sqr(kMaxReal);
};

/// Follows one loop's index through a map, which may come back to its first index only at the end and never pass it.
class LapCheck {
public:
    LapCheck(int start, int count) : start_(start), count_(count) {}

    /// Returns the number of edges in the run.
    int step(int from, int to) {
        throwUnless(0 <= from && from < count_ && 0 <= to && to < count_, eBadMorphingMap);
        // A run that wraps (from > to) covers the indices above from and below to. With start 2,
        // the run 1 to 3 passes it and so does 5 to 3, but 5 to 1 does not. Landing on the start
        // is allowed.
        const bool passesStart = from > to ? start_ > from || start_ < to : from < start_ && start_ < to;
        hasLeft_ |= from != start_;
        // Resting on the first index is fine before and after the lap; moving off it a second time
        // is not.
        const bool startsAgain = hasLeft_ && from == start_ && to != from;
        throwUnless(!passesStart && !startsAgain, eBadMorphingMap);
        return stepsBetween(from, to, count_);
    }

private:
    int start_, count_;
    bool hasLeft_ = false;
};

}  // namespace

const MorphingMap MorphingMap::kNull{};

// Flags are ignored, and an empty map counts as identity.
bool MorphingMap::isIdentity() const {
    for (int k = 0; k < length(); ++k)
        if (entries_[k].i1 != k || entries_[k].i2 != k) return false;
    return true;
}

void MorphingMap::get(int position, int& i1, int& i2, int& flags) const {
    const Entry entry = 0 <= position && position < length() ? entries_[position] : Entry();
    i1 = entry.i1;
    i2 = entry.i2;
    flags = entry.flags;
}

// A position outside the map appends, which normalize relies on when it splits the run from the
// last entry to the first.
void MorphingMap::addAt(int position, int i1, int i2, int flags) {
    throwUnless(i1 >= 0 && i2 >= 0, eNegativeIndexInMorphingMap);
    const bool isInside = 0 <= position && position < length();
    entries_.insert(isInside ? entries_.begin() + position : entries_.end(), {i1, i2, flags});
}

void MorphingMap::del(int position) {
    if (0 <= position && position < length()) entries_.erase(entries_.begin() + position);
}

void MorphingMap::setToExplicitIdentityMap(int count) {
    init();
    for (int k = 0; k < count; ++k) add(k, k);
}

// From the closest pair of all, each round moves one loop or both by one corner, whichever gives
// the closest next pair, until both have gone round.
void MorphingMap::createFromTwoPointLoops(const std::vector<Point2d>& loop1, const std::vector<Point2d>& loop2) try {
    init();
    throwUnless(std::ranges::all_of(loop1, &Point2d::isValid) && std::ranges::all_of(loop2, &Point2d::isValid),
                eBadInput);
    const int count1 = static_cast<int>(loop1.size()), count2 = static_cast<int>(loop2.size());
    if (count1 == 0 || count2 == 0) return;

    ClosestPair start(loop1, loop2, {});
    for (int i1 = 0; i1 < count1; ++i1)
        for (int i2 = 0; i2 < count2; ++i2) start.offer(i1, i2);

    Entry at = start.best();
    for (int left1 = count1, left2 = count2; left1 > 0 || left2 > 0;) {
        // The pair is stored before the move, so the final return to the start is not stored
        // twice.
        add(at.i1, at.i2);
        const int next1 = left1 > 0 ? (at.i1 + 1) % count1 : at.i1, next2 = left2 > 0 ? (at.i2 + 1) % count2 : at.i2;
        ClosestPair next(loop1, loop2, {next1, next2});
        // Moving both is offered first and therefore wins near ties.
        next.offer(next1, next2);
        // One loop may not finish its lap while the other has yet to start: that would close the map too early.
        if (next2 != at.i2 && (left2 > 1 || left1 < count1)) next.offer(at.i1, next2);
        if (next1 != at.i1 && (left1 > 1 || left2 < count2)) next.offer(next1, at.i2);
        // At least one counter falls each round, which ends the loop. A loop of one corner uses up
        // its lap in the first round, as its next index is the current one.
        if (left1 > 0 && next.best().i1 == next1) --left1;
        if (left2 > 0 && next.best().i2 == next2) --left2;
        at = next.best();
    }
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

// Drops repeated entries and splits each run whose two step counts differ and are both nonzero, so
// that afterwards a run moves one loop only or both equally.
void MorphingMap::normalize(int count1, int count2) {
    for (int k = 0; k < length();) {
        const Entry from = entries_[k], to = entries_[(k + 1) % length()];
        const int steps1 = stepsBetween(from.i1, to.i1, count1), steps2 = stepsBetween(from.i2, to.i2, count2);
        if (steps1 == 0 && steps2 == 0) {
            // The later of two equal entries survives, and k stays put to test the entry that
            // moved up.
            del(k);
            continue;
        }
        ++k;
        if (steps1 == 0 || steps2 == 0 || steps1 == steps2) continue;

        throwUnless(count1 > 0 && count2 > 0, eBadInput);
        const auto insertShifted = [&](int position, Entry entry, std::int64_t shift) {
            int& index = steps1 > steps2 ? entry.i1 : entry.i2;
            const int count = steps1 > steps2 ? count1 : count2;
            index = static_cast<int>((index + shift + (shift < 0 ? count : 0)) % count);
            addAt(position, entry.i1, entry.i2, from.flags | kMorphingMapInserted);
        };
        // The surplus is shared between the two ends of the run. From (0,0) to (5,2) on loops of 8
        // it is 3, of which 1 goes to the end: (2,0) and (4,2) are inserted, giving runs of 2+0,
        // 2+2 and 1+0 steps.
        const std::int64_t surplus = std::abs(std::int64_t{steps1} - steps2), atEnd = surplus / 2;
        insertShifted(k++, from, surplus - atEnd);
        if (atEnd > 0) insertShifted(k, to, -atEnd);
    }
}

void MorphingMap::remapIndices(const std::vector<int>& table1, const std::vector<int>& table2) {
    const auto remap = [](int& index, const std::vector<int>& table) {
        // An index outside its table is kept, so an empty table changes nothing.
        if (0 <= index && index < std::ssize(table)) index = table[index];
    };
    for (Entry& entry : entries_) {
        remap(entry.i1, table1);
        remap(entry.i2, table2);
    }
}

void MorphingMap::print() const {
    printTo(stdout, "MorphingMap:\n");
    for (const Entry& entry : entries_) printTo(stdout, " %2d --> %2d,   %d\n", entry.i1, entry.i2, entry.flags);
}

void checkMorphingMap(const MorphingMap& map, int count1, int count2) {
    throwUnless(count1 >= 3 && count2 >= 3, eFaceMustHaveAtLeastThreeEdges);
    if (map.isNull()) return throwUnless(count1 == count2, eProfileFacesMustHaveTheSameNumberOfEdges);

    const std::vector<Entry>& entries = map.entries();
    LapCheck lap1(entries[0].i1, count1), lap2(entries[0].i2, count2);
    for (int k = 0; k < map.length(); ++k) {
        const Entry &from = entries[k], &to = entries[(k + 1) % map.length()];
        const int steps1 = lap1.step(from.i1, to.i1), steps2 = lap2.step(from.i2, to.i2);
        // A map's only entry is its own successor, so there zero steps are no repeat.
        const bool isRepeat = steps1 == 0 && steps2 == 0 && map.length() > 1;
        throwUnless(!isRepeat && (steps1 == 0 || steps2 == 0 || steps1 == steps2), eBadMorphingMap);
    }
}

}  // namespace Trivolex

#pragma once

#include <trivolex/geometry.h>

#include <array>
#include <vector>

namespace Trivolex {

class ZoneGrid;

struct ZoneElem {
    IntInterval2d box;
    int position = 0;  ///< in the grid's list
};

class ZoneElemOverlapCallback {
public:
    /// May shrink or remove these two elements, and insert pieces of them. Returns whether the current one must be
    /// scanned again.
    virtual bool overlap(ZoneGrid& grid, ZoneElem& current, ZoneElem& other) = 0;

protected:
    ~ZoneElemOverlapCallback() = default;
};

/// Finds the pairs of elements whose boxes overlap, while a callback changes them. It files each element in the row of
/// its lowest y and sweeps the rows from left to right. It does not own the elements.
class ZoneGrid {
public:
    /// No box may reach farther than this from the origin.
    explicit ZoneGrid(int halfRange) : halfRange_(halfRange) {}

    void insert(ZoneElem& element);
    void remove(ZoneElem& element);
    /// To be called when an element's box has changed.
    void reposition(ZoneElem& element);
    void sweep(ZoneElemOverlapCallback& callback);

    /// The element that was inserted last comes first.
    std::vector<ZoneElem*> elements() const;

private:
    static constexpr int kMostZones = 32;

    /// Outlives the removal of its element, which empties that position of the list.
    struct Entry {
        IntInterval2d box;
        int position;
    };
    struct Row {
        std::vector<Entry> entries;        // from right to left, so that the sweep takes them off the end
        std::array<int, kMostZones> tops;  // the highest y of the entries that reach each column
    };

    int zoneOf(int coordinate) const { return (coordinate + halfRange_) / zoneSize_; }
    void prepare();
    Row& rowFor(const IntInterval2d& box);
    bool takeLeftmost();
    bool scanCurrent(ZoneElemOverlapCallback& callback);
    void findNeighbours(IntInterval2d box);

    int halfRange_;
    int zoneSize_ = 0;
    std::vector<ZoneElem*> list_;
    std::vector<Row> rows_;  // only during a sweep
    ZoneElem* current_ = nullptr;
    std::vector<int> neighbours_;
};

}  // namespace Trivolex

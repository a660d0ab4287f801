#pragma once

#include "display/hidden_lines/seg.h"

namespace Trivolex {

/// Where two pieces cover each other in the image, cuts the farther one away.
class ElemOverlap final : public ZoneElemOverlapCallback {
public:
    explicit ElemOverlap(SegStore& store) : store_(store) {}

    bool overlap(ZoneGrid& grid, ZoneElem& current, ZoneElem& other) override;

private:
    bool splitAtCrossing(ZoneGrid& grid, Seg& a, Seg& b);
    void cutAway(ZoneGrid& grid, Seg& seg, const Seg& kept, int axis);
    void split(ZoneGrid& grid, Seg& seg, IntPoint3d gapStart, IntPoint3d gapEnd);

    SegStore& store_;
};

}  // namespace Trivolex

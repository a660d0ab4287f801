#pragma once

#include "model/traversal.h"

#include <algorithm>

namespace Trivolex {

/// A long loop as short runs of half-edges with a box around each, so that a plane has to be held against only the few
/// runs that it comes near. A half-edge that is split later leaves both halves in its run, and one that is taken out
/// leaves the rest of its run.
class LoopRuns {
public:
    static constexpr int kRunLength = 16;

    explicit LoopRuns(const Face* face) {
        for (Edge* edge : loopOf(face)) {
            if (edgeCount_++ % kRunLength == 0) runs_.push_back({edge, Interval3d(edge->point())});
            runs_.back().box += endPointOf(edge);
        }
        for (Run& run : runs_) run.box.enlarge(10 * gEpsAbs);
    }

    int edgeCount() const { return edgeCount_; }
    void countSplit() { ++edgeCount_; }
    /// To be called while the half-edge is still in the loop, before it leaves. A run left without half-edges goes.
    void countRemoval(const Edge* edge) {
        --edgeCount_;
        const auto run = std::ranges::find(runs_, edge, &Run::first);
        if (run == runs_.end()) return;
        const auto following = std::next(run) == runs_.end() ? runs_.begin() : std::next(run);
        if (following->first == edge->next() && following != run)
            runs_.erase(run);
        else
            run->first = edge->next();
    }

    /// Calls visit(first, stop) in loop order, where `stop` is the half-edge after the run.
    void forEachNear(const Plane& plane, auto visit) const {
        const Vector3d& n = plane.normal;
        const Vector3d slope(std::abs(n.x), std::abs(n.y), std::abs(n.z));
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            const Interval3d& box = runs_[i].box;
            if (std::abs(plane.dist(box.mid())) <= slope % (box.hi - box.lo) / 2)
                visit(runs_[i].first, runs_[(i + 1) % runs_.size()].first);
        }
    }

private:
    struct Run {
        Edge* first;
        Interval3d box;
    };

    std::vector<Run> runs_;
    int edgeCount_ = 0;
};

}  // namespace Trivolex

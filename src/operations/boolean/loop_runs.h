#pragma once

#include "model/traversal.h"

#include <algorithm>

namespace Trivolex {

/// A long loop as short runs of half-edges with a box around each, and blocks of runs with a box around those, so that
/// a plane has to be held against only the few blocks and runs that it comes near. A half-edge that is split later
/// leaves both halves in its run, and one that is taken out leaves the rest of its run. A run keeps its place in its
/// block when it loses all its half-edges, and no box changes after it is made.
class LoopRuns {
public:
    static constexpr int kRunLength = 16;
    static constexpr std::size_t kRunsPerBlock = 16;

    explicit LoopRuns(const Face* face) {
        // Each end of a half-edge but the last of a run is the start of the next.
        for (Edge* edge : loopOf(face)) {
            if (edgeCount_++ % kRunLength == 0) {
                if (!runs_.empty()) runs_.back().box += edge->point();
                runs_.push_back({edge, Interval3d(edge->point())});
            } else {
                runs_.back().box += edge->point();
            }
        }
        if (!runs_.empty()) runs_.back().box += runs_.front().first->point();
        for (std::size_t first = 0; first < runs_.size(); first += kRunsPerBlock) {
            Interval3d& block = blocks_.emplace_back(runs_[first].box);
            for (std::size_t i = first + 1; i < std::min(first + kRunsPerBlock, runs_.size()); ++i)
                block += runs_[i].box;
            // Wider than its runs by more than the rounding of the test against a plane, so that it meets every plane
            // that one of them meets.
            const double magnitude = std::max({std::abs(block.lo.x), std::abs(block.lo.y), std::abs(block.lo.z),
                                               std::abs(block.hi.x), std::abs(block.hi.y), std::abs(block.hi.z)});
            block.enlarge(kMargin * gEpsAbs + gEpsAbs + 1e-12 * magnitude);
        }
        for (Run& run : runs_) run.box.enlarge(kMargin * gEpsAbs);
    }

    int edgeCount() const { return edgeCount_; }
    void countSplit() { ++edgeCount_; }
    /// To be called while the half-edge is still in the loop, before it leaves. A run left without half-edges goes.
    void countRemoval(const Edge* edge) {
        --edgeCount_;
        const auto run = std::ranges::find(runs_, edge, &Run::first);
        if (run == runs_.end()) return;
        const std::size_t at = static_cast<std::size_t>(run - runs_.begin()), following = liveRunAfter(at);
        run->first = following != at && runs_[following].first == edge->next() ? nullptr : edge->next();
    }

    /// Calls visit(first, stop) in loop order, where `stop` is the half-edge after the run.
    void forEachNear(const Plane& plane, auto visit) const {
        const Vector3d& n = plane.normal;
        const Vector3d slope(std::abs(n.x), std::abs(n.y), std::abs(n.z));
        const auto meets = [&](const Interval3d& box) {
            return std::abs(plane.dist(box.mid())) <= slope % (box.hi - box.lo) / 2;
        };
        for (std::size_t block = 0; block < blocks_.size(); ++block) {
            if (!meets(blocks_[block])) continue;
            const std::size_t end = std::min((block + 1) * kRunsPerBlock, runs_.size());
            for (std::size_t run = block * kRunsPerBlock; run < end; ++run)
                if (runs_[run].first && meets(runs_[run].box)) visit(runs_[run].first, runs_[liveRunAfter(run)].first);
        }
    }

private:
    static constexpr double kMargin = 10;

    /// A run that has lost all its half-edges has no first.
    struct Run {
        Edge* first;
        Interval3d box;
    };

    /// The next run round the loop that still has half-edges; the run itself if there is none.
    std::size_t liveRunAfter(std::size_t run) const {
        std::size_t next = run;
        do next = (next + 1) % runs_.size();
        while (next != run && !runs_[next].first);
        return next;
    }

    std::vector<Run> runs_;
    std::vector<Interval3d> blocks_;
    int edgeCount_ = 0;
};

}  // namespace Trivolex

#pragma once

#include <trivolex/display.h>

#include <span>
#include <vector>

namespace Trivolex {

/// The triangulation of a body, ready to be replayed. It names half-edges and no coordinates, so it outlasts every
/// transform that leaves the loops as they are. It never changes once it is built.
class TriangleCache {
public:
    TriangleCache(const Body& body, TriangulationType type) : type_(type) { build(body); }

    bool isCompatible(TriangulationType wanted) const;
    /// The type must be compatible.
    void replay(OutputTriangleCallback& callback, TriangulationType type) const;

private:
    class AddTriangleCallback;

    /// Runs of corners, stored end to end.
    class Runs {
    public:
        void add(std::span<Edge* const> corners, bool flag = false) {
            corners_.insert(corners_.end(), corners.begin(), corners.end());
            runs_.push_back({static_cast<std::uint8_t>(corners.size()), flag});
        }
        void forEach(auto visit) const {
            Edge* const* corners = corners_.data();
            for (const auto [count, flag] : runs_) {
                visit(corners, count, flag);
                corners += count;
            }
        }

    private:
        struct Run {
            std::uint8_t count;
            bool flag;
        };
        std::vector<Edge*> corners_;
        std::vector<Run> runs_;
    };

    void build(const Body& body);

    TriangulationType type_;
    Runs polygons_;  // where there are strips, their triangles in the same order
    Runs strips_;    // flagged if they start even
};

}  // namespace Trivolex

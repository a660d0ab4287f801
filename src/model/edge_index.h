#pragma once

#include "model/traversal.h"

#include <unordered_map>
#include <utility>

namespace Trivolex {

/// Finds a half-edge by its two vertices, in order to partner it.
class EdgeIndex {
public:
    /// Enters the edge under its present ends. If another is there already, keeps and returns that one; else null.
    Edge* add(Edge* edge) {
        const auto [entry, isNew] = edges_.try_emplace({edge->vertex(), endOf(edge)}, edge);
        return isNew ? nullptr : entry->second;
    }
    Edge* find(const Vertex* start, const Vertex* end) const {
        const auto entry = edges_.find({start, end});
        return entry == edges_.end() ? nullptr : entry->second;
    }
    /// An entered half-edge that runs the other way, or null.
    Edge* findOpposite(const Edge* edge) const { return find(endOf(edge), edge->vertex()); }

private:
    using Ends = std::pair<const Vertex*, const Vertex*>;
    struct Hash {
        std::size_t operator()(const Ends& ends) const noexcept {
            const std::hash<const Vertex*> hash;
            return hash(ends.first) * 31 + hash(ends.second);
        }
    };

    std::unordered_map<Ends, Edge*, Hash> edges_;
};

}  // namespace Trivolex

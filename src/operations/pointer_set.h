#pragma once

#include <trivolex/topology.h>

#include <bitset>
#include <cstdint>
#include <unordered_map>

namespace Trivolex {

/// A set of entities that never looks at them, so it may be asked about null or dangling pointers. It keeps one bit for
/// each place in memory where an entity can start, which stays in the cache when a table of pointers would not.
class PointerSet {
public:
    /// False if the entity was there already.
    bool insert(const Entity* entity) {
        auto isMember = pages_[placeOf(entity) / kPageSize][placeOf(entity) % kPageSize];
        if (isMember) return false;
        isMember = true;
        ++size_;
        return true;
    }
    bool contains(const Entity* entity) const {
        const auto page = pages_.find(placeOf(entity) / kPageSize);
        return page != pages_.end() && page->second[placeOf(entity) % kPageSize];
    }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t kPageSize = 2048;

    static std::uintptr_t placeOf(const Entity* entity) {
        return reinterpret_cast<std::uintptr_t>(entity) / alignof(Entity);
    }

    std::unordered_map<std::uintptr_t, std::bitset<kPageSize>> pages_;
    std::size_t size_ = 0;
};

}  // namespace Trivolex

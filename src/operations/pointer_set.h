#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Trivolex {

/// A set of addresses in one flat table. It never looks at what they point to, so it may be asked about any pointer.
class PointerSet {
public:
    /// False if the pointer, which must not be null, was there already.
    bool insert(const void* pointer) {
        if (2 * size_ >= slots_.size()) grow();
        if (std::exchange(slots_[slotOf(pointer)], pointer)) return false;
        ++size_;
        return true;
    }
    bool contains(const void* pointer) const { return slots_[slotOf(pointer)] != nullptr; }
    std::size_t size() const { return size_; }

private:
    /// Where the pointer is or would go. The pages are scattered, but neighbours in memory stay neighbours here.
    std::size_t slotOf(const void* pointer) const {
        constexpr std::uint64_t kGoldenRatio = 0x9e3779b97f4a7c15;
        const std::uint64_t address = reinterpret_cast<std::uintptr_t>(pointer);
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = (((address >> 12) * kGoldenRatio >> 32) + (address >> 4)) & mask;
        while (slots_[slot] && slots_[slot] != pointer) slot = (slot + 1) & mask;
        return slot;
    }

    void grow() {
        const auto old = std::exchange(slots_, std::vector<const void*>(2 * slots_.size()));
        for (const void* pointer : old)
            if (pointer) slots_[slotOf(pointer)] = pointer;
    }

    std::vector<const void*> slots_ = std::vector<const void*>(64);  // a power of two, at most half full
    std::size_t size_ = 0;
};

}  // namespace Trivolex

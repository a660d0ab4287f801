// Finding points that coincide. They are sorted along an axis to which nothing in a real model is perpendicular, so
// that only close neighbours in that order need comparing.
#pragma once

#include <trivolex/geometry.h>

#include <algorithm>
#include <vector>

namespace Trivolex {

inline constexpr Vector3d kSkewAxis{0.77772003980615, 0.37168204616942, 0.50695561565015};

inline double skewKey(const Point3d& point) { return point % kSkewAxis; }

/// Items with a point each, in ascending order along the skew axis; those with equal keys keep their order.
template <class Item>
class SkewOrder {
public:
    struct Entry {
        double key;
        Point3d point;
        Item item;
    };

    SkewOrder(const auto& items, auto pointOf) {
        for (const Item& item : items) {
            const Point3d point = pointOf(item);
            entries_.push_back({skewKey(point), point, item});
        }
        std::stable_sort(entries_.begin(), entries_.end(), compareSkewProjection);
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    /// The last entry before this one that lies within gEpsAbs of it and whose item is accepted, or null.
    const Entry* coincidentBefore(const Entry& entry, auto accept) const {
        const double lowest = entry.key - 3 * gEpsAbs;
        for (const Entry* other = &entry; other != entries_.data() && (--other)->key >= lowest;)
            if (other->point.isEqual(entry.point) && accept(other->item)) return other;
        return nullptr;
    }
    const Entry* coincidentBefore(const Entry& entry) const {
        return coincidentBefore(entry, [](const Item&) { return true; });
    }

private:
    static constexpr auto compareSkewProjection = [](const Entry& a, const Entry& b) { return a.key < b.key; };

    std::vector<Entry> entries_;
};

}  // namespace Trivolex

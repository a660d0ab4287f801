// Finding points that coincide. They are sorted along an axis to which nothing in a real model is perpendicular, so
// that only close neighbours in that order need comparing.
#pragma once

#include <trivolex/geometry.h>

#include <algorithm>
#include <functional>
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
            const Point3d point = std::invoke(pointOf, item);
            entries_.push_back({skewKey(point), point, item});
        }
        std::stable_sort(entries_.begin(), entries_.end(), compareSkewProjection);
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    /// Calls visit(entry, survivor) for each entry in turn. The survivor is the latest of the entries before it that
    /// had none themselves and coincide with it, or null. Only those are searched, so a thousand copies of an apex are
    /// cheap.
    void weld(auto visit) const {
        weld(
            3 * gEpsAbs, [](const Point3d& a, const Point3d& b) { return a.isEqual(b); }, visit);
    }
    /// The same by another rule, under which the keys of points that coincide differ by no more than `window`.
    void weld(double window, auto coincide, auto visit) const {
        std::vector<const Entry*> survivors;
        for (const Entry& entry : entries_) {
            const Entry* found = nullptr;
            for (auto other = survivors.rbegin();
                 !found && other != survivors.rend() && (*other)->key >= entry.key - window; ++other)
                if (coincide((*other)->point, entry.point)) found = *other;
            if (!found) survivors.push_back(&entry);
            visit(entry, found);
        }
    }

    /// Whether any two lie within gEpsAbs of each other.
    bool anyCoincide() const {
        bool any = false;
        weld([&](const Entry&, const Entry* survivor) { any |= survivor != nullptr; });
        return any;
    }

private:
    static constexpr auto compareSkewProjection = [](const Entry& a, const Entry& b) { return a.key < b.key; };

    std::vector<Entry> entries_;
};

}  // namespace Trivolex

// Finding points that coincide. They are sorted along an axis to which nothing in a real model is perpendicular, so
// that only close neighbours in that order need comparing.
#pragma once

#include <trivolex/geometry.h>

#include <algorithm>
#include <cmath>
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

/// A point by its place along the skew axis, where the point lives elsewhere.
struct SkewCorner {
    double key;
    const Point3d* point;
};

/// Whether any two of the points lie within gEpsAbs of each other, as SkewOrder::anyCoincide finds it, but sorting the
/// given room in place: two points within the tolerance are no further apart along the axis than its window, whatever
/// the order of equal keys. A key of no number has no place in the order, and SkewOrder keeps its rule for such points.
inline bool anyCoincide(std::vector<SkewCorner>& corners) {
    if (!std::ranges::all_of(corners, [](const SkewCorner& each) { return std::isfinite(each.key); })) {
        std::vector<Point3d> points;
        for (const SkewCorner& each : corners) points.push_back(*each.point);
        return SkewOrder<Point3d>(points, std::identity()).anyCoincide();
    }
    std::ranges::sort(corners, {}, &SkewCorner::key);
    const double window = 3 * gEpsAbs;
    for (std::size_t i = 1; i < corners.size(); ++i)
        for (std::size_t j = i; j-- > 0 && corners[j].key >= corners[i].key - window;)
            if (corners[j].point->isEqual(*corners[i].point)) return true;
    return false;
}

}  // namespace Trivolex

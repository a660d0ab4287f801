// Closed ranges and axis-aligned boxes. No tolerance applies: enlarge first where a margin is wanted.
#pragma once

#include <trivolex/geometry/plane.h>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace Trivolex {
namespace detail {

/// What all six interval types share. Bound is a number or a point with kAxes coordinates of type Number.
template <class Self, class Bound, class Number, int kAxes>
class BasicInterval {
public:
    Bound lo, hi;

    /// The empty interval, which is neutral for union.
    constexpr BasicInterval() : lo(everywhere(kHighest)), hi(everywhere(kLowest)) {}
    constexpr BasicInterval(const Bound& only) : lo(only), hi(only) {}
    /// Spans two corners given in any order.
    BasicInterval(const Bound& a, const Bound& b) : lo(lower(a, b)), hi(upper(a, b)) {}
    /// Takes the corners as they are.
    constexpr BasicInterval(const Bound& low, const Bound& high, int /*unsorted*/) : lo(low), hi(high) {}

    void init() { *this = BasicInterval(); }
    bool isNull() const {
        return anyAxis(lo, hi, [](Number l, Number h) { return l > h; });
    }
    Bound mid() const {
        return perAxis(lo, hi, [](Number l, Number h) { return Number((double(l) + h) / 2); });
    }
    void enlarge(Number margin) {
        lo = perAxis(lo, everywhere(margin), [](Number l, Number m) { return l - m; });
        hi = perAxis(hi, everywhere(margin), [](Number h, Number m) { return h + m; });
    }

    // Union.
    void operator+=(const Bound& p) { *this = {lower(lo, p), upper(hi, p), 0}; }
    void operator+=(const Self& other) { *this = *this + other; }
    Self operator+(const Self& other) const { return {lower(lo, other.lo), upper(hi, other.hi), 0}; }
    // Intersection.
    void operator*=(const Self& other) { *this = *this * other; }
    Self operator*(const Self& other) const { return {upper(lo, other.lo), lower(hi, other.hi), 0}; }

    /// Whether the intervals overlap or touch.
    bool operator&(const Self& other) const { return isAtMost(lo, other.hi) && isAtMost(other.lo, hi); }
    bool operator&(const Bound& p) const { return isAtMost(lo, p) && isAtMost(p, hi); }
    /// Whether this one lies inside the other.
    bool operator<=(const Self& other) const { return isNull() || (isAtMost(other.lo, lo) && isAtMost(hi, other.hi)); }

private:
    static constexpr Number kHighest = std::is_integral_v<Number> ? std::numeric_limits<Number>::max() : kMaxReal;
    static constexpr Number kLowest = std::is_integral_v<Number> ? std::numeric_limits<Number>::min() : kMinReal;

    static constexpr Bound everywhere(Number value) {
        if constexpr (kAxes == 1) return value;
        if constexpr (kAxes == 2) return {value, value};
        if constexpr (kAxes == 3) return {value, value, value};
    }
    static Bound perAxis(const Bound& a, const Bound& b, auto combine) {
        if constexpr (kAxes == 1) return combine(a, b);
        if constexpr (kAxes == 2) return {combine(a.x, b.x), combine(a.y, b.y)};
        if constexpr (kAxes == 3) return {combine(a.x, b.x), combine(a.y, b.y), combine(a.z, b.z)};
    }
    static bool anyAxis(const Bound& a, const Bound& b, auto holds) {
        if constexpr (kAxes == 1) return holds(a, b);
        if constexpr (kAxes == 2) return holds(a.x, b.x) || holds(a.y, b.y);
        if constexpr (kAxes == 3) return holds(a.x, b.x) || holds(a.y, b.y) || holds(a.z, b.z);
    }
    static bool isAtMost(const Bound& a, const Bound& b) {
        return !anyAxis(a, b, [](Number u, Number v) { return !(u <= v); });
    }
    static Bound lower(const Bound& a, const Bound& b) {
        return perAxis(a, b, [](Number u, Number v) { return std::min(u, v); });
    }
    static Bound upper(const Bound& a, const Bound& b) {
        return perAxis(a, b, [](Number u, Number v) { return std::max(u, v); });
    }
};

}  // namespace detail

class Interval1d : public detail::BasicInterval<Interval1d, double, double, 1> {
public:
    using BasicInterval::BasicInterval;

    double length() const { return hi - lo; }
    /// The intersection; but disjoint operands give the gap between them, where *= gives the empty interval.
    Interval1d operator*(const Interval1d& other) const { return {std::max(lo, other.lo), std::min(hi, other.hi)}; }

    static const Interval1d kNull;
};

class Interval2d : public detail::BasicInterval<Interval2d, Point2d, double, 2> {
public:
    using BasicInterval::BasicInterval;
    Interval2d() = default;
    /// The number only selects this constructor, whose bounds the caller goes on to set.
    explicit Interval2d(int) {}
    Interval2d(const Point2d& centre, double reach) : BasicInterval(centre) { enlarge(reach); }

    /// The length of the diagonal.
    double length() const { return lo.dist(hi); }
    double length(int axis) const { return hi[axis] - lo[axis]; }

    static const Interval2d kNull;
};

class Interval3d : public detail::BasicInterval<Interval3d, Point3d, double, 3> {
public:
    using BasicInterval::BasicInterval;
    using BasicInterval::operator*;
    Interval3d() = default;
    /// The number only selects this constructor, whose bounds the caller goes on to set.
    explicit Interval3d(int) {}
    Interval3d(const Point3d& centre, double reach) : BasicInterval(centre) { enlarge(reach); }

    /// The length of the diagonal.
    double length() const { return lo.dist(hi); }
    double length(int axis) const { return hi[axis] - lo[axis]; }
    /// The corners are sorted anew, so the empty box gives the whole plane.
    Interval2d toInterval2d(int drop) const { return {lo.toPoint2d(drop), hi.toPoint2d(drop)}; }

    // The corners that lie lowest and highest along a direction.
    Point3d lowerInDirection(const Vector3d& d) const {
        return {(d.x >= 0 ? lo : hi).x, (d.y >= 0 ? lo : hi).y, (d.z >= 0 ? lo : hi).z};
    }
    Point3d upperInDirection(const Vector3d& d) const {
        return {(d.x >= 0 ? hi : lo).x, (d.y >= 0 ? hi : lo).y, (d.z >= 0 ? hi : lo).z};
    }
    /// Within gEpsAbs.
    bool intersectsPlane(const Plane& plane) const {
        return plane.dist(lowerInDirection(plane.normal)) <= gEpsAbs &&
               plane.dist(upperInDirection(plane.normal)) >= -gEpsAbs;
    }
    /// The box of the ray from its start to where it leaves this box; empty if that lies behind the start.
    TRIVOLEX_API Interval3d operator*(const Line3d& ray) const;

    static const Interval3d kNull;
};

class IntInterval1d : public detail::BasicInterval<IntInterval1d, int, int, 1> {
public:
    using BasicInterval::BasicInterval;

    int length() const { return hi - lo; }

    static const IntInterval1d kNull;
};

class IntInterval2d : public detail::BasicInterval<IntInterval2d, IntPoint2d, int, 2> {
public:
    using BasicInterval::BasicInterval;
    using BasicInterval::operator<=;

    int length(int axis) const { return hi[axis] - lo[axis]; }
    IntInterval1d project(int axis) const { return {lo[axis], hi[axis]}; }
    bool operator<=(const Interval2d& other) const {
        return Interval2d(Point2d(lo.x, lo.y), Point2d(hi.x, hi.y), 0) <= other;
    }

    static const IntInterval2d kNull;
};

class IntInterval3d : public detail::BasicInterval<IntInterval3d, IntPoint3d, int, 3> {
public:
    using BasicInterval::BasicInterval;

    int length(int axis) const { return hi[axis] - lo[axis]; }
    IntInterval1d project(int axis) const { return {lo[axis], hi[axis]}; }

    static const IntInterval3d kNull;
};

inline constexpr Interval1d Interval1d::kNull{};
inline constexpr Interval2d Interval2d::kNull{};
inline constexpr Interval3d Interval3d::kNull{};
inline constexpr IntInterval1d IntInterval1d::kNull{};
inline constexpr IntInterval2d IntInterval2d::kNull{};
inline constexpr IntInterval3d IntInterval3d::kNull{};

}  // namespace Trivolex

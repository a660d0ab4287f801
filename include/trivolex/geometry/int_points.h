// Points and vectors of the integer image in which hidden lines are found. Overflow is not checked.
#pragma once

#include <trivolex/export.h>
#include <trivolex/geometry/axes.h>

#include <cstdint>

namespace Trivolex {

// Integer points and vectors in two and three dimensions, small values that are copied freely.
// Points mark positions and vectors the steps between them: subtracting two points gives a vector,
// and adding a vector to a point gives a point again. The compound operators go through the plain
// ones, so each rule of arithmetic stands in one place. A 3D point can also be read in place as a
// 2D one, which ties the member order of the two point types together.
class IntVector2d {
public:
    std::int32_t x, y;

    // Leaves the coordinates unset, whereas IntVector2d{} zeroes them; the other types here do the
    // same.
    IntVector2d() = default;
    constexpr IntVector2d(int vx, int vy) : x(vx), y(vy) {}

    int operator[](int axis) const { return this->*detail::kAxes2d<IntVector2d>[axis]; }
    int& operator[](int axis) { return this->*detail::kAxes2d<IntVector2d>[axis]; }
    IntVector2d operator+(IntVector2d v) const { return {x + v.x, y + v.y}; }
    IntVector2d operator-(IntVector2d v) const { return {x - v.x, y - v.y}; }
    void operator+=(IntVector2d v) { *this = *this + v; }
    void operator-=(IntVector2d v) { *this = *this - v; }
    bool operator==(const IntVector2d&) const = default;
};

class TRIVOLEX_MAY_ALIAS IntPoint2d {
public:
    std::int32_t x, y;

    IntPoint2d() = default;
    constexpr IntPoint2d(int px, int py) : x(px), y(py) {}

    // Any axis other than 0 gives y, while the table lookups of the other types need an axis
    // within range.
    int operator[](int axis) const { return axis == 0 ? x : y; }
    int& operator[](int axis) { return axis == 0 ? x : y; }
    IntPoint2d operator+(IntVector2d v) const { return {x + v.x, y + v.y}; }
    IntPoint2d operator-(IntVector2d v) const { return {x - v.x, y - v.y}; }
    IntPoint2d operator+(IntPoint2d p) const { return {x + p.x, y + p.y}; }
    // The difference must fit 32 bits: 2000000000 - (-2000000000) does not, but coordinates of
    // magnitude below 2^30 always do.
    IntVector2d operator-(IntPoint2d p) const { return {x - p.x, y - p.y}; }
    IntPoint2d operator-() const { return {-x, -y}; }
    void operator+=(IntVector2d v) { *this = *this + v; }
    void operator-=(IntVector2d v) { *this = *this - v; }
    bool operator==(IntPoint2d p) const { return x == p.x && y == p.y; }

    static const IntPoint2d kNull;
};

class IntVector3d {
public:
    std::int32_t x, y, z;

    IntVector3d() = default;
    constexpr IntVector3d(int vx, int vy, int vz) : x(vx), y(vy), z(vz) {}

    int operator[](int axis) const { return this->*detail::kAxes3d<IntVector3d>[axis]; }
    int& operator[](int axis) { return this->*detail::kAxes3d<IntVector3d>[axis]; }
    IntVector3d operator+(IntVector3d v) const { return {x + v.x, y + v.y, z + v.z}; }
    IntVector3d operator-(IntVector3d v) const { return {x - v.x, y - v.y, z - v.z}; }
    void operator+=(IntVector3d v) { *this = *this + v; }
    void operator-=(IntVector3d v) { *this = *this - v; }
    bool operator==(const IntVector3d&) const = default;
};

class IntPoint3d {
public:
    std::int32_t x, y, z;

    IntPoint3d() = default;
    constexpr IntPoint3d(int px, int py, int pz) : x(px), y(py), z(pz) {}

    int operator[](int axis) const { return this->*detail::kAxes3d<IntPoint3d>[axis]; }
    int& operator[](int axis) { return this->*detail::kAxes3d<IntPoint3d>[axis]; }
    IntPoint3d operator+(IntVector3d v) const { return {x + v.x, y + v.y, z + v.z}; }
    IntPoint3d operator-(IntVector3d v) const { return {x - v.x, y - v.y, z - v.z}; }
    IntPoint3d operator+(IntPoint3d p) const { return {x + p.x, y + p.y, z + p.z}; }
    IntVector3d operator-(IntPoint3d p) const { return {x - p.x, y - p.y, z - p.z}; }
    IntPoint3d operator-() const { return {-x, -y, -z}; }
    void operator+=(IntVector3d v) { *this = *this + v; }
    void operator-=(IntVector3d v) { *this = *this - v; }
    bool operator==(const IntPoint3d&) const = default;

    // Drops z without copying: (3, 4, 5) reads as (3, 4). The reference lives only as long as this
    // point and shows later changes to it. It relies on x and y coming first in both classes, and
    // on TRIVOLEX_MAY_ALIAS on IntPoint2d to keep GCC's aliasing optimisations from breaking such
    // reads.
    const IntPoint2d& toIntPoint2d() const { return reinterpret_cast<const IntPoint2d&>(*this); }

    static const IntPoint3d kNull;
};

// Defined out here because a class is still incomplete inside its own body, where a constexpr
// member of its own type cannot be initialised.
inline constexpr IntPoint2d IntPoint2d::kNull{0, 0};
inline constexpr IntPoint3d IntPoint3d::kNull{0, 0, 0};

}  // namespace Trivolex

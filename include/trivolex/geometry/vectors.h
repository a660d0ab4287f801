// Vectors. The default constructors leave the coordinates unset. A tolerance named ...Sqrd is compared with a squared
// length, and the default tolerances are those for unit directions.
#pragma once

#include <trivolex/geometry/host_layouts.h>
#include <trivolex/geometry/int_points.h>
#include <trivolex/settings.h>

#include <cmath>

namespace Trivolex {

class Transf3d;

class TRIVOLEX_MAY_ALIAS Vector2d {
public:
    double x, y;

    Vector2d() = default;
    constexpr Vector2d(double vx, double vy) : x(vx), y(vy) {}
    TRIVOLEX_SHARES_LAYOUT(Vector2d, HmGeVector2d)

    double operator[](int axis) const { return axis == 0 ? x : y; }
    double& operator[](int axis) { return axis == 0 ? x : y; }

    Vector2d operator+(Vector2d v) const { return {x + v.x, y + v.y}; }
    Vector2d operator-(Vector2d v) const { return {x - v.x, y - v.y}; }
    Vector2d operator-() const { return {-x, -y}; }
    Vector2d operator*(double factor) const { return {x * factor, y * factor}; }
    Vector2d operator/(double divisor) const { return {x / divisor, y / divisor}; }
    void operator+=(Vector2d v) { *this = *this + v; }
    void operator-=(Vector2d v) { *this = *this - v; }
    void operator*=(double factor) { *this = *this * factor; }
    void operator/=(double divisor) { *this = *this / divisor; }
    /// The dot product.
    double operator%(Vector2d v) const { return x * v.x + y * v.y; }

    double length() const { return std::sqrt(lengthSqrd()); }
    double lengthSqrd() const { return *this % *this; }
    double lengthRect() const { return std::abs(x) + std::abs(y); }
    double dist(Vector2d v) const { return (*this - v).length(); }
    double distSqrd(Vector2d v) const { return (*this - v).lengthSqrd(); }
    double distRect(Vector2d v) const { return (*this - v).lengthRect(); }

    bool isEqual(Vector2d v, double toleranceSqrd = gEpsNorSqrd) const { return distSqrd(v) <= toleranceSqrd; }
    bool isEqualRect(Vector2d v, double tolerance = gEpsNor) const { return distRect(v) <= tolerance; }
    bool isNull(double toleranceSqrd = gEpsNorSqrd) const { return lengthSqrd() <= toleranceSqrd; }
    bool isExactNull() const { return x == 0 && y == 0; }
    /// Opposite directions are parallel too. The null vector is neither parallel nor perpendicular to anything.
    TRIVOLEX_API bool isParallel(Vector2d v) const;
    TRIVOLEX_API bool isPerpend(Vector2d v) const;

    /// The unit vector, or the null vector when this one is no longer than kEpsZero.
    Vector2d normalize() const {
        const double size = length();
        return size > kEpsZero ? *this / size : Vector2d(0, 0);
    }
    /// This vector turned a quarter turn counter-clockwise.
    Vector2d perpend() const { return {-y, x}; }
    /// The counter-clockwise angle from this vector to v, from 0 to 2 pi; 0 when either is null.
    TRIVOLEX_API double angle(Vector2d v) const;

    static const Vector2d kNull, kXDir, kYDir;
};

class Vector3d {
public:
    double x, y, z;

    Vector3d() = default;
    constexpr Vector3d(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
    constexpr Vector3d(Vector2d v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3d(IntVector3d v) : x(v.x), y(v.y), z(v.z) {}
    TRIVOLEX_SHARES_LAYOUT(Vector3d, HmGeVector3d)

    double operator[](int axis) const { return this->*detail::kAxes3d<Vector3d>[axis]; }
    double& operator[](int axis) { return this->*detail::kAxes3d<Vector3d>[axis]; }

    Vector3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vector3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vector3d operator-() const { return {-x, -y, -z}; }
    Vector3d operator*(double factor) const { return {x * factor, y * factor, z * factor}; }
    Vector3d operator/(double divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    void operator+=(const Vector3d& v) { *this = *this + v; }
    void operator-=(const Vector3d& v) { *this = *this - v; }
    void operator*=(double factor) { *this = *this * factor; }
    void operator/=(double divisor) { *this = *this / divisor; }
    /// Applies the linear part of the transform.
    TRIVOLEX_API void operator*=(const Transf3d& transform);
    /// The dot product. It binds no tighter than the cross product: write a % (b * c).
    double operator%(const Vector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    /// The cross product.
    Vector3d operator*(const Vector3d& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }

    double length() const { return std::sqrt(lengthSqrd()); }
    double lengthSqrd() const { return *this % *this; }
    double lengthRect() const { return std::abs(x) + std::abs(y) + std::abs(z); }
    double dist(const Vector3d& v) const { return (*this - v).length(); }
    double distSqrd(const Vector3d& v) const { return (*this - v).lengthSqrd(); }
    double distRect(const Vector3d& v) const { return (*this - v).lengthRect(); }

    bool isEqual(const Vector3d& v, double toleranceSqrd = gEpsNorSqrd) const { return distSqrd(v) <= toleranceSqrd; }
    bool isEqualRect(const Vector3d& v, double tolerance = gEpsNor) const { return distRect(v) <= tolerance; }
    bool isNull(double toleranceSqrd = gEpsNorSqrd) const { return lengthSqrd() <= toleranceSqrd; }
    bool isExactNull() const { return x == 0 && y == 0 && z == 0; }
    /// Opposite directions are parallel too. The null vector is neither parallel nor perpendicular to anything.
    bool isParallel(const Vector3d& v, double toleranceSqrd = gEpsNorSqrd) const {
        return normalize().isParallelNorm(v.normalize(), toleranceSqrd);
    }
    /// As isParallel, for vectors known to be of unit length or exactly null.
    bool isParallelNorm(const Vector3d& v, double toleranceSqrd = gEpsNorSqrd) const {
        return (isEqual(v, toleranceSqrd) || isEqual(-v, toleranceSqrd)) && !isExactNull() && !v.isExactNull();
    }
    TRIVOLEX_API bool isPerpend(const Vector3d& v, double tolerance = gEpsNor) const;

    /// The unit vector, or the null vector when this one is no longer than kEpsZero.
    Vector3d normalize() const {
        const double size = length();
        return size > kEpsZero ? *this / size : Vector3d(0, 0, 0);
    }
    /// A perpendicular unit vector, chosen by the arbitrary-axis rule of DXF.
    TRIVOLEX_API Vector3d perpend() const;
    /// The angle to v, from 0 to pi; 0 when either is null.
    TRIVOLEX_API double angle(const Vector3d& v) const;

    /// The axis of the largest absolute coordinate, the lower one on a tie.
    int dominantDirection() const {
        if (std::abs(x) >= std::abs(y) && std::abs(x) >= std::abs(z)) return 0;
        return std::abs(y) >= std::abs(z) ? 1 : 2;
    }
    /// k is the dominant axis. What runs counter-clockwise about this vector still does when projected on i and j.
    void orthoPlane(int& i, int& j, int& k) const {
        k = dominantDirection();
        i = (k + ((*this)[k] > 0 ? 1 : 2)) % 3;
        j = 3 - i - k;
    }
    void orthoPlane(int& i, int& j) const {
        int k;
        orthoPlane(i, j, k);
    }

    const Vector2d& toVector2d() const { return reinterpret_cast<const Vector2d&>(*this); }
    Vector2d toVector2d(int i, int j) const { return {(*this)[i], (*this)[j]}; }
    /// The other two coordinates in cyclic order.
    Vector2d toVector2d(int drop) const {
        return drop == 0 ? Vector2d(y, z) : drop == 1 ? Vector2d(z, x) : Vector2d(x, y);
    }

    /// A unit vector without negative coordinates, drawn from std::rand.
    TRIVOLEX_API static Vector3d random();

    static const Vector3d kNull, kXDir, kYDir, kZDir;
};

inline constexpr Vector2d Vector2d::kNull{0, 0};
inline constexpr Vector2d Vector2d::kXDir{1, 0};
inline constexpr Vector2d Vector2d::kYDir{0, 1};
inline constexpr Vector3d Vector3d::kNull{0, 0, 0};
inline constexpr Vector3d Vector3d::kXDir{1, 0, 0};
inline constexpr Vector3d Vector3d::kYDir{0, 1, 0};
inline constexpr Vector3d Vector3d::kZDir{0, 0, 1};

inline Vector2d operator*(double factor, Vector2d v) { return v * factor; }
inline double tripleProduct(const Vector3d& a, const Vector3d& b, const Vector3d& c) { return a % (b * c); }

}  // namespace Trivolex

// Seeded cases, the same on every standard library.
#pragma once

#include <trivolex/trivolex.h>

#include <functional>
#include <random>

namespace Trivolex {

/// Draw each number in a statement of its own, or within the braces of one initializer: compilers evaluate the
/// arguments of a call and the operands of an operator in different orders, and a seed would name another case under
/// each. Where a call drew several, they are now drawn from its last argument to its first, as GCC drew them, so that
/// the seeds kept their cases.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    /// From low to high, both included.
    int integer(int low, int high) {
        return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1));
    }
    double between(double low, double high) {
        return low + (high - low) * static_cast<double>(engine_() >> 11) * 0x1p-53;
    }
    Point3d point(double low, double high) { return {between(low, high), between(low, high), between(low, high)}; }
    Vector3d direction() { return point(-1, 1).toVector3d().normalize(); }
    /// A rotation about the origin, then a shift of at most `reach` along each axis.
    Transf3d motion(double reach) {
        const Line3d axis(Point3d::kNull, direction());
        const Transf3d rotation = Transf3d::rotation(axis, between(0, kTwoPi));
        return Transf3d::translation(point(-reach, reach).toVector3d()) * rotation;
    }

private:
    std::mt19937_64 engine_;
};

/// Runs one case for each of the first `cases` seeds; a failure names its seed. For a long campaign the environment
/// variable TRIVOLEX_CASES replaces the number, and TRIVOLEX_FIRST_SEED says where to start.
void forEachSeed(int cases, const std::function<void(Random&)>& runCase);

}  // namespace Trivolex

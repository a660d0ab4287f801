#include <cstdlib>

#include "geometry/planar.h"

namespace Trivolex {

bool Vector2d::isParallel(Vector2d v) const { return Vector3d(*this).isParallel(v); }

bool Vector2d::isPerpend(Vector2d v) const { return Vector3d(*this).isPerpend(v); }

double Vector2d::angle(Vector2d v) const {
    const Vector2d from = normalize(), to = v.normalize();
    if (from.isNull() || to.isNull()) return 0;
    const double sine = cross(from, to), cosine = from % to;
    if (std::abs(cosine) < gEpsNor) return sine > 0 ? kHalfPi : 1.5 * kPi;
    const double turn = std::atan(sine / cosine) - (cosine < 0 ? kPi : 0);
    return turn < 0 ? turn + kTwoPi : turn;
}

bool Vector3d::isPerpend(const Vector3d& v, double tolerance) const {
    const Vector3d a = normalize(), b = v.normalize();
    return !a.isExactNull() && !b.isExactNull() && std::abs(a % b) < tolerance;
}

Vector3d Vector3d::perpend() const {
    const Vector3d unit = normalize();
    const bool isNearZ = std::abs(unit.x) < 1.0 / 64 && std::abs(unit.y) < 1.0 / 64;
    return ((isNearZ ? kYDir : kZDir) * unit).normalize();
}

double Vector3d::angle(const Vector3d& v) const {
    const Vector3d from = normalize(), to = v.normalize();
    if (from.isNull() || to.isNull()) return 0;
    const double cosine = from % to;
    if (cosine <= gEpsNor - 1) return kPi;
    return cosine >= 1 - gEpsNor ? 0 : std::acos(cosine);
}

Vector3d Vector3d::random() {
    Vector3d drawn;
    do {
        drawn.z = std::rand();
        drawn.y = std::rand();
        drawn.x = std::rand();
    } while (drawn.lengthSqrd() < 100);
    return drawn.normalize();
}

}  // namespace Trivolex

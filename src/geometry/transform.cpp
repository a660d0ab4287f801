#include <trivolex/geometry.h>

namespace Trivolex {
namespace {

Transf3d parallelViewFrom(const Point3d& eye) { return {Transf3d::eParallel, eye, Point3d::kNull, Vector3d::kNull}; }

Transf3d frameOf(const Plane& plane) { return Transf3d(Line3d(plane.project(Point3d::kNull), plane.normal)); }

/// The transform that does in the world what `local` does in the frame.
Transf3d inFrame(const Transf3d& frame, const Transf3d& local) { return frame * local * frame.invert(true); }

/// The fourth coordinate of the image, by which perspective divides.
double weightOf(const Point3d& p, const Transf3d& t) { return t(3, 0) * p.x + t(3, 1) * p.y + t(3, 2) * p.z + t(3, 3); }

double cofactor(const Transf3d& t, int row, int column) {
    const auto minorRow = [&](int i) {
        const int r = i + (i >= row);
        return Vector3d(t(r, column <= 0), t(r, 1 + (column <= 1)), t(r, 2 + (column <= 2)));
    };
    const double determinant = tripleProduct(minorRow(0), minorRow(1), minorRow(2));
    return (row + column) % 2 == 0 ? determinant : -determinant;
}

double lengthMismatch(const Vector3d& a, const Vector3d& b) { return std::abs(a.length() / b.length() - 1); }

}  // namespace

constinit bool Transf3d::isError = false;

// The loader builds these before any initialiser of a client can run.
const Transf3d Transf3d::kFrontView = parallelViewFrom({1, 0, 0});
const Transf3d Transf3d::kBackView = parallelViewFrom({-1, 0, 0});
const Transf3d Transf3d::kTopView = parallelViewFrom({0, 0, 1});
const Transf3d Transf3d::kBottomView = parallelViewFrom({0, 0, -1});
const Transf3d Transf3d::kLeftView = parallelViewFrom({0, -1, 0});
const Transf3d Transf3d::kRightView = parallelViewFrom({0, 1, 0});
const Transf3d Transf3d::kIsometricView = parallelViewFrom({1, 1, 1});
const Transf3d Transf3d::kDimetricView = parallelViewFrom({0.881917103688197, 1.0 / 3, 1.0 / 3});

// ---- Frames

Transf3d Transf3d::fromColumns(const Vector3d& x, const Vector3d& y, const Vector3d& z, const Point3d& origin) {
    isError = false;
    return Transf3d(
        Rows{{{x.x, y.x, z.x, origin.x}, {x.y, y.y, z.y, origin.y}, {x.z, y.z, z.z, origin.z}, {0, 0, 0, 1}}});
}

Transf3d::Transf3d(const Point3d& origin)
    : Transf3d(fromColumns(Vector3d::kXDir, Vector3d::kYDir, Vector3d::kZDir, origin)) {}

Transf3d::Transf3d(const Point3d& origin, const Vector3d& x, const Vector3d& y, const Vector3d& z)
    : Transf3d(fromColumns(x.normalize(), y.normalize(), z.normalize(), origin)) {}

Transf3d::Transf3d(const Point3d& origin, const Vector3d& x, const Vector3d& inPlane) : Transf3d(kIdentity) {
    const Vector3d unitX = x.normalize(), z = (unitX * inPlane).normalize();
    if (z.isNull())
        isError = true;
    else
        *this = fromColumns(unitX, (z * unitX).normalize(), z, origin);
}

Transf3d::Transf3d(const Line3d& zAxis) : Transf3d(zAxis.point) {
    const Vector3d z = zAxis.dir.normalize(), x = z.perpend();
    if (z.isNull())
        isError = true;
    else
        *this = Transf3d(zAxis.point, x, z * x, z);
}

Transf3d::Transf3d(ProjectionType type, const Point3d& eye, const Point3d& target, const Vector3d& up) : Transf3d() {
    const Vector3d toEye = eye - target;
    throwUnless(!toEye.isNull(), eViewPointCoincidesWithTargetPoint);
    Vector3d upward = up.isNull() ? Vector3d::kZDir : up;
    if (upward.isParallel(toEye)) upward = toEye * toEye.perpend();
    const Vector3d x = (upward * toEye).normalize(), y = (toEye * x).normalize(), z = toEye.normalize();

    if (type == ePerspective) rows_[3][2] = -1 / toEye.length();
    *this = *this * Transf3d(target, x, y, z).invert(true);
}

void Transf3d::getCoordSystem(Point3d& o, Vector3d& x, Vector3d& y, Vector3d& z) const {
    o = origin();
    x = xDir();
    y = yDir();
    z = zDir();
}

// ---- Elementary transforms

Transf3d Transf3d::translation(const Vector3d& offset) { return Transf3d(Point3d::kNull + offset); }

Transf3d Transf3d::rotation(const Line3d& axis, double angle) {
    const Vector3d u = axis.dir.normalize();
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Transf3d result;
    result(0, 0) = (1 - u.x * u.x) * c + u.x * u.x;
    result(0, 1) = u.x * u.y * t - u.z * s;
    result(0, 2) = u.x * u.z * t + u.y * s;
    result(1, 0) = u.x * u.y * t + u.z * s;
    result(1, 1) = (1 - u.y * u.y) * c + u.y * u.y;
    result(1, 2) = u.y * u.z * t - u.x * s;
    result(2, 0) = u.x * u.z * t - u.y * s;
    result(2, 1) = u.y * u.z * t + u.x * s;
    result(2, 2) = (1 - u.z * u.z) * c + u.z * u.z;
    const Vector3d shift = axis.point - result * axis.point;
    for (int row = 0; row < 3; ++row) result(row, 3) = shift[row];
    return result;
}

Transf3d Transf3d::scaling(const Point3d& centre, double factor) { return scaling(centre, {factor, factor, factor}); }

Transf3d Transf3d::scaling(const Point3d& centre, const Vector3d& factors) {
    Transf3d result;
    for (int axis = 0; axis < 3; ++axis) {
        result(axis, axis) = factors[axis];
        result(axis, 3) = (1 - factors[axis]) * centre[axis];
    }
    return result;
}

Transf3d Transf3d::stretching(const Line3d& line) {
    return inFrame(Transf3d(line), scaling(Point3d::kNull, {1, 1, line.dir.length()}));
}

Transf3d Transf3d::mirroring(const Plane& plane) {
    return inFrame(frameOf(plane), scaling(Point3d::kNull, {1, 1, -1}));
}

Transf3d Transf3d::projectOn(const Plane& plane, const Vector3d& direction) {
    const bool runsInPlane = !direction.isNull() && direction.isPerpend(plane.normal);
    const Transf3d frame = frameOf(plane);
    const Vector3d local = frame.invert(true) * (direction.isNull() || runsInPlane ? plane.normal : direction);
    const Vector3d slide(-local.x / local.z, -local.y / local.z, 0);
    const Transf3d result = inFrame(frame, fromColumns(Vector3d::kXDir, Vector3d::kYDir, slide, Point3d::kNull));
    isError = runsInPlane;
    return result;
}

Transf3d Transf3d::align(const Point3d& origin1, const Vector3d& x1, const Vector3d& inPlane1, const Point3d& origin2,
                         const Vector3d& x2, const Vector3d& inPlane2) {
    const Transf3d source(origin1, x1, inPlane1);
    throwUnless(!isError, eSourceArgumentsAreColinearOrCoincident);
    const Transf3d destination(origin2, x2, inPlane2);
    throwUnless(!isError, eDestinationArgumentsAreColinearOrCoincident);
    return destination * source.invert(true);
}

Transf3d Transf3d::align(const Point3d& a1, const Point3d& b1, const Point3d& c1, const Point3d& a2, const Point3d& b2,
                         const Point3d& c2) {
    return align(a1, b1 - a1, c1 - a1, a2, b2 - a2, c2 - a2);
}

Transf3d Transf3d::align(const Point3d& point1, const Vector3d& direction1, const Point3d& point2,
                         const Vector3d& direction2) {
    Vector3d hinge = (direction1 * direction2).normalize();
    if (hinge.isNull()) hinge = direction1.perpend();
    return align(point1, direction1, hinge, point2, direction2, hinge);
}

// ---- Algebra

Transf3d Transf3d::operator*(const Transf3d& first) const {
    isError = false;
    Rows product{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) product[i][j] += rows_[i][k] * first(k, j);
    return Transf3d(product);
}

Transf3d Transf3d::invert(bool fast) const {
    if (fast) {
        const Point3d o = origin();
        return fromColumns(row(0), row(1), row(2), -Point3d(o % xDir(), o % yDir(), o % zDir()));
    }
    Transf3d inverse;
    double determinant = 0;
    for (int j = 0; j < 4; ++j) determinant += rows_[0][j] * cofactor(*this, 0, j);
    if (std::abs(determinant) <= kEpsZero) return inverse;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) inverse(i, j) = cofactor(*this, j, i) / determinant;
    return inverse;
}

Point3d Transf3d::project(const Point3d& p) const {
    const double weight = isPerspective() ? weightOf(p, *this) : 1;
    isError = std::abs(weight) <= gEpsNor;
    return isError ? *this * p : *this * p / weight;
}

void Vector3d::operator*=(const Transf3d& transform) { *this = transform * *this; }

void Point3d::operator*=(const Transf3d& transform) { *this = transform * *this; }

Point3d Point3d::project(const Transf3d& transform) const { return transform * *this / weightOf(*this, transform); }

// ---- Kinds

bool Transf3d::isOrthogonal() const {
    return xDir().isPerpend(yDir()) && yDir().isPerpend(zDir()) && zDir().isPerpend(xDir());
}

bool Transf3d::isEqualScalingOrthogonal() const {
    return isOrthogonal() && lengthMismatch(xDir(), yDir()) < gEpsNor && lengthMismatch(yDir(), zDir()) < gEpsNor &&
           lengthMismatch(zDir(), xDir()) < gEpsNor;
}

bool Transf3d::isMirror() const { return tripleProduct(xDir(), yDir(), zDir()) < -gEpsNor; }

bool Transf3d::isValid() const {
    return std::abs(tripleProduct(xDir().normalize(), yDir().normalize(), zDir().normalize())) > gEpsNor;
}

Vector3d Transf3d::stretchVector() const {
    if (isOrthogonal())
        for (int axis = 0; axis < 3; ++axis)
            if (lengthMismatch(column(axis), column((axis + 1) % 3)) <= gEpsNor) return column((axis + 2) % 3);
    return Vector3d::kNull;
}

}  // namespace Trivolex

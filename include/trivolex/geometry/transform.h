#pragma once

#include <trivolex/geometry/plane.h>

#include <array>

namespace Trivolex {

class SaveRestoreCallback;

/// A 4 x 4 matrix that maps column vectors: columns 0 to 2 are the images of the axes, column 3 is the translation and
/// row 3 the perspective. Whatever makes a transform, and `project`, first clears isError.
class Transf3d {
public:
    enum ProjectionType : std::int32_t { eParallel = 0, ePerspective = 1 };
    /// What a transform does to shapes, as surfaces and curves need to know it.
    enum Type : std::int32_t { eRigid = 0, eEqualScaling = 1, eStretching = 2, eGeneral = 4 };

    /// The identity.
    Transf3d() : Transf3d(Point3d::kNull) {}
    /// The translation to this point.
    TRIVOLEX_API explicit Transf3d(const Point3d& origin);
    /// The frame of these axes, which are normalised but not made orthogonal.
    TRIVOLEX_API Transf3d(const Point3d& origin, const Vector3d& x, const Vector3d& y, const Vector3d& z);
    /// The right-handed frame with this x axis and `inPlane` in its xy plane. Parallel vectors set isError.
    TRIVOLEX_API Transf3d(const Point3d& origin, const Vector3d& x, const Vector3d& inPlane);
    /// The frame whose z axis is the line and whose x axis is its perpend(). A null direction sets isError.
    TRIVOLEX_API explicit Transf3d(const Line3d& zAxis);
    /// The view that takes the target to the origin and the eye onto the positive z axis. A null `up` means +Z.
    /// @throws eViewPointCoincidesWithTargetPoint
    TRIVOLEX_API Transf3d(ProjectionType type, const Point3d& eye, const Point3d& target, const Vector3d& up);
    TRIVOLEX_SHARES_LAYOUT(Transf3d, HmGeMatrix3d)

    TRIVOLEX_API static Transf3d translation(const Vector3d& offset);
    /// Right-handed, in radians.
    TRIVOLEX_API static Transf3d rotation(const Line3d& axis, double angle);
    TRIVOLEX_API static Transf3d scaling(const Point3d& centre, double factor);
    TRIVOLEX_API static Transf3d scaling(const Point3d& centre, const Vector3d& factors);
    /// Scales along the line by the length of its direction.
    TRIVOLEX_API static Transf3d stretching(const Line3d& line);
    TRIVOLEX_API static Transf3d mirroring(const Plane& plane);
    /// A null direction means the normal. One that runs in the plane is replaced by the normal too, and sets isError.
    TRIVOLEX_API static Transf3d projectOn(const Plane& plane, const Vector3d& direction);

    // The rigid motion from a source (1) to a destination (2). These throw eSourceArgumentsAreColinearOrCoincident or
    // eDestinationArgumentsAreColinearOrCoincident.
    TRIVOLEX_API static Transf3d align(const Point3d& origin1, const Vector3d& x1, const Vector3d& inPlane1,
                                       const Point3d& origin2, const Vector3d& x2, const Vector3d& inPlane2);
    TRIVOLEX_API static Transf3d align(const Point3d& a1, const Point3d& b1, const Point3d& c1, const Point3d& a2,
                                       const Point3d& b2, const Point3d& c2);
    TRIVOLEX_API static Transf3d align(const Point3d& point1, const Vector3d& direction1, const Point3d& point2,
                                       const Vector3d& direction2);

    double operator()(int row, int column) const { return rows_[row][column]; }
    double& operator()(int row, int column) { return rows_[row][column]; }

    /// The transform that applies `first` and then this one.
    TRIVOLEX_API Transf3d operator*(const Transf3d& first) const;
    /// The fast form is only for rigid motions. A singular matrix gives the identity.
    TRIVOLEX_API Transf3d invert(bool fast = false) const;

    // These ignore the perspective.
    Vector3d operator*(const Vector3d& v) const { return {row(0) % v, row(1) % v, row(2) % v}; }
    Point3d operator*(const Point3d& p) const { return origin() + *this * p.toVector3d(); }
    Line3d operator*(const Line3d& line) const { return {*this * line.point, *this * line.dir}; }
    /// The image with perspective. A point that has none sets isError and is left undivided.
    TRIVOLEX_API Point3d project(const Point3d& p) const;

    Point3d origin() const { return {rows_[0][3], rows_[1][3], rows_[2][3]}; }
    Vector3d xDir() const { return column(0); }
    Vector3d yDir() const { return column(1); }
    Vector3d zDir() const { return column(2); }
    TRIVOLEX_API void getCoordSystem(Point3d& o, Vector3d& x, Vector3d& y, Vector3d& z) const;

    bool isIdentity() const { return rows_ == kIdentity.rows_; }
    bool isPerspective() const { return rows_[3] != kIdentity.rows_[3]; }
    TRIVOLEX_API bool isOrthogonal() const;
    TRIVOLEX_API bool isEqualScalingOrthogonal() const;
    TRIVOLEX_API bool isMirror() const;
    /// Whether the images of the axes span space.
    TRIVOLEX_API bool isValid() const;
    /// Of an orthogonal matrix with two axes scaled alike, the image of the third axis; otherwise null.
    TRIVOLEX_API Vector3d stretchVector() const;

    TRIVOLEX_API void save(SaveRestoreCallback* callback) const;
    TRIVOLEX_API void restore(SaveRestoreCallback* callback);

    /// Whether the last operation met a degenerate frame or projection.
    TRIVOLEX_API static bool isError;

    static const Transf3d kIdentity;
    // Parallel views of the origin with +Z up, from +X, -X, +Y, -Y, +Z, -Z and two oblique directions.
    TRIVOLEX_API static const Transf3d kFrontView;
    TRIVOLEX_API static const Transf3d kBackView;
    TRIVOLEX_API static const Transf3d kRightView;
    TRIVOLEX_API static const Transf3d kLeftView;
    TRIVOLEX_API static const Transf3d kTopView;
    TRIVOLEX_API static const Transf3d kBottomView;
    TRIVOLEX_API static const Transf3d kIsometricView;
    TRIVOLEX_API static const Transf3d kDimetricView;

private:
    using Rows = std::array<std::array<double, 4>, 4>;

    constexpr explicit Transf3d(const Rows& rows) : rows_(rows) {}
    static Transf3d fromColumns(const Vector3d& x, const Vector3d& y, const Vector3d& z, const Point3d& origin);

    Vector3d row(int i) const { return {rows_[i][0], rows_[i][1], rows_[i][2]}; }
    Vector3d column(int j) const { return {rows_[0][j], rows_[1][j], rows_[2][j]}; }

    Rows rows_;
};

inline constexpr Transf3d Transf3d::kIdentity{Rows{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};

/// Scales a length as the transform scales its z axis.
inline void operator*=(double& length, const Transf3d& transform) { length *= transform.zDir().length(); }

}  // namespace Trivolex

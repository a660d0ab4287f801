// The exact surfaces that groups of facets approximate. A constructor that is given a body adds the surface to it, and
// none checks its arguments. Each `approx` is the number of segments per full circle.
#pragma once

#include <trivolex/geometry.h>
#include <trivolex/topology/entity.h>

#include <cstdio>

namespace Trivolex {

class TRIVOLEX_API Surface : public Entity {
public:
    enum Type : std::int32_t { kUnspecified = 0, kCylinder = 1, kCone = 2, kSphere = 3, kTorus = 4 };

    explicit Surface(Body* body = nullptr);

    virtual Type type() const = 0;
    /// The copy is in no body's list.
    virtual Surface* copy() const = 0;
    /// False when the image is no surface of this kind; the object is then spoilt.
    virtual bool transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) = 0;
    virtual bool isEqual(const Surface* other) const = 0;
    virtual bool containsPoint(const Point3d& point) const = 0;
    /// The circle in which the plane cuts the surface, or the null circle. Of two, the one nearer to the chord.
    virtual Circle3d circle(const Plane& plane, const Line3d& chord) const = 0;
    /// The unit normal, pointing away from the axis or centre.
    virtual Vector3d normal(const Point3d& point) const = 0;
    virtual void print(std::FILE* file) const = 0;
    /// Writes the type and then the geometry.
    virtual void save(SaveRestoreCallback* callback) const;
    /// Reads the geometry. The caller has read the type, in order to make a surface of the right kind.
    virtual void restore(SaveRestoreCallback*) {}

    Surface* next() const { return next_; }
    void setNext(Surface* next) { next_ = next; }

    mutable int index = 0;  ///< the position in the body's list when that was last saved or printed
    mutable WorkSlot scratch;

private:
    Surface* next_ = nullptr;
};

/// Has no geometry: it only tells that its facets form one smooth region.
class TRIVOLEX_API UnspecifiedSurface : public Surface {
public:
    explicit UnspecifiedSurface(Body* body = nullptr) : Surface(body) {}

    Type type() const override { return kUnspecified; }
    Surface* copy() const override { return new UnspecifiedSurface(*this); }
    bool transform(const Transf3d&, Transf3d::Type, const Vector3d&) override { return true; }
    bool isEqual(const Surface* other) const override { return other == this; }
    bool containsPoint(const Point3d&) const override { return false; }
    Circle3d circle(const Plane&, const Line3d&) const override { return {}; }
    Vector3d normal(const Point3d&) const override { return Vector3d::kNull; }
    void print(std::FILE* file) const override;
};

class TRIVOLEX_API RevolutionSurface : public Surface {
public:
    RevolutionSurface() = default;
    RevolutionSurface(const Line3d& axis, const Vector3d& start, Body* body);

    /// Its direction is of unit length.
    Line3d axis() const { return axis_; }
    /// A unit vector perpendicular to the axis.
    Vector3d startDir() const { return startDir_; }

    bool transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) override;
    bool isEqual(const Surface* other) const override;
    void save(SaveRestoreCallback* callback) const override;
    void restore(SaveRestoreCallback* callback) override;

private:
    void orthonormalize();

    Line3d axis_;
    Vector3d startDir_ = Vector3d::kNull;
};

class TRIVOLEX_API CylinderSurface : public RevolutionSurface {
public:
    CylinderSurface() = default;
    CylinderSurface(const Line3d& axis, double radius, int approx, Body* body)
        : CylinderSurface(axis, axis.dir.perpend(), radius, approx, body) {}
    CylinderSurface(const Line3d& axis, const Vector3d& start, double radius, int approx, Body* body)
        : RevolutionSurface(axis, start, body), radius_(radius), approx_(approx) {}

    double radius() const { return radius_; }
    int approx() const { return approx_; }

    Type type() const override { return kCylinder; }
    Surface* copy() const override { return new CylinderSurface(*this); }
    bool transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) override;
    /// The axis points may lie anywhere on the common axis.
    bool isEqual(const Surface* other) const override;
    bool containsPoint(const Point3d& point) const override;
    Circle3d circle(const Plane& plane, const Line3d& chord) const override;
    Vector3d normal(const Point3d& point) const override;
    void print(std::FILE* file) const override;
    void save(SaveRestoreCallback* callback) const override;
    void restore(SaveRestoreCallback* callback) override;

private:
    double radius_ = 0;
    int approx_ = 0;
};

class TRIVOLEX_API ConeSurface : public RevolutionSurface {
public:
    ConeSurface() = default;
    /// The radii are those at the axis point and at the tip of the axis direction.
    ConeSurface(const Line3d& axis, double radius1, double radius2, int approx, Body* body);

    /// The radius at the axis point.
    double radius() const { return radius_; }
    /// The growth of the radius per unit of length along the axis.
    double tanAngle() const { return tanAngle_; }
    int approx() const { return approx_; }
    /// The axis point, if the radius is constant.
    Point3d apex() const;

    Type type() const override { return kCone; }
    Surface* copy() const override { return new ConeSurface(*this); }
    bool transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) override;
    bool isEqual(const Surface* other) const override;
    bool containsPoint(const Point3d& point) const override;
    Circle3d circle(const Plane& plane, const Line3d& chord) const override;
    Vector3d normal(const Point3d& point) const override;
    void print(std::FILE* file) const override;
    void save(SaveRestoreCallback* callback) const override;
    void restore(SaveRestoreCallback* callback) override;

private:
    double radius_ = 0;
    double tanAngle_ = 0;
    int approx_ = 0;
};

class TRIVOLEX_API SphereSurface : public RevolutionSurface {
public:
    SphereSurface() = default;
    SphereSurface(const Point3d& center, double radius, int approx, Body* body);

    Point3d center() const { return axis().point; }
    double radius() const { return radius_; }
    int approx() const { return approx_; }

    Type type() const override { return kSphere; }
    Surface* copy() const override { return new SphereSurface(*this); }
    bool transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) override;
    bool isEqual(const Surface* other) const override;
    bool containsPoint(const Point3d& point) const override;
    Circle3d circle(const Plane& plane, const Line3d& chord) const override;
    Vector3d normal(const Point3d& point) const override;
    void print(std::FILE* file) const override;
    void save(SaveRestoreCallback* callback) const override;
    void restore(SaveRestoreCallback* callback) override;

private:
    double radius_ = 0;
    int approx_ = 0;
};

/// Where the minor radius exceeds the major one, this stands for both sheets: the spindle and the lemon inside it.
class TRIVOLEX_API TorusSurface : public RevolutionSurface {
public:
    TorusSurface() = default;
    TorusSurface(const Line3d& axis, double majorRadius, double minorRadius, int majorApprox, int minorApprox,
                 Body* body);

    Point3d center() const { return axis().point; }
    double majorRadius() const { return majorRadius_; }
    double minorRadius() const { return minorRadius_; }
    int majorApprox() const { return majorApprox_; }
    int minorApprox() const { return minorApprox_; }

    Type type() const override { return kTorus; }
    Surface* copy() const override { return new TorusSurface(*this); }
    bool transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) override;
    bool isEqual(const Surface* other) const override;
    bool containsPoint(const Point3d& point) const override;
    Circle3d circle(const Plane& plane, const Line3d& chord) const override;
    Vector3d normal(const Point3d& point) const override;
    void print(std::FILE* file) const override;
    void save(SaveRestoreCallback* callback) const override;
    void restore(SaveRestoreCallback* callback) override;

private:
    Vector2d offsetFromTubeCentre(const Point3d& point) const;

    double majorRadius_ = 0;
    double minorRadius_ = 0;
    int majorApprox_ = 0;
    int minorApprox_ = 0;
};

}  // namespace Trivolex

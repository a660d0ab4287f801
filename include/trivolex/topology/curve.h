// The exact curves that chains of edges approximate. A constructor that is given a body adds the curve to it.
#pragma once

#include <trivolex/geometry.h>
#include <trivolex/topology/entity.h>

#include <cstdio>

namespace Trivolex {

class TRIVOLEX_API Curve : public Entity {
public:
    enum Type : std::int32_t { kUnspecified = 0, kCircle = 1 };

    explicit Curve(Body* body = nullptr);

    virtual Type type() const = 0;
    /// The copy is in no body's list.
    virtual Curve* copy() const = 0;
    /// False when the image is no curve of this kind; the object is then spoilt.
    virtual bool transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) = 0;
    virtual void print(std::FILE* file) const = 0;

    Curve* next() const { return next_; }
    void setNext(Curve* next) { next_ = next; }

    mutable int index = 0;  ///< the position in the body's list when that was last saved
    mutable WorkSlot scratch;
    std::uint64_t sourceTag = 0;  ///< names the PolygonVertexData of which it was made, if any

private:
    Curve* next_ = nullptr;
};

/// Has no geometry: it only tells that its edges form one smooth chain.
class TRIVOLEX_API UnspecifiedCurve : public Curve {
public:
    explicit UnspecifiedCurve(Body* body = nullptr) : Curve(body) {}

    Type type() const override { return kUnspecified; }
    Curve* copy() const override { return new UnspecifiedCurve(*this); }
    bool transform(const Transf3d&, Transf3d::Type, const Vector3d&) override { return true; }
    void print(std::FILE* file) const override;
};

class TRIVOLEX_API CircleCurve : public Curve {
public:
    CircleCurve() = default;
    CircleCurve(const Circle3d& circle, int approx, Body* body)
        : Curve(body), transf_(circle.axis), radius_(std::abs(circle.radius)), approx_(approx) {}

    /// The circle lies about the origin in the xy plane of this frame, whose axes carry any scaling since.
    const Transf3d& transf() const { return transf_; }
    Point3d origin() const { return transf_.origin(); }
    double radius() const { return radius_; }
    /// Segments per full circle.
    int approx() const { return approx_; }
    Line3d axis() const { return {origin(), transf_.zDir()}; }
    Circle3d circle() const { return {axis(), radius_}; }

    Type type() const override { return kCircle; }
    Curve* copy() const override { return new CircleCurve(*this); }
    bool transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) override;
    void print(std::FILE* file) const override;

private:
    Transf3d transf_;
    double radius_ = 0;
    int approx_ = 0;
};

}  // namespace Trivolex

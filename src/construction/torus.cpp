// Tori, built about the z axis from rings that follow the tube from its top outward, and then moved into place.
#include "construction/band.h"
#include "geometry/out_of_memory.h"
#include "geometry/planar.h"
#include "geometry/valid_numbers.h"

namespace Trivolex {
namespace {

/// Where the tube's section crosses the yz plane at an angle from its top.
Point3d tubePoint(double majorRadius, double minorRadius, double angle) {
    return {0, majorRadius + minorRadius * std::sin(angle), minorRadius * std::cos(angle)};
}

/// The first two rings get their vertices in the order in which the faces between them need these.
std::pair<VertexRing, VertexRing> addFirstRings(const std::vector<Point3d>& upper, const std::vector<Point3d>& lower,
                                                Body& body) {
    VertexRing first{{}, std::vector<Edge*>(upper.size())}, second = first;
    for (std::size_t needed = 2; needed <= upper.size(); ++needed) {
        while (first.vertices.size() < needed)
            first.vertices.push_back(new Vertex(upper[first.vertices.size()], &body));
        while (second.vertices.size() < needed)
            second.vertices.push_back(new Vertex(lower[second.vertices.size()], &body));
    }
    return {first, second};
}

void addRingTorus(TorusSurface* torus, Body& body) {
    const int around = torus->majorApprox(), bands = torus->minorApprox();
    const auto ringPoints = [&](int j) {
        const Point3d start = tubePoint(torus->majorRadius(), torus->minorRadius(), j * kTwoPi / bands);
        return orbitOf(start, kTwoPi / around, around);
    };
    auto [first, current] = addFirstRings(ringPoints(0), ringPoints(1), body);
    addBand(first, current, torus, body);
    for (int j = 2; j < bands; ++j) {
        VertexRing next = VertexRing::through(ringPoints(j), body);
        addBand(current, next, torus, body);
        current = std::move(next);
    }
    addBand(current, first, torus, body);
}

/// One sheet of a torus whose tube reaches the axis, from the upper point where it does so to the lower.
void addTorusSheet(TorusSurface* torus, bool isInner, Body& body) {
    const int around = torus->majorApprox(), bands = torus->minorApprox();
    const double major = torus->majorRadius(), minor = torus->minorRadius();
    const double height = std::sqrt(sqr(minor) - sqr(major));
    const double beyondAxis = std::acos(major / minor);  // half the angle of the tube that lies there
    const double step = 2 * (isInner ? -beyondAxis : kPi - beyondAxis) / bands;

    const auto addApex = [&](double z) { return VertexRing::apex(new Vertex({0, 0, z}, &body), around); };
    const auto addRing = [&](int j) {
        std::vector<Point3d> points =
            orbitOf(tubePoint(major, minor, beyondAxis - kHalfPi + j * step), -kTwoPi / around, around);
        std::rotate(points.begin(), points.begin() + 1, points.end());
        return VertexRing::through(points, body);
    };
    VertexRing upper = addApex(height);
    for (int j = 1; j <= bands; ++j) {
        VertexRing lower = j < bands ? addRing(j) : addApex(-height);
        const std::vector<Face*> faces = addBand(lower, upper, torus, body);
        if (j < bands)
            for (int i = 0; i < around; ++i) faces[i]->setEdgeLoop(faces[i]->edgeLoop()->next());
        upper = std::move(lower);
    }
}

}  // namespace

Body Body::torus(const Line3d& axis, double majorRadius, double minorRadius, int majorApprox, int minorApprox) try {
    throwUnless(majorApprox >= 4 && minorApprox >= 4, eApproximationMustBeAtLeastFour);
    throwUnlessCountable(majorApprox, minorApprox);
    throwUnless(axis.isValid() && hasValidNumbers(axis), eBadAxis);
    const double minor = std::abs(minorRadius);
    throwUnless(minor > gEpsAbs && allHaveValidNumbers(minor, majorRadius, std::abs(majorRadius) + minor),
                eRadiusMustBePositive);
    const bool isHorn = std::abs(std::abs(majorRadius) - minor) < gEpsAbs;
    const double major = isHorn ? minor : std::abs(majorRadius);
    throwUnlessRingIsWide(minor, minorApprox);
    if (major > minor) throwUnlessRingIsWide(major - minor, majorApprox);

    Body body;
    auto* surface = new TorusSurface(Line3d::kZAxis, major, minor, majorApprox, minorApprox, &body);
    major > minor ? addRingTorus(surface, body) : addTorusSheet(surface, majorRadius < 0 && !isHorn, body);
    body.setEdgeFlags(kOn, kEdgeApprox);
    body.transform(Transf3d(axis));
    body.setFaceFlags(kOn, kFaceConvex);
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

Body Body::torus_extension(const Line3d& axis, double majorRadius, double minorRadius, int majorApprox,
                           int minorApprox) {
    return torus(axis, majorRadius, minorRadius, majorApprox, minorApprox);
}

}  // namespace Trivolex

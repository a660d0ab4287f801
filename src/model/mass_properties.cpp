// Integrals over faces and bodies. Each loop is a fan of triangles, in which bridges cancel.
#include "model/mass_properties.h"
#include "model/flag_bits.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

// A loop of n half-edges gives n - 2 triangles, for the first and the last half-edge touch the
// head's point and would span no area. The square p0 p1 p2 p3 gives (p0, p1, p2) and (p0, p2, p3).
void forEachFanTriangle(const Face* face, auto visit) {
    const Edge* head = face->edgeLoop();
    for (const Edge* edge : loopOf(face))
        if (edge != head && edge->next() != head) visit(head->point(), edge->point(), endPointOf(edge));
}

/// 120 times the integral of the product of two coordinates over the tetrahedron between a triangle and the origin,
/// divided by its determinant.
double productIntegral(const Point3d& a, const Point3d& b, const Point3d& c, int i, int j) {
    // For the corners (1,0,0), (0,1,0), (0,0,1) and i = j = 0 this is 1 * 1 + 1 = 2, and 2 / 120 =
    // 1/60 is the integral of x squared.
    return (a[i] + b[i] + c[i]) * (a[j] + b[j] + c[j]) + a[i] * a[j] + b[i] * b[j] + c[i] * c[j];
}

}  // namespace

double Body::volume() const {
    double sum = 0;
    for (const Face* face : facesOf(*this)) sum += tripleConeVolume(face);
    return sum / 3;
}

void Body::massProperties(double& area, double& volume, Point3d& centroid, Point3d& moments, Point3d& products) const {
    area = 0;
    volume = this->volume();
    Point3d firstMoments = Point3d::kNull, squares = Point3d::kNull;
    products = Point3d::kNull;
    for (const Face* face : facesOf(*this)) {
        area += face->area();
        forEachFanTriangle(face, [&](const Point3d& a, const Point3d& b, const Point3d& c) {
            const double determinant = tripleProduct(a.toVector3d(), b.toVector3d(), c.toVector3d());
            firstMoments += (a + b + c) * determinant;
            for (int axis = 0; axis < 3; ++axis) {
                squares[axis] += determinant * productIntegral(a, b, c, axis, axis);
                // The x of products gets the integral of yz, its y that of zx and its z that of
                // xy.
                products[axis] += determinant * productIntegral(a, b, c, (axis + 1) % 3, (axis + 2) % 3);
            }
        });
    }
    // The determinant is six times the signed volume of a tetrahedron, and the mean of its
    // corners, one of them the origin, is (a + b + c) / 4, so the sum carries a factor of 24. A
    // volume near zero gives the null point instead of a division.
    centroid = std::abs(volume) > gEpsAbs * gEpsAbsSqrd ? firstMoments / (24 * volume) : Point3d::kNull;
    // These are taken about the coordinate axes through the origin, not about axes through the
    // centroid.
    moments = Point3d(squares.y + squares.z, squares.x + squares.z, squares.x + squares.y) / 120;
    products /= 120;
}

void Face::massProperties(const Body& body, bool approxEdgesBound, bool bridgeEdgesBound, double& perimeter,
                          double& area, Point3d& centroid) const {
    const auto isInner = [&](const Edge* side, const Edge* /*partner*/ = nullptr) {
        return (side->isApprox() && !approxEdgesBound) || (side->isBridge() && !bridgeEdgesBound);
    };
    perimeter = area = 0;
    Point3d firstMoments = Point3d::kNull;
    // Marks left by an earlier call would keep faces out of the region.
    body.setFaceFlags(kOff, kFaceMeasured);
    for (const Face* face : growRegion(const_cast<Face*>(this), kFaceMeasured, isInner)) {
        area += face->area();
        forEachFanTriangle(face, [&](const Point3d& a, const Point3d& b, const Point3d& c) {
            // The triple product is twice the signed area, and the mean of the corners takes
            // another 3, hence 6. For (0,0), (3,0), (0,3) it is 9, so the sum is (3,3) * 1.5 =
            // (4.5,4.5), which divided by the area 4.5 gives (1,1).
            firstMoments += (a + b + c) * (tripleProduct(face->plane().normal, b - a, c - a) / 6);
        });
        for (const Edge* side : loopOf(face))
            if (!isInner(side)) perimeter += side->vector().length();
    }
    centroid = std::abs(area) >= gEpsNor ? firstMoments / area : Point3d::kNull;
}

}  // namespace Trivolex

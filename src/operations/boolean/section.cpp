// A section by a plane is the subtraction of a slab that covers all of the body beyond the plane.
#include "geometry/valid_numbers.h"
#include "operations/boolean/boolean_algorithm.h"

namespace Trivolex {
namespace {

/// The face of a new Body::box at the low or the high end of an axis.
Face* faceOfBox(const Body& box, int axis, bool high) {
    constexpr int kPositions[3][2] = {{0, 2}, {3, 1}, {5, 4}};
    return *std::next(facesOf(box).begin(), kPositions[axis][high]);
}

void setCoordinate(Vertex* vertex, int axis, double value) {
    Point3d point = vertex->point();
    point[axis] = value;
    vertex->setPoint(point);
}

struct Slab {
    Body body;
    Face* cuttingFace;
};

/// A generous box around the region, with one face tilted into the plane and the opposite one moved out of its way.
Slab slabBeyond(const Plane& plane, Interval3d region) {
    region.enlarge(1e7 * gEpsAbs);
    Body box = Body::box(region.lo, region.hi - region.lo);
    box.setColor(gDefaultColor);

    const int axis = plane.normal.dominantDirection();
    const bool cutsAtHighEnd = plane.normal[axis] < 0;
    Face* const cuttingFace = faceOfBox(box, axis, cutsAtHighEnd);
    Interval1d reach(region.lo[axis], region.hi[axis]);
    for (const Edge* edge : loopOf(cuttingFace)) {
        setCoordinate(edge->vertex(), axis, 0);
        setCoordinate(edge->vertex(), axis, -plane.dist(edge->point()) / plane.normal[axis]);
        reach += edge->point()[axis];
    }
    reach.enlarge(0.01 * region.length(axis));
    for (const Edge* edge : loopOf(faceOfBox(box, axis, !cutsAtHighEnd)))
        setCoordinate(edge->vertex(), axis, cutsAtHighEnd ? reach.lo : reach.hi);

    box.deleteFaceIntervalsAndPlanes();
    box.modified();
    return {box, cuttingFace};
}

double distanceSqrdToVertices(const Body& body, const Point3d& point) {
    double least = kMaxReal;
    for (const Vertex* vertex : verticesOf(body)) least = std::min(least, vertex->point().distSqrd(point));
    return least;
}

}  // namespace

void BooleanAlgorithm::section(Body& body, const Plane& plane, bool keepInputs) {
    if (body.isNull()) return;
    throwUnless(plane.isValid() && hasValidNumbers(plane), eBadPlane);
    Slab slab = slabBeyond(plane, body.interval());
    cuttingFace_ = slab.cuttingFace;
    body = run(body, slab.body, kSubtraction, true, nullptr, keepInputs);
}

void Body::section(const Plane& plane, bool keepInputs) { BooleanAlgorithm().section(*this, plane, keepInputs); }

void Body::section(const Plane& plane, const Point3d& point, bool keepInputs) {
    throwUnless(point.isValid(), eBadInput);
    Body beyond = copy();
    beyond.section(-plane, false);

    Body nearest;
    double least = kMaxReal;
    while (!beyond.isNull()) {
        const Body shell = beyond.extractShell();
        if (shell.isNegated()) return;
        if (const double distanceSqrd = distanceSqrdToVertices(shell, point); distanceSqrd < least) {
            least = distanceSqrd;
            nearest = shell;
        }
    }
    *this = boolOper(nearest, kSubtraction, true, nullptr, keepInputs);
}

Body& Body::operator-=(const Plane& plane) {
    section(plane, keepInputBodiesWhenBooleanOperationsFail());
    return *this;
}

Body Body::operator-(const Plane& plane) { return *this -= plane; }

}  // namespace Trivolex

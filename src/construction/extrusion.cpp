// Pyramids and straight extrusions.
#include "construction/band.h"
#include "construction/sweep_profile.h"
#include "geometry/out_of_memory.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

/// Fills an empty face with a loop through the vertices, and returns them as a ring in that order. The loop runs with
/// the ring or against it, and its head starts at the last vertex.
VertexRing boundCap(Face* cap, const std::vector<Vertex*>& vertices, LoopMode mode) {
    // The loop is made from `vertices` alone; `mode` only sets which way it runs. `first` then
    // stands at `vertices[0]`, which the head moves below count on.
    Edge* first =
        makeEdgeLoop(vertices.data(), nullptr, nullptr, static_cast<int>(vertices.size()), mode, cap, nullptr);
    VertexRing ring = mode == kLoopForward ? VertexRing::along(cap) : VertexRing::against(cap);
    // The ring has been read by now, so moving the head does not shift it. With vertices 0 to 3 a
    // forward loop runs 0, 1, 2, 3, so the last vertex comes before `first`; a reversed one runs
    // 0, 3, 2, 1, so it comes after.
    cap->setEdgeLoop(mode == kLoopForward ? first->prev() : first->next());
    return ring;
}

// Side k of the band takes surface k of the profile, so both rings must follow the order of the
// profile's points.
std::vector<Face*> addSides(VertexRing from, VertexRing to, const SweepProfile& profile, Body& body) {
    std::vector<Face*> sides = addBand(from, to, nullptr, body);
    for (std::size_t k = 0; k < sides.size(); ++k) {
        sides[k]->setSurface(profile.surfaces[k]);
        sides[k]->setFlagOn(kFaceConvex);
    }
    return sides;
}

// Neighbouring sides with the same surface share one attribute, while sides without a surface each
// take their own. Surfaces null, A, A, null use attributes 0, 1, 1, 2. Too few attributes throw
// eBadInput; surplus ones are ignored.
void assignAttributes(const std::vector<Face*>& sides, const std::vector<void*>& attributes) {
    std::size_t run = 0;
    for (std::size_t k = 0; k < sides.size(); ++k) {
        const bool continuesArc = k > 0 && sides[k]->surface() && sides[k]->surface() == sides[k - 1]->surface();
        if (k > 0 && !continuesArc) ++run;
        throwUnless(run < attributes.size(), eBadInput);
        sides[k]->setAttrib(attributes[run]);
    }
}

}  // namespace

Body Body::pyramid(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                   const Point3d& apex) try {
    // The flag is static and outlives a call, so it is cleared before any work starts.
    Transf3d::isError = false;
    Body body;
    const SweepProfile profile = prepareSweepProfile({points, data, count}, normal, apex, body);

    auto* tip = new Vertex(apex, &body);
    auto* base = new Face(&body);
    const VertexRing rim = boundCap(base, VertexRing::through(profile.points, body).vertices, kLoopForward);
    // The tip is passed as a ring as long as the rim, so pyramids can share the band code of the
    // extrusions.
    addSides(rim, VertexRing::apex(tip, static_cast<int>(profile.points.size())), profile, body);

    // The base must face away from the apex. With a base normal of (0, 0, 1) and an apex 5 above
    // the plane the distance is 5, so the body is inside out and gets turned.
    if (base->plane().dist(apex) > 0) turnOutward(body);
    body.setAEFAndBEFFlags();
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

Body Body::extrusion(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                     const Vector3d& vector, const std::vector<void*>* sideAttributes) try {
    Transf3d::isError = false;
    Body body;
    const SweepProfile profile = prepareSweepProfile({points, data, count}, normal, vector, body);

    auto* bottom = new Face(&body);
    auto* top = new Face(&body);
    std::vector<Vertex*> lower, upper;
    // Equal indices in `lower` and `upper` belong to the same profile point, which is what lets
    // the sides join them.
    for (const Point3d& point : profile.points) {
        lower.push_back(new Vertex(point, &body));
        upper.push_back(new Vertex(point + vector, &body));
    }
    // The caps run in opposite directions so that they face opposite ways, yet both rings come
    // back in profile order and still match.
    const std::vector<Face*> sides =
        addSides(boundCap(bottom, lower, kLoopForward), boundCap(top, upper, kLoopReversed), profile, body);
    if (sideAttributes && !sideAttributes->empty()) assignAttributes(sides, *sideAttributes);

    // The bottom must face against the vector: normal (0, 0, 1) with vector (0, 0, 3) gives 3, so
    // the body is turned.
    if (bottom->plane().normal % vector > 0) turnOutward(body);
    body.setAEFAndBEFFlags(false);
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

Body Body::extrusion(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                     const Vector3d& vector) {
    return extrusion(points, data, count, normal, vector, nullptr);
}

Body Body::extrusion(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal,
                     const Vector3d& vector, const Point3d& fixedPoint, double scale, double twist) try {
    AugmentedPolygon{points, data, count}.checkIsGiven();
    throwUnless(!vector.isNull() && hasValidNumbers(vector), eNullVector);

    Body profile;
    const auto* face = new Face(points, data, count, normal, kLoopForward, false, &profile);
    // A vector perpendicular to the normal lies in the polygon's plane and would sweep out no
    // volume.
    throwUnless(!face->plane().normal.isPerpend(vector), eExtrusionVectorMustNotBeParallelToPolygon);
    throwUnless(std::abs(face->plane().dist(fixedPoint)) <= gEpsAbs, eFixedPointMustLieInPolygonPlane);
    // Here the profile must face along the vector, the reverse of the bottom cap in the plain
    // extrusion.
    if (face->plane().normal % vector < 0) profile.negate();

    // Read after the possible negation, so the path starts at the final loop's head.
    const Point3d path[] = {face->edgeLoop()->point(), face->edgeLoop()->point() + vector};
    return extrusionAlongPath(profile, Body(), path, nullptr, 2, false, true, fixedPoint, scale, twist,
                              MorphingMap::kNull, false, {}, {});
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

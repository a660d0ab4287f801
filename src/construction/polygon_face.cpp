// The face bounded by a polygon with arcs.
#include "construction/expansion.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

bool describes(const Curve* curve, const Arc& arc) {
    if (curve->type() != Curve::kCircle) return !arc.isCircular();
    const auto* round = static_cast<const CircleCurve*>(curve);
    return arc.isCircular() && round->approx() == arc.data->approx &&
           round->circle().isEqual({Line3d(arc.centre(), arc.normal().normalize()), arc.radius()});
}

/// The curve that an earlier face of the body got for this arc, or null. The data's own pointer cannot tell: its curve
/// may have died, and another may live at that address. Tags are never used twice.
Curve* findCurve(const Arc& arc, const Body& body) {
    if (!arc.data->curve) return nullptr;
    return firstOf(curvesOf(body),
                   [&](const Curve* curve) { return curve->sourceTag == arc.data->curveTag && describes(curve, arc); });
}

Curve* makeCurve(const Arc& arc, Body* body) {
    static std::uint64_t lastTag = 0;
    if (!arc.data->curve || !arc.data->curveTag) arc.data->curveTag = ++lastTag;

    Curve* curve = nullptr;
    if (arc.isCircular())
        curve = new CircleCurve(arc.circle, arc.data->approx, body);
    else
        curve = new UnspecifiedCurve(body);
    curve->sourceTag = arc.data->curveTag;
    return curve;
}

/// The curve of each edge.
std::vector<Curve*> provideCurves(const SimplePolygon& polygon, Body* body) {
    if (body)
        for (const auto& arc : polygon.arcs) arc->curve = findCurve(*arc, *body);
    for (const auto& arc : polygon.arcs) {
        if (!arc->curve) arc->curve = makeCurve(*arc, body);
        arc->data->curve = arc->curve;
    }

    std::vector<Curve*> curves;
    for (const Arc* arc : polygon.edgeArcs) curves.push_back(arc ? arc->curve : nullptr);
    return curves;
}

}  // namespace

Face::Face(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal, int mode, bool split,
           Body* body) {
    throwUnless(points && count >= 1, eBadPolygon);
    const AugmentedPolygon input{points, data, count};
    const SimplePolygon polygon = expand(input, input.plane(normal).normal, true);

    const std::vector<Curve*> curves = provideCurves(polygon, body);
    std::vector<Vertex*> vertices;
    for (const Point3d& point : polygon.points) vertices.push_back(new Vertex(point, body));

    Face* back = mode == kLoopTwoSided ? new Face(body) : nullptr;
    if (body) body->addFace(this);
    makeEdgeLoop(vertices.data(), curves.data(), nullptr, polygon.size(), mode, this, back);
    if (split) fanIfWarped(this, body);
}

}  // namespace Trivolex

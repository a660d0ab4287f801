// The face bounded by a polygon with arcs.
#include "construction/arc_index.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

const CircleCurve* asCircle(const Curve* curve) {
    return curve->type() == Curve::kCircle ? static_cast<const CircleCurve*>(curve) : nullptr;
}

// An arc that is not circular matches any curve that is no circle, so the tag has to tell such
// curves apart. A circle must also agree in its approximation.
bool describes(const Curve* curve, const Arc& arc) {
    const CircleCurve* round = asCircle(curve);
    if (!round) return !arc.isCircular();
    return round->approx() == arc.data->approx &&
           round->circle().isEqual({Line3d(arc.centre(), arc.normal().normalize()), arc.radius()});
}

/// Gives the arcs the curves that earlier faces of the body got for them. The data's own pointer cannot tell: its curve
/// may have died, and another may live at that address. Tags are never used twice.
void reuseCurves(const SimplePolygon& polygon, const Body& body) {
    ArcIndex<std::uint64_t> usedBefore;
    int missing = 0;
    for (const auto& arc : polygon.arcs) {
        // Without both a curve and a tag, this data has not been through provideCurves yet, and
        // there is nothing to look for.
        if (!arc->data->curve || !arc->data->curveTag) continue;
        usedBefore.add(arc->data->curveTag, arc.get());
        ++missing;
    }
    for (Curve* curve : curvesOf(body)) {
        if (missing == 0) break;
        const Point3d centre = asCircle(curve) ? asCircle(curve)->origin() : Point3d::kNull;
        // An arc that already has a curve is passed over, so arcs with the same tag do not take
        // each other's place.
        const auto wantsCurve = [&](const Arc& arc) { return !arc.curve && describes(curve, arc); };
        if (Arc* arc = usedBefore.find(curve->sourceTag, centre, wantsCurve)) {
            arc->curve = curve;
            --missing;
        }
    }
}

Curve* makeCurve(const Arc& arc, Body* body) {
    static std::uint64_t lastTag = 0;
    // Counting up before use keeps 0 free to mean that there is no tag. Data that still has its
    // curve keeps its tag, even for a curve in another body.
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
    if (body) reuseCurves(polygon, *body);
    for (const auto& arc : polygon.arcs) {
        if (!arc->curve) arc->curve = makeCurve(*arc, body);
        // Has to happen within the loop. If one data object serves four corners, the first arc
        // draws a new tag, and the other three find the curve set and share that tag. Their
        // centres then tell the four circles apart.
        arc->data->curve = arc->curve;
    }

    std::vector<Curve*> curves;
    // Edges cut from one arc share its curve, and straight edges get null.
    for (const Arc* arc : polygon.edgeArcs) curves.push_back(arc ? arc->curve : nullptr);
    return curves;
}

}  // namespace

Face::Face(const Point3d* points, PolygonVertexData** data, int count, const Vector3d& normal, int mode, bool split,
           Body* body) {
    throwUnless(points && count >= 1, eBadPolygon);
    const AugmentedPolygon input{points, data, count};
    // Expansion comes before anything is added to the body, so a polygon rejected here leaves the
    // body as it was.
    const SimplePolygon polygon = expand(input, input.plane(normal).normal, true);

    const std::vector<Curve*> curves = provideCurves(polygon, body);
    std::vector<Vertex*> vertices;
    for (const Point3d& point : polygon.points) vertices.push_back(new Vertex(point, body));

    // The back is created before this face joins the body, and the order of the body's faces
    // follows from that.
    Face* back = mode == kLoopTwoSided ? new Face(body) : nullptr;
    if (body) body->addFace(this);
    makeEdgeLoop(vertices.data(), curves.data(), nullptr, polygon.size(), mode, this, back);
    if (split) fanIfWarped(this, body);
}

}  // namespace Trivolex

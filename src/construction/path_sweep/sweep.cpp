// Putting a profile at every vertex of the path, and lofting through them.
#include "construction/morphing_steps.h"
#include "construction/path_sweep/builder.h"
#include "geometry/skew_order.h"

namespace Trivolex {
namespace {

/// Whether a vertex of one profile lies within the tolerance of a vertex of the other.
bool touch(const Body& a, const Body& b) {
    using Tagged = std::pair<const Vertex*, bool>;  // and whether it is b's
    std::vector<Tagged> both;
    for (const Vertex* vertex : verticesOf(a)) both.emplace_back(vertex, false);
    for (const Vertex* vertex : verticesOf(b)) both.emplace_back(vertex, true);
    bool touching = false;
    SkewOrder<Tagged>(both, [](const Tagged& tagged) {
        return tagged.first->point();
    }).weld([&](const auto& entry, const auto* survivor) {
        touching |= survivor && survivor->item.second != entry.item.second;
    });
    return touching;
}

bool isNull(const Edge* edge) { return edge->vertex() == endOf(edge); }

/// Each loop is searched only for its own edges, so that many such edges cost no more than one each.
void collapseNullEdges(Body& body) {
    for (const Face* face : facesOf(body))
        while (Edge* edge = firstOf(loopOf(face), isNull)) edge->collapse();
    while (Edge* edge = firstOf(edgesOf(body), isNull)) edge->collapse();  // any that the collapses made
}

}  // namespace

Body ExtrusionAlongPathBuilder::build() {
    orientProfiles();
    if (options_.autoMorph) computeAutomaticMap();
    prepareMap();
    placeProfiles();

    splitMap();
    copyProfileToVertices();
    if (end_.isPresent()) morphTowardEnd();
    scaleAndTwist();
    removeFoldingArcPoints();
    Body body = loft();
    attachSurfaces(body);
    openHoles(body);
    weldTouchingProfiles(body);
    return body;
}

void ExtrusionAlongPathBuilder::splitMap() {
    if (map_.isNull() || path_.isClosed() || path_.count() == 2) return;
    throwUnless(end_.isPresent(), eMorphingMapRequiresEndProfile);
    splitMorphingMap(start_.body, end_.body, map_, mid_, midMap_, startToMid_, midToEnd_);
}

void ExtrusionAlongPathBuilder::copyProfileToVertices() {
    path_.layFrames(start_.normal());
    for (int i = 0; i < path_.count(); ++i) {
        PathVertex& vertex = path_[i];
        vertex.profile = (i > 0 && isMapSplit() ? mid_ : start_.body).copy().transform(vertex.forward);
        vertex.fixedPoint = vertex.forward * options_.fixedPoint;
    }
}

/// Blends each inner profile with the end profile, set square and carried back to it, and gives it its share of the
/// end profile's tilt.
void ExtrusionAlongPathBuilder::morphTowardEnd() {
    PathVertex& last = path_.last();
    Vector3d endNormal = end_.normal();
    const double tilt = endNormal.angle(last.mitreNormal);
    Transf3d carry = Transf3d::align(last.point, endNormal, last.point, last.mitreNormal);
    last.profile = end_.body.copy();
    last.fixedPoint *= carry.invert(true);

    Darray targets;
    makeIndexToEdgeMap(isMapSplit() ? midMap_.length() : end_.size(), end_.body, midToEnd_, targets);
    for (int i = path_.count() - 2; i > 0; --i) {
        PathVertex& vertex = path_[i];
        const double share = path_.fractionAt(i);
        carry = path_[i + 1].backward * carry;
        endNormal *= path_[i + 1].backward;

        std::vector<Point3d> corners = cornersOf(vertex.profile.faceList());
        int k = 0;
        for (const Edge* edge : loopOf(vertex.profile.faceList())) {
            const Point3d target = carry * static_cast<const Edge*>(targets[k])->point();
            edge->vertex()->setPoint(corners[k] + (target - corners[k]) * share);
            ++k;
        }
        vertex.profile.faceList()->modified();

        const Line3d hinge(vertex.point, (vertex.mitreNormal * endNormal).normalize());
        if (!hinge.isValid()) continue;
        const Transf3d lean = Transf3d::rotation(hinge, share * tilt);
        vertex.profile.transform(lean);
        vertex.fixedPoint *= lean;
    }
}

void ExtrusionAlongPathBuilder::scaleAndTwist() {
    for (int i = 1; i < path_.count(); ++i) {
        PathVertex& vertex = path_[i];
        const double share = path_.fractionAt(i);
        if (options_.scale != 1)
            vertex.profile.transform(Transf3d::scaling(vertex.fixedPoint, std::lerp(1.0, options_.scale, share)));
        if (options_.twist != 0)
            vertex.profile.rotate(Line3d(vertex.fixedPoint, vertex.mitreNormal), share * options_.twist);
    }
}

/// A mitre may reach past the first points of an arc, which then have to go. Any other fold cannot be repaired.
void ExtrusionAlongPathBuilder::removeFoldingArcPoints() {
    // The closing pair comes both first and last, since a removal may change it.
    for (int i = path_.isClosed() ? 0 : 1; i <= path_.segmentCount();) {
        const bool isOrdered = profilesOrdered(path_[i - 1].profile, path_[i].profile);
        const bool leavesArc = path_.isArcInterior(i - 1), entersArc = path_.isArcInterior(i);
        if (isOrdered || leavesArc == entersArc) {
            throwUnless(isOrdered || !options_.strict, eExtrusionBodyLooksSelfIntersecting);
            ++i;
            continue;
        }
        throwUnless(path_.count() >= 4, eExtrusionBodyLooksSelfIntersecting);
        path_.remove(leavesArc ? i - 1 : i);
        if (leavesArc && i > 0) --i;
    }
}

Body ExtrusionAlongPathBuilder::loft() {
    std::vector<Body*> profiles(path_.count());
    for (int i = 0; i < path_.count(); ++i) profiles[i] = &path_[i].profile;
    std::vector<const MorphingMap*> maps(path_.segmentCount(), isMapSplit() ? &midMap_ : &map_);
    if (isMapSplit()) {
        maps.front() = &startToMid_;
        maps.back() = &midToEnd_;
    }
    Body body = Body::skin(profiles.data(), path_.count(), path_.isClosed(), true, maps.data(), false, true);

    for (int i = 1; i < path_.count(); ++i)
        if (path_.isArcInterior(i))
            for (const Edge* edge : profileEdges(path_[i].profile)) lateralAlong(edge)->setApproxFlag(kOn);
    return body;
}

/// Where neighbouring profiles touch, the loft has edges and faces of no size between them. Welding the touching
/// vertices and dropping those leaves the solid that the profiles bound.
void ExtrusionAlongPathBuilder::weldTouchingProfiles(Body& body) const {
    bool touching = false;
    for (int i = path_.isClosed() ? 0 : 1; i < path_.count() && !touching; ++i)
        touching = touch(path_[i - 1].profile, path_[i].profile);
    if (!touching || !body.mergeCoincidentVertices()) return;

    collapseNullEdges(body);
    // A face left with one edge there and one back only joins the faces on its other sides.
    for (Face* face : facesOf(body)) {
        if (face->edgeCount() != 2) continue;
        Edge* const there = face->edgeLoop();
        there->addPartner(there->next());
        face->deleteAllEdges();
    }
    body.deleteEmptyFaces();
    body.deleteUnusedVerticesSurfacesCurves();
    body.deleteFaceIntervalsAndPlanes();
    body.modified();
    body.setAEFAndBEFFlags(false);
}

}  // namespace Trivolex

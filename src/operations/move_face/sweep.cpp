// The second way: the prism between the face and its moved image is united with the body or subtracted from it.
#include "construction/morphing_steps.h"
#include "model/edge_index.h"
#include "operations/boolean/boolean_algorithm.h"
#include "operations/move_face/move_face_algorithm.h"
#include "operations/move_face/track_face_callback.h"

#include <algorithm>

namespace Trivolex {
namespace {

void copyLooks(const Face* from, Face* to) {
    to->setColor(from->color());
    to->setAttrib(from->attrib());
}

Face* addProfile(const std::vector<Vertex*>& vertices, Body& body) {
    return new Face(vertices.data(), nullptr, nullptr, static_cast<int>(vertices.size()), kLoopForward, false, &body);
}

/// The prism's lateral edge at the start of a loop edge continues the body's edges that leave the face there, and is
/// smooth or a seam if they all are.
void inheritFlags(const Edge* corner, Edge* lateral) {
    std::vector<Edge*> spokes;
    corner->getAllEdgesStartingFromVertex(spokes);
    const Face* face = corner->face();
    const bool isVisitedOnce = std::ranges::count(spokes, face, &Edge::face) == 1;
    std::erase_if(spokes, [&](const Edge* spoke) {
        return spoke->face() == face || faceAcross(spoke) == face || isHoleBridge(spoke);
    });

    if (!spokes.empty() && std::ranges::all_of(spokes, &Edge::isApprox)) lateral->setApproxFlag(kOn);
    if (isVisitedOnce && std::ranges::all_of(spokes, &Edge::isBridge) &&
        lateral->plane().isEqual(lateral->partner()->plane()))
        lateral->setBridgeFlag(kOn);
}

/// Partners the edges that run back along each other in the loop, and tells whether it consists of such pairs alone.
bool foldLoop(const Face* face) {
    EdgeIndex seen;
    for (Edge* edge : loopOf(face)) {
        edge->addPartner(seen.findOpposite(edge));
        seen.add(edge);
    }
    return !firstOf(loopOf(face), [](const Edge* edge) { return !edge->getPartnerBridgeEdge(); });
}

}  // namespace

Face* MoveFaceAlgorithm::sweep() {
    TrackFaceCallback tracker(buildSweepBody());
    const bool wasValid = body_.isValid(2);
    const bool markSeams = alongNormal_ || translateFace_;
    const BoolOperType type = distance_ > 0 ? kUnion : kSubtraction;
    body_ = BooleanAlgorithm(&tracker).run(body_, sweepBody_, type, markSeams, &tracker, false);
    if (alongNormal_) restoreSurfacesAfterBoolean(tracker);
    // Where the prism all but grazes a face, the Boolean can go wrong without noticing.
    throwUnless(!wasValid || body_.isValid(2), eFaceCanNotBeMoved);
    return tracker.faces().empty() ? nullptr : tracker.faces().front();
}

/// Returns the prism's cap at the new position, or null if that has shrunk to a ridge or a point.
Face* MoveFaceAlgorithm::buildSweepBody() {
    const std::vector<Edge*> sideEdges = loftPrism();
    Face* firstCap = faceAcross(sideEdges.front());
    Face* lastCap = faceAcross(sideEdges.front()->next()->next());
    copyLooks(face_, firstCap);
    copyLooks(face_, lastCap);
    auto sideEdge = sideEdges.begin();
    for (const Edge* edge : loopOf(face_)) dressSide(edge, *sideEdge++);

    // This removes the two sides that each bridge has swept, and welds the corners that have run together.
    sweepBody_.cleanUpNonManifoldEdgesAndCoincidentFaces();
    Face* seed = distance_ > 0 ? lastCap : firstCap;
    if (removeDegenerateEdges(sweepBody_, seed)) seed = nullptr;
    throwUnless(sweepBody_.isValid(2), eFaceCanNotBeMoved);
    return seed;
}

/// Lofts along the face's normal, so that the prism faces outward. Returns, for each edge of the face's loop, the edge
/// of its side face that runs along the first cap.
std::vector<Edge*> MoveFaceAlgorithm::loftPrism() {
    Body oldProfile, movedProfile;
    std::vector<Vertex*> oldCorners, movedCorners;
    std::unordered_map<const Vertex*, Vertex*> images;
    for (const Edge* edge : loopOf(face_)) {
        Vertex*& image = images[edge->vertex()];
        if (!image) image = new Vertex(newPositions_.at(edge->vertex()), &movedProfile);
        oldCorners.push_back(edge->vertex());
        movedCorners.push_back(image);
    }
    addProfile(oldCorners, oldProfile);
    addProfile(movedCorners, movedProfile);

    Body* profiles[] = {&oldProfile, &movedProfile};
    if (distance_ < 0) std::swap(profiles[0], profiles[1]);
    sweepBody_ = Body::skin(profiles, 2, false, false, nullptr, false, false);

    std::vector<Edge*> sideEdges;
    for (const Edge* edge : loopOf(profiles[0]->faceList())) sideEdges.push_back(lateralAlong(edge));
    return sideEdges;
}

/// Makes the side that an edge has swept look like the body's face across that edge.
void MoveFaceAlgorithm::dressSide(const Edge* edge, Edge* sideEdge) {
    Face* side = sideEdge->face();
    Edge* lateral = sideEdge->next();
    Edge* opposite = lateral->next();
    copyLooks(faceAcross(edge), side);
    side->setSurface(surfaceForSide(edge, side));
    sideEdge->setColor(edge->color(), true);
    lateral->setColor(edge->prev()->color(), true);
    opposite->setColor(edge->color(), true);
    inheritFlags(edge->next(), lateral);
    // The two sides of a bridge cancel only while they are whole.
    if (!side->isPlanar() && !isHoleBridge(edge)) side->split(opposite, sideEdge, &sweepBody_);
}

Surface* MoveFaceAlgorithm::surfaceForSide(const Edge* edge, const Face* side) {
    const Face* neighbour = faceAcross(edge);
    const Surface* surface = neighbour->surface();
    if (!surface) return nullptr;

    auto& [copy, unspecified] = sweptSurfaces_[surface];
    if (!side->plane().isEqual(neighbour->plane()) ||
        !followsSurface(*surface, pathOf(edge->vertex()), pathOf(endOf(edge)))) {
        if (!unspecified) unspecified = new UnspecifiedSurface(&sweepBody_);
        return unspecified;
    }
    if (!copy) {
        copy = surface->copy();
        sweepBody_.addSurface(copy);
        if (surface->type() == Surface::kUnspecified) surfaceCopies_.emplace(copy, surface);
    }
    return copy;
}

/// Collapses the face's edges of no length. If that leaves it no area, deletes it and returns true.
bool MoveFaceAlgorithm::removeDegenerateEdges(Body& body, Face* face) {
    std::vector<Edge*> degenerate;
    for (Edge* edge : loopOf(face)) {
        const auto isPartner = [&](const Edge* other) { return edge->hasPartner(other); };
        if (edge->vector().isNull() && std::ranges::none_of(degenerate, isPartner)) degenerate.push_back(edge);
    }
    for (Edge* edge : degenerate) edge->collapse();

    const bool vanishes = foldLoop(face);
    if (vanishes) {
        face->deleteAllEdges();
        body.deleteFace(face);
    }
    body.deleteUnusedVerticesSurfacesCurves();
    body.deleteFaceIntervalsAndPlanes();
    body.modified();
    return vanishes;
}

/// An unspecified surface equals only itself, so the Boolean has not merged the facets on a copy with those that they
/// prolong.
void MoveFaceAlgorithm::restoreSurfacesAfterBoolean(TopologyChangeCallback& tracker) {
    bool changed = false;
    for (Face* face : facesOf(body_)) {
        const auto entry = surfaceCopies_.find(face->surface());
        if (entry == surfaceCopies_.end()) continue;
        const Edge* seam = firstOf(loopOf(face), [&](const Edge* edge) {
            return edge->isManifold() && faceAcross(edge)->surface() == entry->second &&
                   faceAcross(edge)->plane().isEqual(face->plane());
        });
        if (!seam) continue;
        face->setSurface(faceAcross(seam)->surface());
        changed = true;
    }
    if (changed) body_.mergeCoplanarEntities(true, true, &tracker);
}

}  // namespace Trivolex

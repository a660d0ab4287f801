// A half-edge's links, attributes and geometry.
#include <utility>

#include "model/traversal.h"

namespace Trivolex {
namespace {

/// Goes on from the edge's neighbour across each bridge that it meets. Null if only bridges meet at that vertex.
Edge* skipBridges(const Edge* edge, Edge* (Edge::*neighbour)() const) {
    Edge* const first = (edge->*neighbour)();
    Edge* candidate = first;
    while (const Edge* across = candidate->getPartnerBridgeEdge()) {
        candidate = (across->*neighbour)();
        if (candidate == edge || candidate == first) return nullptr;
    }
    return candidate;
}

/// Of a manifold edge between a planar face and a curved one, the half in the planar face; otherwise null.
const Edge* planarSideOf(const Edge* edge) {
    if (!edge->isManifold() || !edge->surface() == !edge->partner()->surface()) return nullptr;
    return edge->surface() ? edge->partner() : edge;
}

}  // namespace

Edge::Edge(Vertex* vertex, Face* face, Edge* predecessor, Edge* partner, Curve* curve)
    : vertex_(vertex), curve_(curve) {
    if (face)
        face->addEdge(this, predecessor);
    else if (predecessor)
        addAfter(predecessor);
    addPartner(partner);
}

// ---- Links

void Edge::addAfter(Edge* predecessor) {
    throwUnless(predecessor, ePointerIsNull);
    next_ = predecessor->next_;
    if (next_) next_->prev_ = this;
    link(predecessor, this);
}

void Edge::remove() {
    if (face_ && face_->edgeLoop() == this) face_->setEdgeLoop(next_ == this ? nullptr : next_);
    removePartner();
    if (prev_) prev_->next_ = next_;
    if (next_) next_->prev_ = prev_;
}

void Edge::addPartner(Edge* other) {
    if (other && !hasPartner(other)) std::swap(partner_, other->partner_);
}

void Edge::removePartner() {
    Edge* before = firstOf(ringOf(this), [this](const Edge* member) { return member->partner_ == this; });
    before->partner_ = partner_;
    partner_ = this;
}

bool Edge::hasPartner(const Edge* other) const {
    return firstOf(ringOf(this), [other](const Edge* member) { return member == other; });
}

Edge* Edge::getPartnerBridgeEdge() const {
    return firstOf(partnersOf(this), [this](const Edge* partner) { return partner->face_ == face_; });
}

Edge* Edge::nextSkipBridge() const {
    Edge* const found = skipBridges(this, &Edge::next);
    return found ? found : next_;
}

Edge* Edge::prevSkipBridge() const {
    Edge* const found = skipBridges(this, &Edge::prev);
    return found ? found : next_;
}

// ---- Attributes

void Edge::setCurve(Curve* curve, bool partnersToo) {
    curve_ = curve;
    if (partnersToo)
        for (Edge* partner : partnersOf(this)) partner->curve_ = curve;
}

void Edge::setColor(Color color, bool partnersToo) {
    color_ = color;
    if (partnersToo)
        for (Edge* partner : partnersOf(this)) partner->color_ = color;
}

void Edge::setApproxFlag(OnOff state) {
    for (Edge* member : ringOf(this)) member->setFlag(kEdgeApprox, state == kOn);
}

void Edge::setBridgeFlag(OnOff state) {
    for (Edge* member : ringOf(this)) member->setFlag(kEdgeBridge, state == kOn);
}

// ---- Geometry

Vector3d Edge::normal() const { return face_ ? (face_->plane().normal * vector()).normalize() : Vector3d::kNull; }

double Edge::angleBetweenFaces() const {
    if (!isManifold()) return 0;
    const Vector3d here = plane().normal, across = partner_->plane().normal;
    const double cosine = here % across;
    const double angle = cosine <= gEpsNor - 1 ? 0 : cosine >= 1 - gEpsNor ? kPi : kPi - std::acos(cosine);
    return tripleProduct(here, across, vector()) < 0 ? kTwoPi - angle : angle;
}

bool Edge::angleBetweenFacesIsConvex() const { return isManifold() && angleBetweenFaces() < kPi - gEpsNor; }

bool Edge::angleBetweenFacesIsConcave() const { return isManifold() && angleBetweenFaces() > kPi + gEpsNor; }

bool Edge::angleBetweenFacesIsStraight() const { return isManifold() && std::abs(angleBetweenFaces() - kPi) < gEpsNor; }

double Edge::angleBetweenEdges() const {
    const Vector3d out = unitVector(), in = prev_->unitVector();
    const double turn = out.angle(in);
    if (turn < gEpsNor) return kTwoPi;
    return tripleProduct(plane().normal, out, in) < gEpsNor ? kTwoPi - turn : turn;
}

Circle3d Edge::circle() const {
    const Edge* planar = planarSideOf(this);
    return planar ? planar->partner_->surface()->circle(planar->plane(), line()) : Circle3d();
}

bool Edge::isOnCircle() const {
    const Edge* planar = planarSideOf(this);
    if (!planar) return false;
    const Plane cut = planar->plane();
    const Surface* curved = planar->partner_->surface();
    const auto axis = [curved] { return static_cast<const RevolutionSurface*>(curved)->axis(); };
    switch (curved->type()) {
        case Surface::kUnspecified: return false;
        case Surface::kSphere: return true;
        case Surface::kCylinder:
        case Surface::kCone: return cut.normal.isParallel(axis().dir);
        case Surface::kTorus:
            return cut.normal.isParallel(axis().dir) ||
                   (cut.normal.isPerpend(axis().dir) && std::abs(cut.dist(axis().point)) < gEpsAbs);
    }
    throw eBadSurfaceType;
}

bool Edge::isOnFullCircle() const {
    if (!isOnCircle()) return false;
    const Edge* planar = planarSideOf(this);
    return std::ranges::all_of(loopFrom(planar), [curved = planar->partner_->surface()](const Edge* edge) {
        return edge->isManifold() && edge->partner_->surface() == curved;
    });
}

}  // namespace Trivolex

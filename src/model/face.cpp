// A face's loop, its caches and its planar geometry.
#include "geometry/planar.h"
#include "geometry/polygon_sides.h"
#include "model/flag_bits.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

/// Whether a loop that starts both half-edges at one vertex crosses itself there, or runs twice along one direction
/// other than over a pair of partners.
bool passesConflict(const Edge* first, const Edge* second, const PlaneProjection& flat) {
    // Angles are measured from where the first pass came from, and so through the outside of its corner.
    const Vector2d back = -flat(first->prev()->vector());
    double secondOut = back.angle(flat(second->vector()));
    const double secondIn = back.angle(-flat(second->prev()->vector()));
    double firstOut = back.angle(flat(first->vector()));
    if (secondOut > kTwoPi - gEpsNor) secondOut = 0;
    if (firstOut < gEpsNor) firstOut = kTwoPi;

    const auto coincide = [](double a, double b) { return std::abs(a - b) < gEpsNor; };
    if (coincide(0, secondOut) && !first->prev()->hasPartner(second)) return true;
    if (coincide(secondOut, secondIn) && !second->hasPartner(second->prev())) return true;
    if (coincide(secondIn, firstOut) && !second->prev()->hasPartner(first)) return true;
    if (coincide(firstOut, kTwoPi) && first->hasPartner(first->prev())) return true;
    return !(secondOut < secondIn + gEpsNor && secondIn < firstOut + gEpsNor);
}

}  // namespace

Face::Face(Edge* loop, Surface* surface, Body* body) : loop_(loop), surface_(surface) {
    if (body) body->addFace(this);
}

Face::Face(const Face& other)
    : Entity(), color_(other.color_), loop_(other.loop_), surface_(other.surface_), attrib_(other.attrib_) {}

// ---- Colour

void Face::setColor(Color color, bool edgesToo, bool partnersToo) {
    color_ = color;
    if (edgesToo)
        for (Edge* side : loopOf(this)) side->setColor(color, partnersToo);
}

void Face::paint(const Body& body, Color color, bool stopAtApprox, bool stopAtBridge) {
    const auto spreads = [&](const Edge*, const Edge* partner) {
        return (partner->isApprox() && !stopAtApprox) || (partner->isBridge() && !stopAtBridge);
    };
    body.setFaceFlags(kOff, kFacePainted);
    for (Face* face : growRegion(this, kFacePainted, spreads)) face->setColor(color, true, true);
}

// ---- The loop

Edge* Face::edge(int steps) const {
    Edge* reached = loop_;
    for (; reached && steps > 0; --steps) reached = reached->next();
    return reached;
}

int Face::edgeCount() const { return countOf(loopOf(this)); }

void Face::addEdge(Edge* edge, Edge* predecessor) {
    if (!edge) return;
    if (predecessor || loop_)
        edge->addAfter(predecessor ? predecessor : loop_);
    else
        link(edge, edge);
    edge->setFace(this);
    loop_ = edge;
}

void Face::removeEdge(Edge* edge) {
    if (!edge || edge->face() != this) return;
    edge->remove();
    edge->setNext(nullptr);
    edge->setPrev(nullptr);
    edge->setFace(nullptr);
}

void Face::deleteAllEdges() {
    if (!loop_) return;
    for (Edge* side : deletable(loopOf(this))) {
        side->removePartner();
        delete side;
    }
    loop_ = nullptr;
    surface_ = nullptr;
    modified();
}

Face* Face::split(Edge* a, Edge* b, Body* body) {
    throwUnless(a && b, ePointerIsNull);
    auto* other = new Face(surface_, body);
    other->color_ = color_;
    other->attrib_ = attrib_;

    loop_ = new Edge(b->vertex(), nullptr, b->prev(), nullptr, nullptr);
    other->loop_ = new Edge(a->vertex(), nullptr, a->prev(), loop_, nullptr);
    link(loop_, a);
    link(other->loop_, b);
    loop_->setFace(this);
    assignLoop(other->loop_, other);
    loop_->setColor(color_, true);
    loop_->setApproxFlag(kOn);
    modified();
    return other;
}

void Face::negate() {
    if (plane_) plane_ = -*plane_;
    deleteProjInterval();
    if (!loop_) return;
    Vertex* const firstStart = loop_->vertex();
    for (Edge* side : deletable(loopOf(this))) {
        Edge* const following = side->next();
        side->setVertex(following == loop_ ? firstStart : following->vertex());
        side->setNext(side->prev());
        side->setPrev(following);
    }
}

// ---- Geometry

LoopMeasure::Result measureLoop(const Face* face) {
    const Edge* head = face->edgeLoop();
    LoopMeasure measure(head ? head->point() : Point3d::kNull);
    for (const Edge* side : loopOf(face))
        if (side != head) measure.add(side->point());
    return measure.result();
}

double Face::evaluatePlane() const {
    const LoopMeasure::Result measured = measureLoop(this);
    plane_ = measured.plane;
    return measured.area;
}

void Face::evaluateInterval() const {
    Interval3d box;
    for (const Edge* side : loopOf(this)) box += side->point();
    if (loop_) box.enlarge(10 * gEpsAbs);
    interval_ = box;
}

bool Face::isPlanar(double tolerance) const {
    const Plane& carrier = plane();
    return carrier.isValid() && std::ranges::none_of(loopOf(this), [&](const Edge* side) {
               return std::abs(carrier.dist(side->point())) > tolerance;
           });
}

namespace {}  // namespace

namespace {

/// Whether the two sides cross, touch, or pass one corner in conflict, seen in the face's plane.
bool sidesConflict(const Edge* a, const Edge* b, const PlaneProjection& flat) {
    if (a->vertex() == b->vertex()) return passesConflict(a, b, flat);
    if (a->vertex() == endOf(b) || endOf(a) == b->vertex() || endOf(a) == endOf(b)) return false;
    return doIntersect(flat(a->point()), flat(endPointOf(a)), flat(b->point()), flat(endPointOf(b)));
}

Interval2d flatBoxOf(const Edge* side, const PlaneProjection& flat) {
    return {flat(side->point()), flat(endPointOf(side))};
}

}  // namespace

bool anyChangedSideConflicts(const Face* face, const Plane& plane, SideScratch& scratch) {
    const PlaneProjection flat(plane.normal);
    std::vector<Interval2d>& reaches = scratch.boxes;
    reaches.clear();
    for (const Edge* side : scratch.sides) {
        reaches.push_back(flatBoxOf(side, flat));
        reaches.back().enlarge(nearbySidesReach());
    }
    const auto conflictsWith = [&](const Edge* other) {
        return [&, other](int i) {
            const Edge* side = scratch.sides[i];
            return side != other && sidesConflict(side, other, flat);
        };
    };
    constexpr int kWorthATree = 16;
    if (std::ssize(reaches) < kWorthATree) {
        for (const Edge* other : loopOf(face)) {
            const Interval2d box = flatBoxOf(other, flat);
            const auto conflicts = conflictsWith(other);
            for (int i = 0; i < std::ssize(reaches); ++i)
                if ((reaches[i] & box) && conflicts(i)) return true;
        }
        return false;
    }
    const BoxTree<Interval2d> tree(reaches, std::identity());
    return std::ranges::any_of(loopOf(face), [&](const Edge* other) {
        return tree.anyOverlapping(flatBoxOf(other, flat), conflictsWith(other));
    });
}

bool Face::isSelfIntersecting() const {
    if (!isPlanar()) return true;
    const int count = edgeCount();
    if (count < 4) return false;

    const PlaneProjection flat(plane().normal);
    const std::vector<Edge*> sides = snapshot(loopOf(this));
    std::vector<Interval2d> boxes;
    boxes.reserve(sides.size());
    for (const Edge* side : sides) boxes.push_back(flatBoxOf(side, flat));
    return anyNearbyPair(boxes, [&](int i, int j) {
        return j >= i + 2 && j - i < count - 1 && sidesConflict(sides[i], sides[j], flat);
    });
}

}  // namespace Trivolex

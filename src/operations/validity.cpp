// The validity check. The body may come from a hostile file, so no link is followed before it is known to be sound.
#include "geometry/planar.h"
#include "geometry/polygon_sides.h"
#include "geometry/skew_order.h"
#include "model/flag_bits.h"
#include "model/mass_properties.h"
#include "model/shells.h"
#include "model/surgery.h"
#include "model/traversal.h"
#include "operations/face_tests.h"
#include "operations/pointer_set.h"
#include "operations/shell_nesting.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace Trivolex {
namespace {

constexpr auto eInvalidBody = ErrorCode(-1997);

constexpr int kProcessWideLevel = -1;
constexpr int kNoChecking = 0;
constexpr int kThoroughLevel = 2;
constexpr int kRingSizeLimit = 10000;

int gValidityCheckingLevel = 1;
int gCheckersAlive = 0;

void require(bool condition) { throwUnless(condition, eInvalidBody); }

class ValidityChecker {
public:
    explicit ValidityChecker(const Body& body) : body_(body) { ++gCheckersAlive; }
    ValidityChecker(const ValidityChecker&) = delete;
    ValidityChecker& operator=(const ValidityChecker&) = delete;
    ~ValidityChecker() { --gCheckersAlive; }

    /// Throws unless the body is valid.
    void check(int level) {
        collectEntities();
        checkCachedBox();
        if (body_.isNull() && !body_.vertexList() && !body_.surfaceList() && !body_.curveList()) return;
        require(faces_.size() >= 4 && edges_.size() >= 12 && vertices_.size() >= 4);
        require(!hasCoincidentVertices());
        checkFaces();
        checkRings();
        const double volume = checkFacesAreSimple();
        checkEverythingIsUsed();
        require(isSoundVolume(body_, volume));
        if (level < kThoroughLevel) return;
        require(!isBodySelfIntersecting(&body_));
        checkShellNesting();
    }

private:
    bool hasEdge(const Edge* edge) const { return edges_.contains(edge); }
    bool hasVertex(const Vertex* vertex) const { return vertices_.contains(vertex); }
    bool hasSurface(const Surface* surface) const { return !surface || surfaces_.contains(surface); }

    /// Afterwards every list is known to end, and every loop to close.
    void collectEntities() {
        const auto collectFace = [&](const Face* face) {
            require(faces_.insert(face) && face->edgeLoop());
            for (const Edge* edge : loopOf(face)) require(edges_.insert(edge) && edge->next());
        };
        const auto collectVertex = [&](Vertex* vertex) {
            require(vertices_.insert(vertex) && vertex->point().isValid());
            vertex->setFlagOff(kUsedEntity);  // for checkFaces, which would otherwise walk the list again to clear it
        };
        walkInStep(facesOf(body_), collectFace, verticesOf(body_), collectVertex);
        for (const Surface* surface : surfacesOf(body_)) require(surfaces_.insert(surface));
        for (const Curve* curve : curvesOf(body_)) require(curves_.insert(curve));
    }

    void checkCachedBox() const {
        const Interval3d cached = body_.interval();
        const_cast<Body&>(body_).setFlagOff(kBodyIntervalValid);
        const Interval3d& fresh = body_.interval();
        require(cached.lo.isEqual(fresh.lo) && cached.hi.isEqual(fresh.hi));
    }

    bool hasCoincidentVertices() const { return SkewOrder<Vertex*>(verticesOf(body_), &Vertex::point).anyCoincide(); }

    /// Also marks what the faces use, and refreshes their planes.
    void checkFaces() {
        body_.setSurfaceFlags(kOff, kUsedEntity);
        body_.setCurveFlags(kOff, kUsedEntity);
        for (const Face* face : facesOf(body_)) {
            require(hasSurface(face->surface()));
            if (face->surface()) face->surface()->setFlagOn(kUsedEntity);
            for (Edge* edge : loopOf(face)) checkLinks(edge, face);
            require(face->edgeCount() >= 3 && face->area() > gEpsAbsSqrd);
        }
    }

    void checkLinks(Edge* edge, const Face* face) {
        require(edge->face() == face && edge->next()->prev() == edge);
        require(hasEdge(edge->partner()) && !isFree(edge));
        require(hasVertex(edge->vertex()) && edge->vertex() != endOf(edge));
        edge->setFlagOn(kEdgeRingPending);
        edge->vertex()->setFlagOn(kUsedEntity);
        if (!edge->curve()) return;
        if (curves_.contains(edge->curve()))
            edge->curve()->setFlagOn(kUsedEntity);
        else
            usesForeignCurve_ = true;
    }

    /// Takes each ring once. One that is not manifold is left ordered about its last member in the body.
    void checkRings() const {
        std::vector<Edge*> nonManifold;
        for (Edge* edge : edgesOf(body_)) {
            if (!edge->isManifold())
                nonManifold.push_back(edge);
            else if (edge->isFlagOn(kEdgeRingPending))
                checkRing(edge);
        }
        std::ranges::reverse(nonManifold);
        for (Edge* edge : nonManifold) {
            if (edge->isFlagOff(kEdgeRingPending)) continue;
            int size = 0;
            for (const Edge* member : ringOf(edge)) require(++size < kRingSizeLimit && !member->isBridge());
            edge->orderPartnerEdgesAroundEulerEdge();
            checkRing(edge);
        }
    }

    static void checkRing(Edge* edge) {
        require(isSoundRing(edge));
        for (Edge* member : ringOf(edge)) member->setFlagOff(kEdgeRingPending);
    }

    /// Throws if a face crosses itself, and returns the volume of the body. Both walk every loop, so they share one
    /// walk, which finds each loop still in the cache.
    double checkFacesAreSimple() const {
        double sum = 0;
        for (const Face* face : facesOf(body_)) {
            require(!face->isSelfIntersecting());
            sum += tripleConeVolume(face);
        }
        return sum / 3;
    }

    void checkEverythingIsUsed() const {
        for (const Vertex* vertex : verticesOf(body_)) {
            require(vertex->isFlagOn(kUsedEntity));
            for (const VertexSurfaceData* record : recordsOf(vertex))
                require(hasSurface(record->surface()) && record->normal().lengthSqrd() > gEpsNorSqrd);
        }
        for (const Surface* surface : surfacesOf(body_)) require(surface->isFlagOn(kUsedEntity));
        for (const Curve* curve : curvesOf(body_)) require(curve->isFlagOn(kUsedEntity));
    }

    /// A shell faces inward exactly if it lies in an odd number of others.
    void checkShellNesting() const {
        require(!usesForeignCurve_);  // such a body cannot be copied
        Body solid = body_.copy();
        if (solid.isNegated()) solid.negate();
        std::vector<Body> shells = splitIntoShells(solid);
        std::vector<bool> facedInward;
        for (Body& shell : shells) {
            require(std::abs(shell.volume()) > smallestSolidVolume());
            facedInward.push_back(shell.isNegated());
            if (shell.isNegated()) shell.negate();
        }
        ShellNesting nesting(shells);
        for (std::size_t i = 0; i < shells.size(); ++i) require(nesting.isCavity(shells[i]) == facedInward[i]);
    }

    const Body& body_;
    PointerSet faces_, edges_, vertices_, surfaces_, curves_;
    bool usesForeignCurve_ = false;
};

}  // namespace

bool areFoldedTogether(const Face* a, const Face* b) { return areFoldedTogether(a->plane().normal, b->plane().normal); }

namespace {

// Members that alternate in direction all the way round are even in number.
bool ringPairsUp(const Edge* edge, const auto& planeOf) {
    const auto areFolded = [&](const Face* a, const Face* b) {
        return areFoldedTogether(planeOf(a).normal, planeOf(b).normal);
    };
    for (const Edge* member : ringOf(edge)) {
        const Edge* partner = member->partner();
        if (partner->vertex() != endOf(member) || endOf(partner) != member->vertex()) return false;
        if (member->isApprox() != edge->isApprox() || member->isBridge() != edge->isBridge()) return false;
        if (areFolded(member->face(), partner->face())) return false;
    }
    return !edge->isBridge() || planeOf(edge->face()).isEqual(planeOf(faceAcross(edge)));
}

/// ringPairsUp for a ring of two, given the planes of the edge's face and of the face across: the pair is the same from
/// either member, and whether two faces are folded together does not depend on their order.
bool pairPairsUp(const Edge* edge, const Plane& plane, const Plane& across) {
    const Edge* partner = edge->partner();
    return partner->vertex() == endOf(edge) && endOf(partner) == edge->vertex() &&
           partner->isApprox() == edge->isApprox() && partner->isBridge() == edge->isBridge() &&
           !areFoldedTogether(plane.normal, across.normal) && (!edge->isBridge() || plane.isEqual(across));
}

}  // namespace

bool isSoundRing(const Edge* edge) {
    return ringPairsUp(edge, [](const Face* face) -> const Plane& { return face->plane(); });
}

bool isSoundVolume(const Body& body, double volume) {
    return body.isNegated() ? volume < -smallestSolidVolume() : volume > smallestSolidVolume();
}

/// Whether a ring of more than two can be ordered about the edge, and is then sound, without ordering it.
bool wouldBeSoundRing(const Edge* edge, const std::function<Plane(const Face*)>& planeOf) {
    std::vector<Wing> wings;
    try {
        wings = alternatingWingsAround(edge, planeOf);
    } catch (ErrorCode) {
        return false;
    }
    for (std::size_t i = 0; i < wings.size(); ++i) {
        const Edge *member = wings[i].edge, *partner = wings[(i + 1) % wings.size()].edge;
        if (member->isBridge() || member->isApprox() != edge->isApprox()) return false;
        if (areFoldedTogether(planeOf(member->face()).normal, planeOf(partner->face()).normal)) return false;
    }
    return true;
}

const LoopMeasure::Result& MeasuredLoops::of(const Face* face) {
    const LoopMeasure::Result* known = find(face);
    return known ? *known : add(face, measureLoop(face));
}

const LoopMeasure::Result* MeasuredLoops::find(const Face* face) const {
    const Slot& slot = slots_[slotOf(face)];
    return slot.face ? &slot.measure : nullptr;
}

const LoopMeasure::Result& MeasuredLoops::add(const Face* face, const LoopMeasure::Result& measure) {
    if (4 * (used_ + 1) > 3 * size_) grow();
    Slot& slot = slots_[slotOf(face)];
    slot = {face, measure};
    ++used_;
    return slot.measure;
}

/// The slot of the face, or the empty one where it would go.
std::size_t MeasuredLoops::slotOf(const Face* face) const {
    const std::size_t mask = size_ - 1;
    std::size_t at = (reinterpret_cast<std::uintptr_t>(face) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
    while (slots_[at].face && slots_[at].face != face) at = (at + 1) & mask;
    return at;
}

void MeasuredLoops::grow() {
    std::vector<Slot> old(slots_, slots_ + size_);
    more_.assign(2 * size_, Slot());
    slots_ = more_.data();
    size_ = more_.size();
    for (const Slot& slot : old)
        if (slot.face) slots_[slotOf(slot.face)] = slot;
}

bool passesFaceTests(const Face* face, ChangedFaces& changed) {
    // A face's plane, where it is not cached, is measured here and left so, once for all the faces tested.
    const auto planeOf = [&](const Face* other) {
        return changed.isFresh(other) ? other->plane() : changed.measuredLoops.of(other).plane;
    };
    // A ring of two that both faces share is tested from one of them.
    const auto testsRingHere = [&](const Edge* edge) {
        return !edge->isManifold() || !changed.isChecked(edge->partner()->face()) || edge < edge->partner();
    };
    Interval3d reach = changed.region;
    reach.enlarge(2 * nearbySidesReach());
    const auto isSplitAfar = [&](const Vertex* vertex) {
        return std::ranges::binary_search(changed.splitAfar, inPointOrder(vertex->point()), {}, inPointOrder);
    };
    // Each side is tested as the walk along the links reaches it, against a plane known before the walk: the cached
    // one, or one measured by a walk of its own where the face is not fresh and not yet measured.
    const Edge* head = face->edgeLoop();
    const auto linksEnd = [&](auto&& visit) {
        const Edge* edge = head;
        do {
            const Edge* next = edge->next();
            if (edge->face() != face || next->prev() != edge || isFree(edge) || !visit(edge)) return false;
            edge = next;
        } while (edge != head);
        return true;
    };
    const bool isMeasuredAhead = !changed.isFresh(face);
    const LoopMeasure::Result* known = isMeasuredAhead ? changed.measuredLoops.find(face) : nullptr;
    // Such a measure gives the area too, which the tests then need not take.
    LoopMeasure::Result measuredAhead;
    if (isMeasuredAhead && known) {
        measuredAhead = *known;
    } else if (isMeasuredAhead) {
        LoopMeasure planeMeasure(head->point());
        if (!linksEnd([&](const Edge* edge) {
                if (edge != head) planeMeasure.add(edge->point());
                return true;
            }))
            return false;
        measuredAhead = changed.measuredLoops.add(face, planeMeasure.result());
    } else if (!face->hasPlane() && !linksEnd([](const Edge*) { return true; })) {
        return false;  // its plane would be measured along links that may not end
    }
    const Plane plane = isMeasuredAhead ? measuredAhead.plane : face->plane();
    if (!plane.isValid()) return false;
    const bool isChangedThroughout = changed.isChangedThroughout(face);
    SideScratch& scratch = changed.scratch;
    scratch.restart(plane);
    LoopMeasure measure(head->point());
    const double tolerance = gEpsAbs;
    // The area is wanted where every side has changed, or where it is kept.
    bool isMeasured = !isMeasuredAhead;
    int k = 0;
    const bool isWalked = linksEnd([&](const Edge* edge) {
        const Vertex *start = edge->vertex(), *end = edge->next()->vertex();
        const Point3d &from = start->point(), &to = end->point();
        if (std::abs(plane.dist(from)) > tolerance) return false;
        const Interval3d box(from, to);
        // Both faces of a ring of two take up its side alike, so that one of them tests it. The order of a ring of more
        // hangs on the planes of its faces, so it is tested wherever this face's plane was measured afresh.
        const bool isNear = (box & reach) || isChangedThroughout || (isMeasuredAhead && !edge->isManifold()) ||
                            (edge->isManifold() && changed.isChangedThroughout(faceAcross(edge))) ||
                            (!changed.splitAfar.empty() && (isSplitAfar(start) || isSplitAfar(end)));
        isMeasured = isMeasured && (isNear || changed.keepsMeasures);
        if (isMeasured && k != 0) measure.add(from);
        scratch.take(edge, start, box, isNear);
        ++k;
        if (isNear) {
            if (from.isEqual(to)) return false;
            if (testsRingHere(edge) && (edge->isManifold() ? !pairPairsUp(edge, plane, planeOf(faceAcross(edge)))
                                                           : !wouldBeSoundRing(edge, planeOf)))
                return false;
        }
        return true;
    });
    if (!isWalked) return false;
    const int count = static_cast<int>(scratch.loop.size());
    // Beyond the change, the face keeps the area that it had.
    const LoopMeasure::Result whole = isMeasuredAhead ? measuredAhead
                                      : isMeasured    ? measure.result()
                                                      : LoopMeasure::Result();
    if (count < 3 || (std::ssize(scratch.changed) == count && whole.area <= gEpsAbsSqrd)) return false;
    if (count >= 4 && anyChangedSideConflicts(scratch)) return false;
    if (changed.keepsMeasures) changed.volume -= whole.area * whole.plane.d;
    return true;
}

void FaceTestRoom::trim() {
    constexpr std::size_t kMostKept = 1024;
    const auto isLarge = [](const auto&... lists) { return ((lists.capacity() > kMostKept) || ...); };
    if (isLarge(sides.loop, sides.changed, sides.reaches, sides.near, sides.cellStarts, sides.cellFilled,
                sides.cellReaches, sides.wideReaches))
        sides = SideScratch();
    if (isLarge(corners)) corners = std::vector<SkewCorner>();
}

bool anyChangedVerticesCoincide(const Body& body, ChangedFaces& changed) {
    const auto nearby = [](const Interval3d& box) {
        Interval3d reach = box;
        reach.enlarge(gEpsAbs);
        return reach;
    };
    const Interval3d reach = nearby(changed.region);
    std::vector<Interval3d> reachesAfar;
    for (const Point3d& point : changed.splitAfar) reachesAfar.push_back(nearby({point, point}));
    std::vector<SkewCorner>& near = changed.corners;
    near.clear();
    for (const Vertex* vertex : verticesOf(body)) {
        const auto holds = [&](const Interval3d& box) { return bool(box & vertex->point()); };
        if (holds(reach) || std::ranges::any_of(reachesAfar, holds))
            near.push_back({skewKey(vertex->point()), &vertex->point()});
    }
    return anyCoincide(near);
}

int setValidityCheckingLevel(int level) { return std::exchange(gValidityCheckingLevel, level); }

int getValidityCheckingLevel() { return gValidityCheckingLevel; }

bool Body::isValid(int level) const {
    if (level == kProcessWideLevel) level = gValidityCheckingLevel;
    if (level == kNoChecking || gCheckersAlive > 0) return true;
    try {
        ValidityChecker(*this).check(level);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace Trivolex

// The tests for contact. They follow the line of each pair of faces as a Boolean does, but build nothing.
#include "geometry/out_of_memory.h"
#include "geometry/planar.h"
#include "model/flag_bits.h"
#include "operations/boolean/crossing_line.h"
#include "operations/point_locator.h"

namespace Trivolex {
namespace {

// ---- Two bodies

/// Where two edges coincide: whether the first one's face runs from there into the body of the second, or along its
/// boundary and facing the same way.
bool leadsInto(const Edge* edge, const Edge* other) {
    const Vector3d inward = edge->normal();
    const Face* nearest = nullptr;
    double greatestCosine = kMinReal;
    for (const Edge* member : ringOf(other)) {
        if (const double cosine = member->normal() % inward; cosine > greatestCosine) {
            greatestCosine = cosine;
            nearest = member->face();
        }
    }
    throwUnless(nearest, eNoPartnerAtContact);
    const Vector3d &own = edge->face()->plane().normal, &outward = nearest->plane().normal;
    const bool isAlongside = own.isParallelNorm(outward) || areFlush(edge->face(), nearest);
    return isAlongside ? own % outward > 0 : inward % outward < 0;
}

/// Whether the bodies overlap at a stretch that lies in both faces. A face's edge is null if the stretch runs through
/// its inside.
bool facesOverlapAlong(const FacePair& pair, const Edge* edge0, const Edge* edge1) {
    if (edge0 && edge1) return leadsInto(edge0, edge1) || leadsInto(edge1, edge0);
    if (edge0) return edge0->normal() % pair[1]->plane().normal < -gEpsNor;
    if (edge1) return edge1->normal() % pair[0]->plane().normal < -gEpsNor;
    return true;
}

class InterferenceTest {
public:
    InterferenceTest(const Body& a, const Body& b) : bodies_{&a, &b} {}

    BodyInterferenceType interfere() {
        prepareInterference();
        if (touchSweep() || testContainment(1) || testContainment(0)) return kBodiesOverlap;
        return touches_ ? kBodiesTouch : kBodiesApart;
    }

private:
    void prepareInterference() {
        const Interval3d commonBox = bodies_[0]->interval() * bodies_[1]->interval();
        for (const int k : {0, 1}) {
            for (Face* face : facesOf(*bodies_[k])) {
                face->setFlagOff(kFaceNotEnclosed);
                if (face->interval() & commonBox) nearFaces_[k].push_back(face);
            }
        }
    }

    /// Returns whether it found an overlap.
    bool touchSweep() {
        return anyOverlappingPair(sortByKey(nearFaces_[0]), sortByKey(nearFaces_[1]),
                                  [this](const FacePair& pair) { return touchFaces(pair); });
    }

    /// Returns whether the bodies overlap where these faces meet. An inconsistent pair is given up.
    bool touchFaces(const FacePair& pair) {
        const auto recordContact = [this](const LoopCrossing& crossing, int k) {
            line_.enter(crossing, k, line_.pointOf(crossing, k));
        };
        if (!line_.trace(pair, recordContact)) return false;

        int parity[2] = {};
        const Edge* onLine[2] = {};
        for (CrossingPoint* point : line_.points()) {
            for (const int k : {0, 1}) {
                CrossingHalf& half = point->half[k];
                half.parity = parity[k] += half.parityDelta;
                if (!half.hasSoundParity()) return false;
                if (half.present) onLine[k] = half.inPlaneEdges.first();
            }
            touches_ |= point->liesOn(0) && point->liesOn(1);
            const auto boundary = [&](int k) { return parity[k] == 1 ? onLine[k] : nullptr; };
            if (point->inBoth() && facesOverlapAlong(pair, boundary(0), boundary(1))) return true;
        }
        return false;
    }

    /// Whether a shell of body k lies inside the other. As no faces cross, one point decides for all that is connected.
    bool testContainment(int k) const {
        const Body& other = *bodies_[1 - k];
        const auto clearShellOf = [](Face* face) { growRegion(face, kFaceNotEnclosed, [](auto...) { return true; }); };
        const auto startsBeyondOther = [&](const Edge* edge) { return !(other.interval() & edge->point()); };
        for (Face* face : nearFaces_[k])
            if (face->isFlagOff(kFaceNotEnclosed) && firstOf(loopOf(face), startsBeyondOther)) clearShellOf(face);

        PointLocator locator(other);
        for (Face* face : nearFaces_[k]) {
            for (const Edge* edge : loopOf(face)) {
                if (face->isFlagOn(kFaceNotEnclosed)) break;
                const PointInBodyLocation location = locator.contains(testPointOf(edge));
                if (location == kPointInside) return true;
                if (location == kPointOutside) clearShellOf(face);
            }
        }
        return false;
    }

    const Body* bodies_[2];
    std::vector<Face*> nearFaces_[2];  // those that reach into the common box
    CrossingLine line_;
    bool touches_ = false;
};

// ---- One body

/// Whether the point is within gEpsAbs of the face. Face::isPointInside measures in a projection, and takes in more.
bool isWithinReach(const Face* face, const Point3d& point) {
    if (std::abs(face->plane().dist(point)) > 2 * gEpsAbs) return false;
    const PlaneProjection flat(face->plane().normal);
    const Point2d foot = flat(face->plane().project(point));
    bool isInside = false;
    for (const Edge* side : loopOf(face)) {
        const double fraction = (point - side->point()) % side->vector() / side->vector().lengthSqrd();
        if (point.isEqual(pointAlong(side, std::clamp(fraction, 0.0, 1.0)))) return true;
        const Point2d a = flat(side->point()), b = flat(endPointOf(side));
        isInside ^= (a.y > foot.y) != (b.y > foot.y) && (cross(b - a, foot - a) > 0) == (b.y > a.y);
    }
    return isInside && std::abs(face->plane().dist(point)) <= gEpsAbs;
}

/// Whether two edges without a common vertex pass each other within gEpsAbs, somewhere between their ends.
bool passClose(const Edge* a, const Edge* b) {
    for (const Vertex* end : {a->vertex(), endOf(a)})
        if (end == b->vertex() || end == endOf(b)) return false;
    const Vector3d across = a->vector() * b->vector(), offset = b->point() - a->point();
    if (across.isExactNull()) return false;
    const auto nearestTo = [&](const Edge* other) {
        return std::clamp(tripleProduct(offset, other->vector(), across) / across.lengthSqrd(), 0.0, 1.0);
    };
    return pointAlong(a, nearestTo(b)).isEqual(pointAlong(b, nearestTo(a)));
}

/// Whether the edge or its start comes within gEpsAbs of the face, other than by being part of its boundary.
bool reaches(const Edge* edge, const Face* face) {
    const bool startsAtCorner = isCornerOf(face, edge->vertex()), endsAtCorner = isCornerOf(face, endOf(edge));
    if (startsAtCorner && endsAtCorner) {
        const bool isSide = firstOf(ringOf(edge), [&](const Edge* member) { return member->face() == face; });
        if (isSide) return false;
        if (isWithinReach(face, testPointOf(edge))) return true;
    }
    if (!startsAtCorner && isWithinReach(face, edge->point())) return true;

    const double from = face->plane().dist(edge->point()), to = face->plane().dist(endPointOf(edge));
    const bool passesPlane = !startsAtCorner && !endsAtCorner && from * to < 0;
    if (passesPlane && isWithinReach(face, pointAlong(edge, from / (from - to)))) return true;
    return firstOf(loopOf(face), [&](const Edge* side) { return passClose(edge, side); });
}

/// The slow and sure test. Where a slightly warped face lies almost flat against another, the line of their planes
/// strays far from the corners that they share, and what is found along it has to be confirmed by distances.
bool reallyMeet(const FacePair& pair) {
    return firstOf(loopOf(pair[0]), [&](const Edge* edge) { return reaches(edge, pair[1]); }) ||
           firstOf(loopOf(pair[1]), [&](const Edge* edge) { return reaches(edge, pair[0]); });
}

class SelfIntersectionTest {
public:
    bool selfSweep(const Body& body) {
        const std::vector<Face*> faces = sortByKey(snapshot(facesOf(body)));
        return anyOverlappingPair(faces, faces, [this](const FacePair& pair) { return touchFaces(pair); });
    }

private:
    /// Whether the faces meet anywhere but at shared vertices and edges.
    bool touchFaces(const FacePair& pair) {
        if (!line_.trace(pair, [this](const LoopCrossing& crossing, int k) { recordContact(crossing, k); }))
            return false;

        int parity[2] = {};
        for (CrossingPoint* point : line_.points()) {
            for (const int k : {0, 1}) {
                point->half[k].parity = parity[k] += point->half[k].parityDelta;
                if (point->half[k].hasSoundParity()) continue;
                throwUnless(!reallyMeet(pair), eParityOutOfRange);
                return false;
            }
            if (point->liesOn(0) && point->liesOn(1) && !isShared(*point)) return reallyMeet(pair);
        }
        throwUnless((parity[0] == 0 && parity[1] == 0) || !reallyMeet(pair), eParityLeftOver);
        return false;
    }

    void recordContact(const LoopCrossing& crossing, int k) {
        switch (const ErrorCode fault = line_.enter(crossing, k, line_.pointOf(crossing, k)); + fault) {
            case eOk: return;
            case eTooManyInPlaneEdgesBefore: throw eTooManyContactEdgesBefore;
            case eTooManyInPlaneEdgesAfter: throw eTooManyContactEdgesAfter;
            case eParityStepTooLarge: throw eContactStepTooLarge;
            default: throw fault;
        }
    }

    /// Whether the point is a vertex of both faces, and their edges along the line from there are one.
    static bool isShared(CrossingPoint& point) {
        if (point.half[0].vertexEdgeCount == 0 || point.half[1].vertexEdgeCount == 0) return false;
        for (const Edge* a : point.half[0].inPlaneEdges)
            for (const Edge* b : point.half[1].inPlaneEdges)
                if (!a->hasPartner(b)) return false;
        return true;
    }

    CrossingLine line_;
};

}  // namespace

BodyInterferenceType Body::interfere(const Body& other) const try {
    throwUnless(!isNegated() && !other.isNegated(), eInputBodiesMustNotBeNegated);
    if (isNull() || other.isNull()) return kBodiesApart;
    if (this == &other) return kBodiesOverlap;
    if (!(interval() & other.interval())) return kBodiesApart;
    return InterferenceTest(*this, other).interfere();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

bool isBodySelfIntersecting(const Body* body) try {
    throwUnless(body, ePointerIsNull);
    return SelfIntersectionTest().selfSweep(*body);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

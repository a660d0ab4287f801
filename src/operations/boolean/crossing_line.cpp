#include "operations/boolean/crossing_line.h"

#include <trivolex/operations.h>

#include "operations/boolean/marks.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Trivolex {
namespace {

bool gAdjustEpsAbsInFlatIntersections = true;

/// The number of half-edges of a loop that is too short to be worth indexing; else 0.
int shortLoopLength(const Face* face) {
    int length = 0;
    const bool isLong = firstOf(loopOf(face), [&](const Edge*) { return ++length > 3 * LoopRuns::kRunLength; });
    return isLong ? 0 : length;
}

/// Whether every corner of the face lies within the tolerance of the plane.
bool liesInPlane(const Face* face, const Plane& plane, double tolerance = gEpsAbs) {
    return !firstOf(loopOf(face), [&](const Edge* edge) { return std::abs(plane.dist(edge->point())) > tolerance; });
}

bool liesInPlaneOf(const Face* face, const Face* other, double tolerance = gEpsAbs) {
    return liesInPlane(face, other->plane(), tolerance);
}

/// The farthest, in tolerances, that every corner of a face may lie from the plane of a face that it meets flat for the
/// two to be taken as flush where their line can't be followed: as far as settling a vertex may move it.
constexpr double kMostNearlyFlushHeight = 2;

/// Whether the point lies beside the inside of the half-edge, farther than gEpsAbs from its ends, and either within
/// gEpsAbs of the edge or within gEpsAbs of the plane of every face along it, where those faces do not meet flat. In
/// the second case each of them counts the point as lying on its plane, so each of their pairs with other faces will
/// take the edge through it.
bool passesThrough(const Edge* edge, const Point3d& point) {
    const Vector3d along = edge->vector();
    const double fraction = (point - edge->point()) % along / along.lengthSqrd();
    if (!(0 < fraction && fraction < 1) || point.isEqual(edge->point()) || point.isEqual(endPointOf(edge)))
        return false;
    if (pointAlong(edge, fraction).isEqual(point)) return true;
    const Vector3d& normal = edge->face()->plane().normal;
    bool meetsAtAnAngle = false;
    for (const Edge* member : ringOf(edge)) {
        const Plane& plane = member->face()->plane();
        if (std::abs(plane.dist(point)) > gEpsAbs) return false;
        meetsAtAnAngle = meetsAtAnAngle || !meetFlat(normal, plane.normal);
    }
    return meetsAtAnAngle;
}

/// Whether the loop runs from the half-edge to the vertex past a single corner, either way round. Where the half-edge
/// passes within the tolerance of the vertex, as near a corner whose edges rise gently out of the other plane, its
/// split there makes that corner a fold, which the cut closes.
bool turnsBackToVertex(const Edge* split, const Vertex* vertex) {
    return (split->next()->vertex() != vertex && endOf(split->next()) == vertex) ||
           (split->vertex() != vertex && split->prev()->vertex() == vertex);
}

/// The farthest apart that two corners can be and still be one, as long as each lies on the other's planes; as far as
/// an edge along the line may be split at a point of the other face, unless the band within the tolerance of both
/// planes is wider.
constexpr double kMostCornerGap = 10;

/// The farthest apart that two points within the tolerance of both planes can lie across their line: the long
/// diagonal of the rhombus that the band makes in a section across it. An edge of one face and a crossing of the other
/// may each lie anywhere in the band and still be on the line, as along the sides of two faceted cylinders, one turned
/// a little about their common axis. Where the planes meet flat the band is as wide as the faces, so there it is taken
/// as wide as where they just stop meeting flat: a few hundred tolerances, across which a short side of one face may
/// lie from a corner of the other that both faces call on their line.
double splitReachAcross(const Vector3d& normal, const Vector3d& other) {
    const double angle =
        std::max(std::atan2((normal * other).length(), std::abs(normal % other)), std::asin(kFlatSine));
    return std::max(kMostCornerGap * gEpsAbs, 2 * gEpsAbs / std::sin(angle / 2));
}

/// The half-edges of the loops around the vertex at which this one starts.
std::vector<const Edge*> edgesAround(const Edge* edge) {
    Darray around;
    getAllConnectedEdgesSharingVertex(edge, around);
    std::vector<const Edge*> edges;
    for (int i = 0, count = around.length(); i < count; ++i) edges.push_back(static_cast<const Edge*>(around[i]));
    return edges;
}

/// Whether two corners of different faces are one: they lie so close that each is within gEpsAbs of the plane of every
/// face around the other, and no face has both. At a steep corner that is no farther than the tolerance, but where
/// its faces meet at a shallow angle the band within the tolerance of all of them is several tolerances wide along
/// it, and each face pair that meets there would put one corner on the other's edges on its own. Made one, the
/// corners need no such edges, and each face keeps within the tolerance of its plane.
bool areOneCorner(const Edge* a, const Edge* b) {
    const Point3d &p = a->point(), &q = b->point();
    if (p.distSqrd(q) > sqr(kMostCornerGap * gEpsAbs)) return false;
    const std::vector<const Edge*> aroundA = edgesAround(a), aroundB = edgesAround(b);
    const auto holds = [](const std::vector<const Edge*>& around, const Point3d& point) {
        return std::ranges::all_of(
            around, [&](const Edge* edge) { return std::abs(edge->face()->plane().dist(point)) <= gEpsAbs; });
    };
    // Either vertex may have come to lie on the other operand's faces too, in a fan of its own, or be the end of a new
    // edge that waits in one of these faces.
    const auto reaches = [](const std::vector<const Edge*>& around, const Vertex* vertex) {
        const auto joinsIt = [vertex](const Edge* edge) { return edge->vertex() == vertex || endOf(edge) == vertex; };
        return std::ranges::any_of(around, [&](const Edge* edge) {
            return firstOf(loopOf(edge->face()), joinsIt) || std::ranges::any_of(newEdgesOf(edge->face()), joinsIt);
        });
    };
    return holds(aroundA, q) && holds(aroundB, p) && !reaches(aroundA, b->vertex()) && !reaches(aroundB, a->vertex());
}

/// Where the loop of a face comes within the tolerance of a plane, when all the rest of it lies on one side.
enum class Touch { kNowhere, kAtCorner, kAlongSides, kElsewhere };

struct Contact {
    Touch touch = Touch::kNowhere;
    Line3d along;  // through the first and the last corner of a run of sides
};

Contact contactOf(const Face* face, const Plane& plane) {
    int near = 0, nearSides = 0;
    Interval1d heights;
    const Edge *first = nullptr, *last = nullptr;
    for (const Edge* edge : loopOf(face)) {
        const double height = plane.dist(edge->point());
        if (std::abs(height) <= gEpsAbs) {
            ++near;
            nearSides += std::abs(plane.dist(endPointOf(edge))) <= gEpsAbs;
            // The run may pass the loop head: it starts where no near corner comes before.
            if (std::abs(plane.dist(edge->prev()->point())) > gEpsAbs) first = edge;
            if (std::abs(plane.dist(endPointOf(edge))) > gEpsAbs) last = edge;
        } else {
            heights += height;
        }
    }
    if (near == 0) return {};
    if (heights.lo < 0 && heights.hi > 0) return {Touch::kElsewhere, {}};
    if (near == 1) return {Touch::kAtCorner, {}};
    if (nearSides != near - 1 || !first || !last) return {Touch::kElsewhere, {}};
    return {Touch::kAlongSides, Line3d(first->point(), (last->point() - first->point()).normalize())};
}

}  // namespace

namespace {

/// How far, in tolerances, the corners of a face may lie from the plane of a face beside one that it is flush with.
constexpr double kMostFlushHeightBeside = 1.5;

bool areStrictlyFlush(const Face* a, const Face* b) {
    return meetFlat(a->plane().normal, b->plane().normal) && (liesInPlaneOf(a, b) || liesInPlaneOf(b, a));
}

/// Whether every corner of the face lies within a little more than the tolerance of the plane.
bool liesWithinReachOf(const Face* face, const Plane& plane) {
    return liesInPlane(face, plane, kMostFlushHeightBeside * gEpsAbs);
}

/// Whether a neighbour across an old side of the other face meets it flat, not in parallel, and is strictly flush with
/// the face.
bool hasNeighbourFlushWith(const Face* other, const Face* face) {
    const Vector3d& normal = other->plane().normal;
    const auto isFlushNeighbour = [&](const Edge* partner) {
        const Face* beside = partner->face();
        const Vector3d& besideNormal = beside->plane().normal;
        return beside != other && beside != face && meetFlat(besideNormal, normal) &&
               !besideNormal.isParallelNorm(normal) && areStrictlyFlush(face, beside);
    };
    return firstOf(loopOf(other), [&](const Edge* side) {
               return !isOnIntersection(side) && std::ranges::any_of(partnersOf(side), isFlushNeighbour);
           }) != nullptr;
}

/// Whether the face and the other lie within a little more than the tolerance of each other's planes, and the face is
/// flush with a face that meets the other flat, not in parallel, across one of its old sides: two faces of one body
/// that the tolerance lets stand at a tiny angle to each other, as where rounded coordinates tilt the faces left by
/// earlier cuts. The face then lies on both, and the faces around it must draw its outline on the other as they do on
/// its neighbour. Where the other reaches farther off the face's plane, its own corners and the cuts of its
/// neighbours fall a little beside those drawn for the face.
bool isFlushBeside(const Face* face, const Face* other, int furtherNeighbours = 1) {
    const Plane& plane = other->plane();
    if (!liesWithinReachOf(face, plane) || !liesWithinReachOf(other, face->plane()) ||
        !hasNeighbourFlushWith(other, face))
        return false;
    // Where the face reaches across a side of the other, the faces beyond that side must carry its outline on. A
    // neighbour that goes on flat from the other must take the face too, strictly flush with it or flush beside it
    // (asked here again, looking `furtherNeighbours` faces further at most); else the outline drawn on the other face
    // would end at their common side. A neighbour at an angle must meet the face along the side, which must then lie
    // on the face from end to end; else it would meet the face along a line a little off the side, and the sliver
    // between them would lie outside the face while the other face beside it lies on it.
    const auto reachesAcross = [&](const Edge* side) {
        const Point3d& start = side->point();
        const Vector3d along = (endPointOf(side) - start).normalize();
        return firstOf(loopOf(face), [&](const Edge* edge) {
                   return (along * (edge->point() - start)) % plane.normal < -gEpsAbs;
               }) != nullptr;
    };
    const auto takesFace = [&](const Face* beside) {
        return liesWithinReachOf(face, beside->plane()) &&
               (areStrictlyFlush(face, beside) ||
                (furtherNeighbours > 0 ? isFlushBeside(face, beside, furtherNeighbours - 1)
                                       : hasNeighbourFlushWith(beside, face)));
    };
    const auto liesOnFace = [&](const Point3d& point) {
        return std::abs(face->plane().dist(point)) <= kMostFlushHeightBeside * gEpsAbs;
    };
    const auto carriesOutlineOn = [&](const Edge* side) {
        return std::ranges::all_of(partnersOf(side), [&](const Edge* partner) {
            const Face* beside = partner->face();
            if (beside == other || beside == face) return true;
            return meetFlat(beside->plane().normal, plane.normal)
                       ? takesFace(beside)
                       : liesOnFace(side->point()) && liesOnFace(endPointOf(side));
        });
    };
    return !firstOf(loopOf(other), [&](const Edge* side) {
        return !isOnIntersection(side) && reachesAcross(side) && !carriesOutlineOn(side);
    });
}

bool areFlushBeside(const Face* a, const Face* b) {
    return meetFlat(a->plane().normal, b->plane().normal) && (isFlushBeside(a, b) || isFlushBeside(b, a));
}

/// Faces flush with each other only through a neighbour, whose corners may lie a little beyond the tolerance of the
/// other's plane. Of faces strictly flush, the corners within the tolerance alone are on the other's plane.
bool areFlushOnlyBeside(const Face* a, const Face* b) { return !areStrictlyFlush(a, b) && areFlushBeside(a, b); }

}  // namespace

bool areFlush(const Face* a, const Face* b) { return areStrictlyFlush(a, b) || areFlushBeside(a, b); }

bool setAdjustEpsAbsInFlatIntersections(bool adjust) { return std::exchange(gAdjustEpsAbsInFlatIntersections, adjust); }

/// The farthest, in tolerances, that a corner of both faces lies from the other's plane where the loop crosses it.
constexpr double kMostSharedCornerHeight = 2;

/// Tells on which side of another face's plane the vertices of a face lie.
class CrossingLine::SideOfPlane {
public:
    SideOfPlane(const Face* face, const Face* other)
        : own_(face->plane()), other_(other->plane()), face_(face), otherFace_(other) {}

    const Plane& plane() const { return other_; }

    int sign(const Edge* edge) const { return sign(edge, other_.dist(edge->point())); }
    int sign(const Edge* edge, double distance) const {
        const int side = sideOf(edge, distance);
        return side != 0 && crossesAtSharedCorner(edge, distance, side) ? 0 : side;
    }

private:
    int sideOf(const Edge* edge, double distance) const {
        if (std::abs(distance) <= gEpsAbs && (isOnLine(edge, distance) || isShared(edge->vertex()))) return 0;
        if (std::abs(distance) <= kMostFlushHeightBeside * gEpsAbs && !meetFlat(own_.normal, other_.normal) &&
            isCornerOfFaceFlushBeside(edge))
            return 0;
        return distance > 0 ? 1 : -1;
    }
    int sideOf(const Edge* edge) const { return sideOf(edge, other_.dist(edge->point())); }

    /// Whether the loop passes the plane, or touches it, at a corner of both faces that lies just beyond the tolerance
    /// of the plane, as where the other face is a little warped. The other face comes onto the line at that corner; a
    /// crossing inside a side from it would lie a little over the tolerance from it, and the two would never meet. One
    /// neighbour must lie on the far side of the plane, and the other off it too. At a steep angle the loop may come
    /// back to the far side at once, and then touches the plane at the corner, as long as both neighbours stand clear
    /// of the plane; where a side runs along it just beyond the tolerance, the corner is no touch of its own.
    bool crossesAtSharedCorner(const Edge* edge, double distance, int side) const {
        if (std::abs(distance) > kMostSharedCornerHeight * gEpsAbs || !isShared(edge->vertex())) return false;
        const int before = sideOf(edge->prev()), after = sideOf(edge->next());
        if (before == 0 || after == 0 || (before != -side && after != -side)) return false;
        if (before != -side || after != -side) return true;
        const auto standsClear = [&](const Point3d& neighbour) {
            return std::abs(other_.dist(neighbour)) > kMostSharedCornerHeight * gEpsAbs;
        };
        return !meetFlat(own_.normal, other_.normal) && standsClear(edge->prev()->point()) &&
               standsClear(endPointOf(edge));
    }

    /// Where the planes meet at a flat angle, a point close to both may still be far from their common line.
    bool isOnLine(const Edge* edge, double distance) const {
        if (!gAdjustEpsAbsInFlatIntersections || std::abs(distance) <= gEpsAbs * kFlatSine) return true;
        if (isWithin(gEpsAbs * std::max((own_.normal * other_.normal).length(), kFlatSine), edge, distance))
            return true;
        if (!meetFlat(own_.normal, other_.normal) && isCornerOfFlushFace(edge)) return true;
        // Each face around the vertex is cut with the other face on its own, and they must agree, or their cuts do
        // not meet. A steep one puts the vertex on the plane for all of them, as long as this face then only touches
        // the plane there, at one corner or along one run of sides; otherwise its own line decides.
        return touchesOnlyInOnePlace() && isWithin(gEpsAbs * steepestSineAround(edge), edge, distance);
    }

    /// A face flush with the other face draws no outline of its own: the faces around it draw it, each with the other
    /// face, through its corners. So each of them that meets the plane at an angle finds those corners on it.
    bool isCornerOfFlushFace(const Edge* edge) const {
        return std::ranges::any_of(edgesAround(edge), [this](const Edge* around) {
            return around->face() != face_ && areFlush(around->face(), otherFace_);
        });
    }

    /// Where a face of this operand around the corner is flush with the other face only beside a neighbour of it, the
    /// corner may lie a little beyond the tolerance of its plane, and is on it all the same. A corner shared with the
    /// other operand has faces of both around it; two faces of one body tell nothing of this.
    bool isCornerOfFaceFlushBeside(const Edge* edge) const {
        return std::ranges::any_of(edgesAround(edge), [this](const Edge* around) {
            return around->face() != face_ && operandOf(around->face()) == operandOf(face_) &&
                   areFlushOnlyBeside(around->face(), otherFace_);
        });
    }

    bool isWithin(double tolerance, const Edge* edge, double distance) const {
        return std::abs(distance) <= tolerance || std::abs(other_.dist(own_.project(edge->point()))) <= tolerance;
    }

    double steepestSineAround(const Edge* edge) const {
        Darray around;
        getAllConnectedEdgesSharingVertex(edge, around);
        double sine = 0;
        for (int i = 0, count = around.length(); i < count; ++i) {
            const Face* face = static_cast<const Edge*>(around[i])->face();
            sine = std::max(sine, (face->plane().normal * other_.normal).length());
        }
        return sine;
    }

    /// Whether just one corner of the face lies within the tolerance of the other plane, and all the others on one
    /// side of it; or, where the faces meet steeply, the ends of a run of sides of each face lie within the tolerance
    /// of the other's plane, as where two faces meet along sides a few tolerances apart, and the rest of each on one
    /// side. A face at a flat angle to the plane comes within the tolerance over a band, not along a side.
    bool touchesOnlyInOnePlace() const {
        if (!touchesOnlyThere_) {
            const Contact own = contactOf(face_, other_);
            touchesOnlyThere_ = own.touch == Touch::kAtCorner ||
                                (own.touch == Touch::kAlongSides && !meetFlat(own_.normal, other_.normal) &&
                                 areAlongOneLine(own, contactOf(otherFace_, own_)));
        }
        return *touchesOnlyThere_;
    }

    /// Whether both faces touch along runs of sides so near each other that either's in-plane edges may be split at
    /// the other's corners.
    static bool areAlongOneLine(const Contact& a, const Contact& b) {
        if (b.touch != Touch::kAlongSides) return false;
        const double reach = kMostCornerGap * gEpsAbs;
        return a.along.dist(b.along.point) <= reach && b.along.dist(a.along.point) <= reach;
    }

    /// A corner of both faces is on their line, even if the other face is as warped as the tolerance allows.
    bool isShared(const Vertex* vertex) const { return isCornerOf(otherFace_, vertex); }

    const Plane& own_;
    const Plane& other_;
    const Face* face_;
    const Face* otherFace_;
    mutable std::optional<bool> touchesOnlyThere_;
};

/// Finds where each loop meets the other's plane, and returns whether both do. Faces in parallel planes never count as
/// meeting: their neighbours draw the outline of any overlap.
bool CrossingLine::computeVertexSigns(const FacePair& pair) {
    const Vector3d &m = pair[0]->plane().normal, &n = pair[1]->plane().normal;
    throwUnless(!m.isNull() && !n.isNull(), eBadPlane);
    if (m.isParallelNorm(n)) return false;
    if (areFlush(pair[0], pair[1])) {
        flushPairs_.insert(std::minmax<const Face*>(pair[0], pair[1], std::less<>()));
        return false;
    }

    int edgeCount = 0;
    for (const int k : {0, 1}) edgeCount += findCrossings(pair[k], SideOfPlane(pair[k], pair[1 - k]), crossings_[k]);
    throwUnless(edgeCount <= kMostEdgesInFacePair, eFacePairTooLarge);
    if (meetFlat(m, n))
        for (const int k : {0, 1}) markTouchingRuns(crossings_[k]);
    return !crossings_[0].empty() && !crossings_[1].empty();
}

/// Returns the number of half-edges in the loop.
int CrossingLine::findCrossings(const Face* face, const SideOfPlane& side, std::vector<LoopCrossing>& found) {
    found.clear();
    const auto scan = [&](Edge* first, const Edge* stop) {
        double distance = side.plane().dist(first->point());
        int sign = side.sign(first, distance);
        for (Edge* edge : Walk(cursors::Loop{first, stop})) {
            const double nextDistance = side.plane().dist(endPointOf(edge));
            const int nextSign = side.sign(edge->next(), nextDistance);
            if (sign == 0)
                found.push_back({edge, 0, side.sign(edge->prev()), nextSign});
            else if (nextSign == -sign)
                found.push_back({edge, distance / (distance - nextDistance), sign, nextSign});
            distance = nextDistance;
            sign = nextSign;
        }
    };

    if (const int length = shortLoopLength(face)) {
        scan(face->edgeLoop(), face->edgeLoop());
        return length;
    }
    const LoopRuns& runs = longLoops_.try_emplace(face, face).first->second;
    runs.forEachNear(side.plane(), scan);
    return runs.edgeCount();
}

void CrossingLine::markTouchingRuns(std::vector<LoopCrossing>& crossings) {
    std::unordered_map<const Edge*, LoopCrossing*> atCorner;
    for (LoopCrossing& crossing : crossings)
        if (crossing.isAtVertex()) atCorner.emplace(crossing.edge, &crossing);
    for (LoopCrossing& start : crossings) {
        if (!start.isAtVertex() || start.signBefore == 0 || start.signAfter != 0) continue;
        LoopCrossing* end = &start;
        for (std::size_t steps = 0; end && end->signAfter == 0 && steps < atCorner.size(); ++steps) {
            const auto next = atCorner.find(end->edge->next());
            end = next == atCorner.end() ? nullptr : next->second;
        }
        if (end && end->signBefore == 0 && end->signAfter == start.signBefore)
            start.endsTouchingRun = end->endsTouchingRun = true;
    }
}

// Where two faces meet at a sine of a few tolerances over their size, their loops cross each other's plane wherever the
// warp that the tolerance allows their corners puts them, not along one line, and no order of the crossings pairs
// them into stretches of the faces' common part. A face within a couple of tolerances of the other's plane is, but for
// that warp, on it: settled there, the two would be flush, and their neighbours draw the outline of their overlap, as
// for faces found flush when they are traced. Where a piece lies against them, those cuts may fall on either side of
// it within the band, so unlike faces found flush, they tell nothing of its side.
bool CrossingLine::takeAsFlushIfNearly(const FacePair& pair) {
    const double tolerance = kMostNearlyFlushHeight * gEpsAbs;
    if (!liesInPlaneOf(pair[0], pair[1], tolerance) && !liesInPlaneOf(pair[1], pair[0], tolerance)) return false;
    takenAsFlush_.insert(std::minmax<const Face*>(pair[0], pair[1], std::less<>()));
    return true;
}

bool CrossingLine::wereTakenAsFlush(const Face* a, const Face* b) const {
    return !takenAsFlush_.empty() && takenAsFlush_.contains(std::minmax(a, b, std::less<>()));
}

bool CrossingLine::areParallel(const Face* a, const Face* b) const {
    return a->plane().normal.isParallelNorm(b->plane().normal) ||
           flushPairs_.contains(std::minmax(a, b, std::less<>()));
}

void CrossingLine::countSplit(const Face* face) {
    if (const auto entry = longLoops_.find(face); entry != longLoops_.end()) entry->second.countSplit();
}

void CrossingLine::countRemoval(const Edge* edge) {
    if (const auto entry = longLoops_.find(edge->face()); entry != longLoops_.end()) entry->second.countRemoval(edge);
}

// Where an edge runs nearly parallel to the other plane, the point at which it passes through that plane is known only
// to within many tolerances along the edge, and any point of it within the tolerance of the plane will do. Where the
// other face's loop comes onto the line there, at a corner or through an edge that passes close by, the other pairs of
// faces about those two edges will put their common vertex; so must this pair.
void CrossingLine::fuseCrossingsAlongEdges() {
    for (std::size_t i = 0; i < order_.size();) {
        const auto fusedInto = [&](int k) {
            const std::size_t target = crossingOnEdgesOf(i, k);
            if (target == order_.size()) return false;
            order_[target]->half[k] = order_[i]->half[k];
            return true;
        };
        if (fusedInto(0) || fusedInto(1))
            order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

/// The nearest point at which only the other face comes onto the line, on the edges through which face k passes at
/// this point, or the end of the list. It is looked for only as far as face k's neighbouring points, so that the order
/// of face k's crossings along the line stays as it was.
std::size_t CrossingLine::crossingOnEdgesOf(std::size_t crossing, int k) const {
    const CrossingPoint& point = *order_[crossing];
    const CrossingHalf& half = point.half[k];
    if (point.vertex || half.vertexEdgeCount != 0 || !half.splitEdges.first() || point.half[1 - k].present)
        return order_.size();

    UpToTwoEdges edges = half.splitEdges;
    const auto liesOnEdges = [&](const Point3d& at) {
        return std::ranges::all_of(edges, [&](const Edge* edge) { return passesThrough(edge, at); });
    };
    std::size_t found = order_.size();
    double nearest = kMaxReal;
    const auto count = static_cast<std::ptrdiff_t>(order_.size());
    for (const std::ptrdiff_t step : {-1, 1}) {
        for (auto at = static_cast<std::ptrdiff_t>(crossing) + step; 0 <= at && at < count; at += step) {
            const CrossingPoint& other = *order_[static_cast<std::size_t>(at)];
            if (other.half[k].present) break;
            if (!other.half[1 - k].present || !liesOnEdges(other.point)) continue;
            if (const double gap = other.point.distSqrd(point.point); gap < nearest) {
                nearest = gap;
                found = static_cast<std::size_t>(at);
            }
            break;
        }
    }
    return found;
}

void CrossingLine::clearCrossings() {
    order_.clear();
    store_.clear();
    store_.reserve(crossings_[0].size() + crossings_[1].size());
}

void CrossingLine::intersectionAxis(const FacePair& pair) {
    const Vector3d direction = pair[0]->plane().normal * pair[1]->plane().normal;
    direction_ = direction;
    axis_ = direction.dominantDirection();
    axisPositive_ = direction[axis_] > 0;
    normals_ = {pair[0]->plane().normal, pair[1]->plane().normal};
    // Until the second face's crossings are known, its box stands in for them.
    const Interval3d& box = pair[1]->interval();
    range_[1] = {box.lo[axis_], box.hi[axis_]};
}

double CrossingLine::splitReach() const { return splitReachAcross(normals_[0], normals_[1]); }

bool CrossingLine::facesMeetFlat() const { return direction_.length() < kFlatSine; }

bool CrossingLine::inPlaneEdgesRunOn() const {
    const Vector3d along = direction_.normalize();
    return std::ranges::all_of(order_, [&along](const CrossingPoint* point) {
        const double here = point->point % along;
        return std::ranges::all_of(point->half, [&](CrossingHalf half) {
            return std::ranges::all_of(half.inPlaneEdges, [&](const Edge* edge) {
                const Point3d& far = edge->vertex() == point->vertex ? endPointOf(edge) : edge->point();
                return far % along > here;
            });
        });
    });
}

CrossingLine::Order CrossingLine::order() const {
    Order order{order_, {}, {}};
    order.deltas.reserve(order_.size());
    order.inPlaneEdges.reserve(order_.size());
    for (const CrossingPoint* point : order_) {
        order.deltas.push_back({point->half[0].parityDelta, point->half[1].parityDelta});
        order.inPlaneEdges.push_back({point->half[0].inPlaneEdges, point->half[1].inPlaneEdges});
    }
    return order;
}

void CrossingLine::restore(const Order& order) {
    order_ = order.points;
    for (std::size_t i = 0; i < order_.size(); ++i)
        for (const int k : {0, 1}) {
            order_[i]->half[k].parityDelta = order.deltas[i][k];
            order_[i]->half[k].inPlaneEdges = order.inPlaneEdges[i][k];
        }
}

void CrossingLine::orderAlongLine(const Order& order) {
    restore(order);
    // The steps were taken going the way in which the coordinate grows; along the line they go its way.
    if (!axisPositive_)
        for (CrossingPoint* point : order_)
            for (const int k : {0, 1}) point->half[k].parityDelta = -point->half[k].parityDelta;
    const Vector3d along = direction_.normalize();
    std::ranges::stable_sort(order_, {}, [&along](const CrossingPoint* point) { return point->point % along; });
    turnInPlaneEdgesAlongLine();
}

/// The sides on the line were taken at the end from which the coordinate grows. Along the line, where the points lie
/// across the band from each other, a side between two of them may run the other way; from the point at its far end
/// it runs on, as a side on the line must. A side whose far end is no point of the line, or that finds no room there,
/// stays, and the order along the line is then refused; so do all where one point would take more than two.
void CrossingLine::turnInPlaneEdgesAlongLine() {
    const Vector3d along = direction_.normalize();
    const auto pointAt = [this](const Vertex* vertex) {
        const auto found = std::ranges::find(order_, vertex, &CrossingPoint::vertex);
        return found == order_.end() ? nullptr : *found;
    };
    std::vector<std::array<UpToTwoEdges, 2>> edges(order_.size());
    const auto indexOf = [this](const CrossingPoint* point) {
        return static_cast<std::size_t>(std::ranges::find(order_, point) - order_.begin());
    };
    bool fits = true;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const CrossingPoint& point = *order_[i];
        for (const int k : {0, 1})
            for (Edge* edge : UpToTwoEdges(point.half[k].inPlaneEdges)) {
                const bool startsHere = edge->vertex() == point.vertex;
                const Vertex* const far = startsHere ? endOf(edge) : edge->vertex();
                const CrossingPoint* const there = far->point() % along < point.point % along ? pointAt(far) : nullptr;
                fits = fits && edges[there ? indexOf(there) : i][k].add(edge);
            }
    }
    if (!fits) return;
    for (std::size_t i = 0; i < order_.size(); ++i)
        for (const int k : {0, 1}) order_[i]->half[k].inPlaneEdges = edges[i][k];
}

CrossingPoint& CrossingLine::pointOf(const LoopCrossing& crossing, int k) {
    Vertex* const vertex = crossing.isAtVertex() ? crossing.edge->vertex() : nullptr;
    const Point3d where = vertex ? vertex->point() : pointAlong(crossing.edge, crossing.parameter);
    const double key = where[axis_];
    range_[k] += key;

    auto place = std::ranges::partition_point(order_, [&](const auto* point) { return point->key < key - gEpsAbs; });
    for (; place != order_.end(); ++place) {
        CrossingPoint& point = **place;
        if (point.point.isEqual(where)) {
            if (vertex && !point.vertex) {
                point.point = where;
                point.key = key;
                point.vertex = vertex;
                point.fromVertex = crossing.edge;
            }
            return point;
        }
        if (point.key > key) break;
    }
    if (vertex)
        if (CrossingPoint* const shared = sharedCorner(crossing.edge)) return *shared;
    store_.push_back({where, key, vertex, vertex ? crossing.edge : nullptr});
    return **order_.insert(place, &store_.back());
}

/// The point of a corner of the other face that is one with the corner at which the half-edge starts, or null.
CrossingPoint* CrossingLine::sharedCorner(const Edge* fromVertex) const {
    const Point3d& where = fromVertex->point();
    const double reach = kMostCornerGap * gEpsAbs, key = where[axis_];
    auto place = std::ranges::partition_point(order_, [&](const auto* point) { return point->key < key - reach; });
    for (; place != order_.end() && (*place)->key <= key + reach; ++place)
        if ((*place)->fromVertex && areOneCorner((*place)->fromVertex, fromVertex)) return *place;
    return nullptr;
}

ErrorCode CrossingLine::enter(const LoopCrossing& crossing, int k, CrossingPoint& point) const {
    ErrorCode fault = eOk;
    const auto check = [&](bool holds, ErrorCode code) {
        if (!holds && fault == eOk) fault = code;
    };
    CrossingHalf& half = point.half[k];
    Edge* const edge = crossing.edge;

    half.present = true;
    half.touchingRunEnds += crossing.endsTouchingRun;
    if (crossing.isAtVertex())
        check(++half.vertexEdgeCount <= kMostEdgesAtVertex, eTooManyVertexEdges);
    else
        check(half.splitEdges.add(edge), eTooManySplitEdges);

    if (crossing.signBefore == 0 && edge->prev()->point()[axis_] > point.key)
        check(half.inPlaneEdges.add(edge->prev()), eTooManyInPlaneEdgesBefore);
    if (crossing.signAfter == 0 && endPointOf(edge)[axis_] > point.key)
        check(half.inPlaneEdges.add(edge), eTooManyInPlaneEdgesAfter);

    // A loop keeps its face to the left, so the way it passes the plane tells whether the line enters or leaves.
    const int rise = crossing.signAfter - crossing.signBefore;
    half.parityDelta += (k == 0) == axisPositive_ ? rise : -rise;
    check(std::abs(half.parityDelta) <= 2, eParityStepTooLarge);
    check(half.vertexEdgeCount == 0 ||
              std::ranges::all_of(half.splitEdges,
                                  [&](const Edge* split) { return turnsBackToVertex(split, point.vertex); }),
          eCrossingIsAlsoVertex);
    return fault;
}

}  // namespace Trivolex

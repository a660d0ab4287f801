// The outlines of a cross-section. Each face yields the stretches in which the plane runs through it, with the solid to
// their left; these are chained into loops, and the loops nested.
#include "geometry/box_tree.h"
#include "geometry/out_of_memory.h"
#include "geometry/planar.h"
#include "geometry/valid_numbers.h"
#include "model/flag_bits.h"
#include "operations/line_against_face.h"

namespace Trivolex {
namespace {

constexpr int kNone = -1;
constexpr double kNearlyParallelSqrd = sqr(1e-3);

// Each half-edge of a cut face holds in its scratch slot the number of the point where it crosses the plane, or kNone.
int crossingOf(const Edge* edge) { return edge->scratch.number(); }
void setCrossing(const Edge* edge, int point) { edge->scratch.setNumber(point); }

/// The points in which vertices and edges meet the plane, numbered in the order in which they are found.
class SectionPoints {
public:
    int add(const Point3d& point, bool isVertex) {
        entries_.push_back({point, isVertex, count()});
        return count() - 1;
    }
    int count() const { return static_cast<int>(entries_.size()); }
    const Point3d& operator[](int number) const { return entries_[number].point; }

    /// The point that stands for this one after the merges so far.
    int resolve(int number) {
        while (entries_[number].mergedInto != number)
            number = entries_[number].mergedInto = entries_[entries_[number].mergedInto].mergedInto;
        return number;
    }
    /// Of two resolved points a vertex prevails, and else the older one.
    void merge(int a, int b) {
        const bool keepA = entries_[a].isVertex == entries_[b].isVertex ? a < b : entries_[a].isVertex;
        entries_[a].mergedInto = entries_[b].mergedInto = keepA ? a : b;
    }

private:
    struct Entry {
        Point3d point;
        bool isVertex;
        int mergedInto;
    };
    std::vector<Entry> entries_;
};

struct Segment {
    int from, to;
};

// ---- From faces to segments

class FaceCutter {
public:
    FaceCutter(const Body& body, const Plane& plane, SectionPoints& points)
        : body_(body), plane_(plane), points_(points) {}

    /// The segments in the order of their faces, between resolved points.
    std::vector<Segment> cutAll() {
        measureVertices();
        for (const Face* face : findCutFaces()) cut(face);
        for (Segment& segment : segments_) segment = {points_.resolve(segment.from), points_.resolve(segment.to)};
        std::erase_if(segments_, [](const Segment& segment) { return segment.from == segment.to; });
        return std::move(segments_);
    }

private:
    struct VertexRecord {
        double height;
        int side;
        int sectionPoint = kNone;
    };
    /// Where a loop meets the plane. Summed along the line, the parities give 2 inside the face and 1 on an edge.
    struct Meeting {
        int point;
        int parity;
        Edge* forward = nullptr;  // edges in the plane that start here, running with the line or against it
        Edge* backward = nullptr;
    };

    VertexRecord& startOf(const Edge* edge) { return vertices_[edge->vertex()->index.number()]; }

    void measureVertices() {
        for (const Vertex* vertex : verticesOf(body_)) {
            const double height = plane_.dist(vertex->point());
            vertex->index.setNumber(static_cast<int>(vertices_.size()));
            vertices_.push_back({height, std::abs(height) < gEpsAbs ? 0 : height > 0 ? 1 : -1});
        }
    }

    IntInterval1d sidesOf(const Face* face) {
        IntInterval1d sides;
        for (const Edge* edge : loopOf(face)) sides += startOf(edge).side;
        return sides;
    }

    /// Also true of a face so slightly tilted that corners all over it count as on the plane. Those have no order along
    /// a line, and to join them as if they had would draw outlines across its holes.
    bool isParallel(const Face* face) {
        const Vector3d& normal = face->plane().normal;
        const auto isClear = [&](const Edge* edge) { return std::abs(startOf(edge).height) > 10 * gEpsAbs; };
        return plane_.normal.isParallelNorm(normal) ||
               (plane_.normal.isParallelNorm(normal, kNearlyParallelSqrd) && !firstOf(loopOf(face), isClear));
    }

    /// A parallel face that touches the plane is drawn into it whole, which its neighbours must see before they are
    /// judged.
    std::vector<Face*> findCutFaces() {
        std::vector<Face*> nearby;
        for (Face* face : facesOf(body_)) {
            face->setFlagOff(kFaceInPlane);
            if (!face->interval().intersectsPlane(plane_) || face->plane().normal.isExactNull()) continue;
            nearby.push_back(face);
            if (isParallel(face) && (sidesOf(face) & 0))
                for (const Edge* edge : loopOf(face)) startOf(edge).side = 0;
        }
        std::vector<Face*> cutFaces;
        for (Face* face : nearby) {
            const IntInterval1d sides = sidesOf(face);
            if (!(sides & 0)) continue;
            if (sides.length() == 0) {
                face->setFlagOn(kFaceInPlane);
                continue;
            }
            cutFaces.push_back(face);
            for (Edge* edge : loopOf(face)) {
                setCrossing(edge, kNone);
                edge->setFlagOff(kEdgeSliced);
            }
        }
        return cutFaces;
    }

    void cut(const Face* face) {
        const Vector3d direction = plane_.normal * face->plane().normal;
        const std::vector<Meeting> meetings = meetingsAlong(face, direction);
        int parity = 0;
        for (std::size_t i = 0; i + 1 < meetings.size(); ++i) {
            const Meeting &from = meetings[i], &to = meetings[i + 1];
            parity += from.parity;
            if (parity <= 0) continue;
            if (Edge* edge = from.forward ? from.forward : to.backward)
                addIfOnOutline(edge, {from.point, to.point}, plane_.normal * direction);
            else
                segments_.push_back({from.point, to.point});
        }
    }

    /// In order along the line, with those at one point joined.
    std::vector<Meeting> meetingsAlong(const Face* face, const Vector3d& direction) {
        const int axis = direction.dominantDirection();
        const double sense = direction[axis] > 0 ? 1 : -1;
        std::vector<Meeting> meetings;
        for (Edge* edge : loopOf(face)) {
            const int start = startOf(edge).side, end = startOf(edge->next()).side;
            if (start * end < 0) meetings.push_back({crossingPointOf(edge), start - end});
            if (start != 0) continue;
            Meeting& meeting = meetings.emplace_back(Meeting{startPointOf(edge), startOf(edge->prev()).side - end});
            if (end == 0) (edge->vector()[axis] * sense > 0 ? meeting.forward : meeting.backward) = edge;
        }
        std::ranges::stable_sort(meetings, {}, [&](const Meeting& at) { return points_[at.point][axis] * sense; });

        std::vector<Meeting> joined;
        for (const Meeting& meeting : meetings)
            if (joined.empty() || !absorb(joined.back(), meeting)) joined.push_back(meeting);
        return joined;
    }

    bool absorb(Meeting& kept, const Meeting& other) {
        const int a = points_.resolve(kept.point), b = points_.resolve(other.point);
        if (!points_[a].isEqual(points_[b])) return false;
        points_.merge(a, b);
        kept.parity += other.parity;
        if (other.forward) kept.forward = other.forward;
        if (other.backward) kept.backward = other.backward;
        return true;
    }

    int startPointOf(const Edge* edge) {
        int& point = startOf(edge).sectionPoint;
        if (point == kNone) point = points_.add(plane_.project(edge->point()), true);
        return points_.resolve(point);
    }

    int crossingPointOf(const Edge* edge) {
        if (crossingOf(edge) == kNone) {
            const double start = startOf(edge).height, end = startOf(edge->next()).height;
            const int point = points_.add(pointAlong(edge, start / (start - end)), false);
            for (const Edge* member : ringOf(edge)) setCrossing(member, point);
        }
        return points_.resolve(crossingOf(edge));
    }

    /// An edge in the plane is part of an outline if the solid lies on just one side of it.
    void addIfOnOutline(Edge* edge, Segment segment, const Vector3d& left) {
        if (edge->isFlagOn(kEdgeSliced)) return;
        for (Edge* member : ringOf(edge)) member->setFlagOn(kEdgeSliced);
        const bool isOpenToTheLeft = isOpenTowards(edge, left);
        if (isOpenToTheLeft == isOpenTowards(edge, -left)) return;
        segments_.push_back(isOpenToTheLeft ? Segment{segment.to, segment.from} : segment);
    }

    /// Whether going this way from the edge leaves the solid. The face that leans most that way tells.
    static bool isOpenTowards(const Edge* edge, const Vector3d& way) {
        const Face* nearest =
            std::ranges::max(ringOf(edge), {}, [&](const Edge* member) { return member->normal() % way; })->face();
        return nearest->isFlagOff(kFaceInPlane) && nearest->plane().normal % way > 0;
    }

    const Body& body_;
    const Plane& plane_;
    SectionPoints& points_;
    std::vector<VertexRecord> vertices_;
    std::vector<Segment> segments_;
};

// ---- From segments to nested loops

class Outlines {
public:
    Outlines(const SectionPoints& points, const Vector3d& normal) : points_(points), normal_(normal) {}

    bool isClean() const { return isClean_; }

    void chain(const std::vector<Segment>& segments) {
        exits_.resize(points_.count());
        for (const Segment& segment : segments) exits_[segment.from].push_back({segment.to, segment.to});
        for (const Segment& segment : segments) {
            Exits& exits = exits_[segment.from];
            const auto first = std::ranges::find(exits, segment.to, &Exit::to);
            if (first == exits.end()) continue;
            follow(segment.from, *first);
            exits.erase(first);
        }
    }

    /// Gives each hole to the innermost outer loop around it.
    void nest() {
        const BoxTree<Interval3d> tree(outers_, [](const Loop& loop) { return loop.face->interval(); });
        for (const Loop& hole : holes_) {
            Loop* owner = nullptr;
            for (int at : tree.positionsOverlapping(testPointOf(hole.face->edgeLoop())))
                if (loopInsideLoop(outers_[at], hole) && (!owner || loopInsideLoop(*owner, outers_[at])))
                    owner = &outers_[at];
            if (owner)
                owner->holes.push_back(&hole);
            else
                isClean_ = false;
        }
        // A lone loop is worth having even if the body was inside out.
        if (outers_.empty() && holes_.size() == 1) std::ranges::reverse(outers_.emplace_back(holes_[0]).corners);
    }

    /// The points that the loops use come newest first.
    void write(std::vector<Point3d>& points, std::vector<int>& loops) const {
        std::vector<bool> isUsed(points_.count());
        forEachLoop([&](const Loop& loop, int) {
            for (int corner : loop.corners) isUsed[corner] = true;
        });
        std::vector<int> indexOf(points_.count());
        for (int number = points_.count() - 1; number >= 0; --number) {
            indexOf[number] = static_cast<int>(points.size());
            if (isUsed[number]) points.push_back(points_[number]);
        }
        forEachLoop([&](const Loop& loop, int sign) {
            loops.push_back(sign * static_cast<int>(loop.corners.size()));
            for (int corner : loop.corners) loops.push_back(indexOf[corner]);
        });
    }

private:
    struct Loop {
        std::vector<int> corners;
        const Face* face;
        double area;
        std::vector<const Loop*> holes = {};
    };

    /// An unused segment at the point where it starts. It is ranked there by the direction to the point `heading`.
    struct Exit {
        int to, heading;
    };
    using Exits = std::vector<Exit>;

    void follow(int start, const Exit& first) {
        std::vector<int> corners{start};
        for (int at = first.to; at != start;) {
            if (exits_[at].empty()) {
                isClean_ = false;
                return;
            }
            const auto exit = sharpestLeft(at, corners.back());
            corners.push_back(at);
            const int next = exit->to;
            exits_[at].erase(exit);
            at = next;
        }
        // Where an outline touches itself at the start, the loop closes early. What is left of the outline must go on
        // as this loop would have, and not turn into another region that touches there.
        sharpestLeft(start, corners.back())->heading = first.heading;
        addLoop(std::move(corners));
    }

    /// Keeps to the region on the left, so that regions which touch in a point get a loop each.
    Exits::iterator sharpestLeft(int at, int previous) {
        Exits& exits = exits_[at];
        if (exits.size() == 1) return exits.begin();
        const PlaneProjection project(normal_);
        const auto towards = [&](int point) { return project(points_[point] - points_[at]); };
        return std::ranges::max_element(
            exits, {}, [&](const Exit& exit) { return towards(previous).angle(towards(exit.heading)); });
    }

    void addLoop(std::vector<int> corners) {
        std::vector<Point3d> polygon;
        polygon.reserve(corners.size());
        for (int corner : corners) polygon.push_back(points_[corner]);
        const auto* face = new Face(polygon.data(), static_cast<int>(polygon.size()), kLoopForward, false, &faces_);
        const double area = face->area();
        if (area < 10 * gEpsAbsSqrd || face->plane().normal.isExactNull())
            isClean_ = false;
        else
            (face->plane().normal % normal_ > 0 ? outers_ : holes_).push_back({std::move(corners), face, area});
    }

    bool loopInsideLoop(const Loop& outer, const Loop& inner) {
        if (inner.area > outer.area) return false;
        for (const Edge* edge : loopOf(inner.face)) {
            const RayBodyIntersection place =
                classifyPointAgainstFace(testPointOf(edge), sideTrees_.indexed(outer.face));
            if (place == kRayMisses || place == kRayStartsOnFace) return place == kRayStartsOnFace;
            isClean_ = false;
        }
        return false;
    }

    /// Each outer loop with the sign 1, then its holes, last first, with -1.
    void forEachLoop(auto visit) const {
        for (const Loop& outer : outers_) {
            visit(outer, 1);
            std::for_each(outer.holes.rbegin(), outer.holes.rend(), [&](const Loop* hole) { visit(*hole, -1); });
        }
    }

    const SectionPoints& points_;
    Vector3d normal_;
    std::vector<Exits> exits_;  // for each point
    Body faces_;
    SideTrees sideTrees_;
    std::vector<Loop> outers_, holes_;
    bool isClean_ = true;
};

}  // namespace

bool Body::slice(const Plane& plane, std::vector<Point3d>& points, std::vector<int>& loops) const try {
    points.clear();
    loops.clear();
    if (isNull()) return true;
    throwUnless(!isNegated(), eBodyIsNegative);
    throwUnless(plane.isValid() && hasValidNumbers(plane), eBadPlane);
    if (!interval().intersectsPlane(plane)) return true;

    SectionPoints sectionPoints;
    const std::vector<Segment> segments = FaceCutter(*this, plane, sectionPoints).cutAll();
    Outlines outlines(sectionPoints, plane.normal);
    outlines.chain(segments);
    outlines.nest();
    outlines.write(points, loops);
    return outlines.isClean();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

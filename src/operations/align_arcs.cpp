// Aligning the facets of two extrusions on a common cylinder. The arcs of one circle share their inner points, but each
// ends with a chord of its own, and a Boolean would leave a sliver between that and the other arc's full chord.
//
// Both bodies are brought into a frame in which their bottoms lie in the plane z = 0 and their sides are vertical.
#include "geometry/out_of_memory.h"
#include "geometry/valid_numbers.h"
#include "model/traversal.h"

#include <algorithm>
#include <optional>

namespace Trivolex {
namespace {

/// A working copy of an extrusion.
struct Extrusion {
    Extrusion(const Body& source, const Vector3d& unitDirection) : body(source.copy()) {
        for (Face* face : facesOf(body))
            if (face->plane().normal.isEqual(-unitDirection)) bottoms.push_back(face);
    }

    bool standsOnXyPlane() const {
        return std::ranges::all_of(bottoms, [](const Face* face) {
            return face->plane().isEqual({-Vector3d::kZDir, 0});
        });
    }
    std::vector<const CylinderSurface*> cylinders() const {
        std::vector<const CylinderSurface*> found;
        for (const Surface* surface : surfacesOf(body))
            if (surface->type() == Surface::kCylinder) found.push_back(static_cast<const CylinderSurface*>(surface));
        return found;
    }
    /// The edges of the bottom that border the surface.
    std::vector<Edge*> chordsOn(const Surface* surface) const {
        std::vector<Edge*> chords;
        for (const Face* bottom : bottoms)
            for (Edge* edge : loopOf(bottom))
                if (faceAcross(edge)->surface() == surface) chords.push_back(edge);
        return chords;
    }

    Body body;
    std::vector<Face*> bottoms;
};

/// Where an arc meets a straight side.
struct ArcEnd {
    Edge* edge;       ///< the bottom edge that starts there
    Line3d straight;  ///< the line of the straight side
};

struct PointOnChord {
    Edge* chord;
    Point3d point;
};

/// How far an arc's end may be from the chord it is matched with: the longest chord that a tessellation can have, or
/// else the sagitta of that.
double arcSnapTolerance(const CylinderSurface& cylinder, bool chordForm) {
    const double radius = std::abs(cylinder.radius());
    const double snapping = std::max(kTwoPi * 1e-4 * radius / cylinder.approx(), 100 * gEpsAbs);
    const double chord = 2 * radius * std::sin(kPi / cylinder.approx()) + snapping - gEpsAbs;
    const double sagitta = radius - std::sqrt(std::max(sqr(radius) - sqr(chord / 2), 0.0));
    return std::min(chordForm ? chord : sagitta, radius / 2);
}

/// Whether the half-edge runs this way in a straight side, next to the chord's facet.
bool isUprightOfStraightSide(const Edge* upright, const Edge* chord, const Vector3d& direction) {
    const Surface* surface = upright->surface();
    return upright->isManifold() && upright->face() != chord->face() &&
           (!surface || surface->type() == Surface::kUnspecified) && upright->unitVector().isEqual(direction);
}

std::vector<ArcEnd> collectArcEndEdges(const Extrusion& extrusion, const CylinderSurface& cylinder) {
    std::vector<ArcEnd> ends;
    for (Edge* chord : extrusion.chordsOn(&cylinder)) {
        if (chord->isBridge()) continue;
        const Edge* before = chord->partner()->next()->partner();
        if (isUprightOfStraightSide(before, chord, -Vector3d::kZDir)) ends.push_back({chord, before->next()->line()});
        const Edge* after = chord->partner()->prev()->partner();
        if (isUprightOfStraightSide(after, chord, Vector3d::kZDir)) {
            Edge* leaving = after->prev()->partner();
            ends.push_back({leaving, leaving->line()});
        }
    }
    return ends;
}

/// The nearest point of a chord beside the given point, reached along the line or else at right angles to the chord.
/// Clears `ok` on meeting a chord that the line misses.
std::optional<PointOnChord> findNearestArcEdgePoint(const Extrusion& extrusion, const CylinderSurface& cylinder,
                                                    const Point3d& point, const Line3d* along, bool& ok) {
    std::optional<PointOnChord> nearest;
    double reach = arcSnapTolerance(cylinder, along != nullptr);
    for (Edge* chord : extrusion.chordsOn(&cylinder)) {
        if (chord->point().isEqual(point)) return PointOnChord{chord, point};
        const Line3d line = chord->line();
        const auto isOnChord = [&](const Point3d& p) { return p.isBetween(chord->point(), endPointOf(chord)); };
        Point3d candidate = line.project(point);
        if (!line.isValid() || !isOnChord(candidate)) continue;
        if (candidate.isEqual(point)) return PointOnChord{chord, point};

        const bool isMissed = along && !line.intersect(*along, candidate);
        if (!isMissed && candidate.dist(point) > reach) continue;
        if (isMissed || !isOnChord(candidate)) {
            ok = false;
            continue;
        }
        nearest = {chord, candidate};
        reach = candidate.dist(point);
    }
    return nearest;
}

bool crowds(const Point3d& point, const Point3d& other) { return point.isEqual(other, 100 * gEpsAbsSqrd); }
bool isAtHeight(const Edge* edge, double height) { return std::abs(edge->point().z - height) <= gEpsAbs; }

/// Moves the start of a bottom edge to the point, and the top vertex with it.
bool snapArcEndVertex(Edge* edge, double height, const Point3d& point) {
    const Edge* upright = edge->partner()->next()->partner();
    if (crowds(point, endPointOf(edge)) || crowds(point, endPointOf(upright->next())) || !isAtHeight(edge, 0) ||
        !isAtHeight(upright, height))
        return false;
    edge->vertex()->setPoint(point);
    upright->vertex()->setPoint(point + Vector3d(0, 0, height));
    edge->vertex()->modified();
    upright->vertex()->modified();
    return true;
}

/// Folds the chord's facet in two along the vertical through the point.
bool insertVerticalEdge(Edge* chord, Body& body, double height, const Point3d& point) {
    Edge* bottom = chord->partner();
    Edge* top = bottom->next()->next();
    if (crowds(point, chord->point()) || crowds(point, endPointOf(chord)) || !isAtHeight(top, height) ||
        !isAtHeight(top->next(), height))
        return false;
    bottom->split(new Vertex(point, &body));
    top->split(new Vertex(point + Vector3d(0, 0, height), &body));
    bottom->face()->split(bottom->next(), top->next(), &body);
    return true;
}

class ArcAlignment {
public:
    ArcAlignment(const Body& body, const Body& other, const Vector3d& direction)
        : direction_(direction.normalize()),
          height_(direction.length()),
          own_(body, direction_),
          other_(other, direction_) {}

    /// Replaces the body, and returns true, if anything had to change.
    /// @throws eFail if there is no bottom or the result is invalid
    bool applyTo(Body& body) {
        throwUnless(!own_.bottoms.empty() && !other_.bottoms.empty(), eFail);
        const Transf3d frame = standOnXyPlane();
        const auto otherCylinders = other_.cylinders();
        for (const CylinderSurface* own : own_.cylinders())
            for (const CylinderSurface* other : otherCylinders) {
                if (!own->isEqual(other)) continue;
                snapOwnEnds(*own, *other);
                insertOtherEnds(*own, *other);
            }
        if (!changed_) return false;

        own_.body.transform(frame);
        own_.body.deleteFaceIntervalsAndPlanes();
        own_.body.modified();
        throwUnless(own_.body.isValid(1), eFail);
        body = own_.body;
        return true;
    }

    bool ok() const { return ok_; }

private:
    /// Returns the way back for the body that is being changed.
    Transf3d standOnXyPlane() {
        Transf3d::isError = false;
        if (own_.standsOnXyPlane() && other_.standsOnXyPlane()) return Transf3d::kIdentity;
        const Point3d origin = own_.bottoms.front()->edgeLoop()->point();
        const Transf3d ownFrame(Line3d(origin, direction_));
        const Transf3d otherFrame(Line3d(other_.bottoms.front()->plane().project(origin), direction_));
        own_.body.transform(ownFrame.invert(true));
        other_.body.transform(otherFrame.invert(true));
        return ownFrame;
    }

    void snapOwnEnds(const CylinderSurface& own, const CylinderSurface& other) {
        for (const auto& [edge, straight] : collectArcEndEdges(own_, own)) {
            const auto target = findNearestArcEdgePoint(other_, other, edge->point(), &straight, ok_);
            if (target && !target->point.isEqual(edge->point())) note(snapArcEndVertex(edge, height_, target->point));
        }
    }

    void insertOtherEnds(const CylinderSurface& own, const CylinderSurface& other) {
        for (const ArcEnd& end : collectArcEndEdges(other_, other)) {
            const Point3d point = end.edge->point();
            const auto foot = findNearestArcEdgePoint(own_, own, point, nullptr, ok_);
            if (foot && !foot->point.isEqual(point)) note(insertVerticalEdge(foot->chord, own_.body, height_, point));
        }
    }

    void note(bool edited) {
        changed_ |= edited;
        ok_ &= edited;
    }

    Vector3d direction_;
    double height_;
    Extrusion own_, other_;
    bool changed_ = false, ok_ = true;
};

}  // namespace

void Body::makeArcTessellationsInExtrusionsCoincide(const Body& other, const Vector3d& direction, bool& changed,
                                                    bool& ok) try {
    changed = false;
    ok = true;
    if (!surfaceList() || !other.surfaceList() || this == &other) return;
    throwUnless(!direction.isNull() && hasValidNumbers(direction), eNullVector);
    try {
        ArcAlignment alignment(*this, other, direction);
        changed = alignment.applyTo(*this);
        ok = alignment.ok();
    } catch (ErrorCode) {
        ok = false;
    }
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

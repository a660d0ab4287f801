// Points, rays and segments against a body.
#include "geometry/out_of_memory.h"
#include "geometry/valid_numbers.h"
#include "operations/line_against_face.h"

namespace Trivolex {
namespace {

/// A point of a segment, with what it lies on if that is known.
struct Crossing {
    // A length, not a fraction of the segment, because the ray's direction is normalised. It is 0
    // at the start and the segment's length at the appended end.
    double distance;
    Point3d point;
    const Entity* entity;
};

/// The crossings in order from the start, and then the end of the segment.
std::vector<Crossing> crossingsAlong(const Body& body, const Point3d& start, const Point3d& end) {
    // The caller has already returned for a segment whose ends coincide, so this is not a division
    // by zero.
    const double length = start.dist(end);
    const Line3d ray(start, (end - start) / length);
    const Interval3d region(start, end);
    std::vector<Crossing> crossings;
    for (const Face* face : facesOf(body)) {
        Entity* entity = nullptr;
        double distance = 0;
        const auto hit =
            classifyLineAgainstFace(ray, face, region, gEpsAbs, entity, length + gEpsAbs, distance, FaceLoops::kOwn);
        if (hit == kRayMisses || hit == kRayUndecided) continue;
        const Point3d point = start + ray.dir * distance;
        // A hit that coincides with the end takes the end's exact point, so the entry appended
        // below adds no further piece.
        crossings.push_back({distance, point.isEqual(end) ? end : point, entity});
    }
    std::ranges::reverse(crossings);  // at equal distances the later face comes first
    std::ranges::stable_sort(crossings, {}, &Crossing::distance);
    // Added after the sort, since a hit may lie up to gEpsAbs beyond the end and would otherwise
    // come last.
    crossings.push_back({length, end, nullptr});
    return crossings;
}

/// Where moving by this vector leads from the inside of a face. An edge cannot tell, nor a face that it runs in.
std::optional<PointInBodyLocation> sideReached(const Entity* from, const Vector3d& move) {
    // The cast also yields null for a null entity, so the ends of a segment need no check by the
    // caller.
    const auto* face = dynamic_cast<const Face*>(from);
    const double rise = face ? face->plane().normal % move : 0;
    if (std::abs(rise) < gEpsAbs) return std::nullopt;
    return rise < 0 ? kPointInside : kPointOutside;
}

// The face being left decides first, then the face being reached, looked at backwards. With a
// normal of (0,0,1) there and a segment of (0,0,-5), the reversed vector rises by 5, so the piece
// before that face is outside. Only if neither can tell is a point of the piece itself located.
PointInBodyLocation locatePiece(const Body& body, const Crossing& from, const Crossing& to, const Vector3d& segment) {
    // A face that the segment starts on is not crossed. Beside a hollow edge the segment may pass under it, unnoticed.
    const Entity* crossed = from.distance > 0 ? from.entity : nullptr;
    if (const auto side = sideReached(crossed, segment)) return *side;
    if (const auto side = sideReached(to.entity, -segment)) return *side;
    const PointInBodyLocation sample = body.contains(from.point + (to.point - from.point) * kTestParameter);
    const bool isClear = sample == kPointInside || sample == kPointOutside;
    // A sample on the boundary decides nothing, so the face at the near end is asked again, now
    // even if the segment starts on it.
    return isClear ? sample : sideReached(from.entity, segment).value_or(sample);
}

}  // namespace

// A point beyond the body's box gets the location at infinity without any ray, and so does one for
// which no ray gave an answer.
PointInBodyLocation Body::contains(const Point3d& point, Entity*& entity) const try {
    entity = nullptr;
    throwUnless(point.isValid(), eBadInput);
    const PointInBodyLocation farAway = locationAtInfinity(*this);
    if (!(interval() & point)) return farAway;
    const auto allFaces = [this](const Line3d&, const Interval3d&) { return facesOf(*this); };
    return locateByRays(point, interval(), allFaces, FaceLoops::kOwn, farAway, entity).value_or(farAway);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

PointInBodyLocation Body::contains(const Point3d& point) const {
    Entity* entity = nullptr;
    return contains(point, entity);
}

// The parameter is a distance even if the ray's direction is not a unit vector: with a direction
// of (0,0,2), a face 6 away gives 6, not 3. On a miss it stays kMaxReal and the entity null.
RayBodyIntersection Body::rayIntersection(const Line3d& ray, double tolerance, Entity*& entity, double& parameter) const
    try {
    entity = nullptr;
    parameter = kMaxReal;
    throwUnless(ray.isValid() && hasValidNumbers(ray), eBadLine);
    throwUnless(tolerance > 0 && isValidReal(tolerance), eToleranceMustBePositive);

    const Line3d unitRay(ray.point, ray.dir.normalize());
    Interval3d reach = interval();
    reach.enlarge(tolerance);
    Interval3d region = reach * unitRay;
    if (region.isNull()) return kRayMisses;
    region.enlarge(tolerance);

    RayBodyIntersection nearest = kRayMisses;
    for (const Face* face : facesOf(*this)) {
        Entity* met = nullptr;
        double distance = 0;
        const auto hit =
            classifyLineAgainstFace(unitRay, face, region, tolerance, met, parameter, distance, FaceLoops::kOwn);
        if (hit == kRayMisses || hit == kRayUndecided) continue;
        // There is no comparison here because the nearest distance so far was passed in as the
        // limit. With faces at 8, 3 and 5, the limit falls to 8, then 3, and the last must count
        // as missed.
        nearest = hit;
        entity = met;
        parameter = distance;
        // No later face can be nearer than the start of the ray.
        if (startsOnBoundary(hit)) break;
    }
    return nearest;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

RayBodyIntersection Body::rayIntersection(const Line3d& ray, double tolerance, Entity*& entity) const {
    double parameter = 0;
    return rayIntersection(ray, tolerance, entity, parameter);
}

// Yields one location for each gap between successive points, so four points come with three
// locations. Neighbouring pieces may share a location, as they are not merged. Both lists stay
// empty if the ends coincide.
void Body::classifyLineSegment(const Point3d& p1, const Point3d& p2, std::vector<Point3d>& points,
                               std::vector<PointInBodyLocation>& locations) const try {
    throwUnless(allHaveValidNumbers(p1, p2), eBadInput);
    const Point3d start = p1, end = p2;  // they may be elements of `points`
    points.clear();
    locations.clear();
    if (start.isEqual(end)) return;
    if (!(interval() & Interval3d(start, end))) {
        points = {start, end};
        locations = {locationAtInfinity(*this)};
        return;
    }

    points.push_back(start);
    Crossing previous{0, start, nullptr};
    for (const Crossing& current : crossingsAlong(*this, start, end)) {
        if (!current.point.isEqual(previous.point)) {
            points.push_back(current.point);
            locations.push_back(locatePiece(*this, previous, current, end - start));
        }
        // Updated even when the points coincide, so the next piece starts from the last of several
        // faces met at one point, while the piece before ended at the first.
        previous = current;
    }
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

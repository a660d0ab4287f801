// Checking the input of a sweep, and bringing its profiles and its map into line with the path.
#include <numeric>

#include "construction/path_sweep/builder.h"
#include "geometry/out_of_memory.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

void fillEmptyIndexTable(SweptProfile& profile) {
    if (!profile.indices.empty()) return;
    profile.indices.resize(profile.size());
    std::iota(profile.indices.begin(), profile.indices.end(), 0);
}

/// Reversing a loop takes vertex k to position 1 - k. The table is reversed too, so that it still follows the loop.
void turnOver(SweptProfile& profile) {
    profile.body.negate();
    const int count = profile.size();
    std::reverse(profile.indices.begin() + 1, profile.indices.end());
    for (int& index : profile.indices) index = wrap(1 - wrap(index, count), count);
}

void faceAlong(SweptProfile& profile, const Vector3d& chord, bool mayTurnOver, ErrorCode ifParallel,
               ErrorCode ifOpposite) {
    const double cosine = profile.normal() % chord.normalize();
    throwUnless(std::abs(cosine) > gEpsNor, ifParallel);
    if (cosine > 0) return;
    throwUnless(mayTurnOver, ifOpposite);
    turnOver(profile);
}

/// The shift along the tangent that makes the plane pass through the point; along its normal if that is impossible.
Transf3d slideOnto(const Plane& plane, const Point3d& point, const Vector3d& tangent) {
    if (std::abs(plane.dist(point)) <= gEpsAbs) return Transf3d::kIdentity;
    const Point3d crossing = plane * Line3d(point, tangent);
    return Transf3d::translation(crossing.isEqual(point) ? plane.normal * plane.dist(point) : point - crossing);
}

/// The x and y of the transformed corners, in the order of the index table.
std::vector<Point2d> outlineOf(const SweptProfile& profile, const Transf3d& transform) {
    const std::vector<Point3d> corners = cornersOf(profile.face());
    std::vector<Point2d> outline;
    for (const int index : profile.indices)
        outline.push_back((transform * corners[wrap(index, static_cast<int>(corners.size()))]).toPoint2d());
    return outline;
}

}  // namespace

Body Body::extrusionAlongPath(const Body& start, const Body& end, const Point3d* pathPoints,
                              PolygonVertexData** pathData, int pathCount, bool closed, bool strict,
                              const Point3d& fixedPoint, double scale, double twist, const MorphingMap& map,
                              bool autoMorph, std::vector<int> startIndices, std::vector<int> endIndices) try {
    checkProfile(start);
    throwUnless(pathPoints, ePathPolygonPointerIsNull);
    if (closed) {
        throwUnless(end.isNull(), eEndProfileNotAllowedWhenPathIsClosed);
        throwUnless(scale == 1, eScaleFactorNotAllowedWhenPathIsClosed);
        throwUnless(std::abs(std::remainder(twist, kTwoPi)) <= gEpsNor, eTwistAngleNotAllowedWhenPathIsClosed);
    }
    throwUnless(scale > gEpsNor && isValidReal(scale), eScaleFactorMustBePositive);
    throwUnless(allHaveValidNumbers(fixedPoint, twist), eBadInput);
    if (!end.isNull()) checkProfile(end);

    return ExtrusionAlongPathBuilder({start, std::move(startIndices)}, {end, std::move(endIndices)},
                                     SweepPath({pathPoints, pathData, pathCount}, closed), map,
                                     {strict, fixedPoint, scale, twist, autoMorph && !end.isNull()})
        .build();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void ExtrusionAlongPathBuilder::orientProfiles() {
    // A map of the caller's would not fit a reversed loop.
    const bool mayTurnOver = options_.autoMorph || (!end_.isPresent() && map_.isNull());
    fillEmptyIndexTable(start_);
    faceAlong(start_, path_.chord(0), mayTurnOver, eStartProfileIsParallelWithFirstPathSegment,
              eStartProfileNormalHasOppositeDirectionThanFirstPathSegment);
    if (!end_.isPresent()) return;
    fillEmptyIndexTable(end_);
    faceAlong(end_, path_.chord(-2), mayTurnOver, eEndProfileIsParallelWithLastPathSegment,
              eEndProfileNormalHasOppositeDirectionThanLastPathSegment);
}

/// Pairs the corners of the end profile with those of the start profile as it would arrive there.
void ExtrusionAlongPathBuilder::computeAutomaticMap() {
    path_.layFrames(start_.normal());
    const PathVertex& last = path_.last();
    const Transf3d tilt = Transf3d::align(last.point, last.mitreNormal, last.point, end_.normal());
    const Transf3d flatten = Transf3d(Line3d(Point3d::kNull, end_.normal())).invert(true);
    map_.createFromTwoPointLoops(outlineOf(start_, flatten * tilt * last.forward * startPlacement()),
                                 outlineOf(end_, flatten * endPlacement()));
}

void ExtrusionAlongPathBuilder::prepareMap() {
    if (map_.isNull() && !end_.isPresent()) return;
    const SweptProfile& target = end_.isPresent() ? end_ : start_;
    if (map_.isNull()) map_.setToExplicitIdentityMap(start_.size());
    map_.remapIndices(start_.indices, target.indices);
    map_.normalize(start_.size(), target.size());
    checkMorphingMap(map_, start_.size(), target.size());
}

void ExtrusionAlongPathBuilder::placeProfiles() {
    const Transf3d placement = startPlacement();
    start_.body.transform(placement);
    options_.fixedPoint *= placement;
    if (end_.isPresent()) end_.body.transform(endPlacement());
}

/// On a closed path the profile must also stand square, so that it meets itself after the lap.
Transf3d ExtrusionAlongPathBuilder::startPlacement() const {
    const Point3d& point = path_[0].point;
    const Vector3d tangent = path_.outgoingTangent(0);
    const Transf3d slide = slideOnto(start_.face()->plane(), point, tangent);
    return path_.isClosed() ? Transf3d::align(point, start_.normal(), point, tangent) * slide : slide;
}

Transf3d ExtrusionAlongPathBuilder::endPlacement() const {
    return slideOnto(end_.face()->plane(), path_[-1].point, path_.incomingTangent(-1));
}

}  // namespace Trivolex

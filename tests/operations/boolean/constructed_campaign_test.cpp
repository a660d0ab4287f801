// Seeded campaigns on what the factories build: extrusions of profiles with arcs and holes, revolutions, tori, pipes,
// elbows, path sweeps, hulls and wall corners, combined with each other and with boxes. On the grid their faces, edges
// and corners meet flush; elsewhere they cross in general position.
#include "construction/profiles.h"
#include "support/result_hash.h"

#include <cstdio>
#include <iostream>
#include <map>

namespace Trivolex {
namespace {

/// A whole number on the grid, or any number between the same bounds.
struct Placement {
    // Held by reference, so each helper given the same Placement draws from the one stream of the
    // running seed. An added, removed or reordered draw changes every later shape of that seed.
    Random& random;
    bool onGrid;

    double number(int low, int high) { return onGrid ? random.integer(low, high) : random.between(low, high); }
    // On the grid the count is 4, 8, 12 or 16, so a full circle divided into equal parts also has
    // corners at its quarter turns.
    int approx() { return onGrid ? 4 * random.integer(1, 4) : random.integer(4, 16); }
    // Braces evaluate their elements from left to right, so x, y and z are drawn in that order.
    Point3d corner() { return {number(0, 2), number(0, 2), number(0, 2)}; }
};

Vector3d along(int axis, double length) {
    Vector3d vector = Vector3d::kNull;
    vector[axis] = length;
    return vector;
}

/// A rectangle from the origin, perhaps with a half circle, a shallow arc or two fillets.
Outline roundedRectangle(Placement& at, double width, double height) {
    const int approx = at.approx();
    const int kind = at.random.integer(0, 3);
    // At most half the shorter side, so a fillet takes no more than half of either side it
    // touches: 1.5 for a 3 by 4 rectangle.
    const double radius = std::min(width, height) / 2;
    if (kind == 1) return rectangle(width, height, {nullptr, bulge(1, approx)});
    if (kind == 2) return rectangle(width, height, {fillet(radius, approx), nullptr, fillet(radius, approx)});
    if (kind == 3) return rectangle(width, height, {nullptr, nullptr, nullptr, bulge(-0.4, approx)});
    return rectangle(width, height);
}

Body extrusionWithHole(Placement& at) {
    const double width = at.number(3, 4), height = at.number(3, 4), depth = at.number(1, 3);
    // The inset is at most 1 and the sides are at least 3, so the hole's straight sides keep a
    // length of at least 3 - 2 * 1 = 1.
    const double inset = at.onGrid ? 1 : at.random.between(0.5, 0.9);
    Outline hole(
        {{inset, inset, 0}, {width - inset, inset, 0}, {width - inset, height - inset, 0}, {inset, height - inset, 0}},
        {nullptr, bulge(0.5, at.approx())});
    // Both extrusions run from z = 0 to the same depth, so even off the grid this subtraction
    // meets coplanar caps.
    return roundedRectangle(at, width, height).extrude({0, 0, depth}) - hole.extrude({0, 0, depth});
}

/// The legs are longer, and the fillet wider, than the profile, so that no side of the sweep shrinks to a point.
Body sweepAlongKnee(Placement& at) {
    const double rise = at.number(2, 3), run = at.number(2, 3), side = at.onGrid ? 1 : at.random.between(0.3, 0.8);
    const int approx = at.approx();
    const bool round = at.random.integer(0, 1);
    Outline profile = round ? Outline({{side / 2, 0, 0}, {-side / 2, 0, 0}}, {bulge(1, approx), bulge(1, approx)})
                            : rectangle(side, side).moved(Transf3d::translation({-side / 2, -side / 2, 0}));
    // With a side of 0.8 the lower bound is 0.6, and legs of 2 or more put the upper bound at 1 or
    // above, so the range is not empty. The bend's inner side keeps a radius of at least 0.2. The
    // radius is drawn even if the knee stays sharp.
    const double radius = at.onGrid ? 1 : at.random.between(side / 2 + 0.2, std::min(rise, run) / 2);
    const bool rounded = at.random.integer(0, 1);
    Outline path({{0, 0, 0}, {0, 0, rise}, {run, 0, rise}, {run, run, rise}},
                 {nullptr, rounded ? fillet(radius, approx) : nullptr});
    return Body::extrusionAlongPath(profile.profile(), {}, path.points.data(), path.data.data(), 4, false, true,
                                    Point3d::kNull, 1, 0, {}, false, {}, {})
        .translate({0.5, 0.5, 0});
}

Body convexHullOfPoints(Placement& at) {
    for (;;) {
        std::vector<Point3d> points;
        // Grid points may coincide or share a plane. A set that convexHull throws on is dropped,
        // and both the count and the points are drawn afresh.
        for (int k = at.random.integer(4, 9); k > 0; --k)
            points.push_back({at.number(0, 4), at.number(0, 4), at.number(0, 4)});
        // This call only yields the error code; its body is discarded and the hull is built again
        // below. Any error leads to a new draw, so a failing hull does not show up as a campaign
        // outcome.
        const ErrorCode code = codeThrownBy([&] { Body::convexHull(points.data(), static_cast<int>(points.size())); });
        if (code == eOk) return Body::convexHull(points.data(), static_cast<int>(points.size()));
    }
}

Body wallCorner(Placement& at) {
    Plane plane1, plane2;
    bool trimmed1, trimmed2;
    // Seen from the origin, end lies between 45 degrees (2, 2) and 135 degrees (-2, 2) from start,
    // so the two walls are never in line.
    const Point2d start{at.number(2, 4), 0}, end{at.number(-2, 2), at.number(2, 4)};
    const double width1 = at.onGrid ? 1 : at.random.between(0.3, 1), width2 = at.onGrid ? 2 : at.random.between(0.3, 1);
    const double height = at.number(1, 3);
    const bool swap = at.random.integer(0, 1);
    return createWallCornerBody(start, {0, 0}, end, swap, width1, width2, height, 1, plane1, plane2, trimmed1, trimmed2)
        .translate({1, 1, 0});
}

Body revolvedSection(Placement& at) {
    // The inner radius stays above zero, which keeps the section clear of the z axis it turns
    // about.
    const double inner = at.onGrid ? 1 : at.random.between(0.3, 1), outer = inner + at.number(1, 2);
    Outline section({{inner, 0, 0}, {outer, 0, 0}, {outer, 0, at.number(1, 2)}, {inner, 0, 1}});
    // The corners run from +x towards +z, which is counterclockwise about -y; reordering them
    // would call for the opposite normal.
    section.normal = {0, -1, 0};
    // Four quarter turns close the ring; with fewer, the body has two flat ends.
    const double angle = at.onGrid ? kHalfPi * at.random.integer(1, 4) : at.random.between(0.5, kTwoPi);
    const int approx = at.approx();
    return Body::axisRevolution(section.points.data(), section.data.data(), 4, section.normal, Line3d::kZAxis, angle,
                                approx);
}

// Each number is drawn in a statement of its own, so that every compiler draws them in the same order.
Body constructedShape(Placement& at) {
    // Corner, segment count and axis are drawn for every kind of shape, including those that
    // ignore them, such as the hull.
    const Point3d corner = at.corner();
    const Vector3d offset = corner.toVector3d();
    const int approx = at.approx(), axis = at.random.integer(0, 2);
    switch (at.random.integer(0, 10)) {
        case 0: return boxBetween(corner, corner + Vector3d{at.number(1, 3), at.number(1, 3), at.number(1, 3)});
        case 1: {
            const double width = at.number(1, 3), height = at.number(1, 2), depth = at.number(1, 3);
            return roundedRectangle(at, width, height).extrude({0, 0, depth}).translate(offset);
        }
        case 2: return extrusionWithHole(at).translate(offset);
        case 3: return revolvedSection(at).translate(offset + Vector3d(2, 2, 0));
        case 4: {
            const double major = at.onGrid ? 2 : at.random.between(1.2, 2.5);
            // At most 1, while the major radius is at least 1.2, so the tube does not reach the
            // torus's axis.
            const double minor = at.onGrid ? 1 : at.random.between(0.3, 1);
            const int minorApprox = at.approx();
            return Body::torus(lineAlong(corner + Vector3d(1, 1, 1), along(axis, 1)), major, minor, approx,
                               minorApprox);
        }
        case 5: {
            const double length = at.number(1, 4), outer = at.onGrid ? 2 : at.random.between(1, 2);
            // The wall is at least 0.2 thick, and the smallest outer radius, 1, still leaves a
            // range of 0.2 to 0.8.
            const double inner = at.onGrid ? 1 : at.random.between(0.2, outer - 0.2);
            return Body::pipe(lineAlong(corner + Vector3d(1, 1, 0), along(axis, length)), outer, inner, approx);
        }
        case 6: {
            // Adding 1 or 2 modulo 3 always gives another axis than the first: axis 2 with a draw
            // of 2 gives 4 % 3 = 1.
            const int turn = (axis + at.random.integer(1, 2)) % 3;
            const double bend = at.onGrid ? 2 : at.random.between(1.5, 2.5);
            const double start = at.onGrid ? 1 : at.random.between(0.4, 1);
            const double end = at.onGrid ? 0.5 * at.random.integer(1, 2) : at.random.between(0.4, 1);
            return Body::reducingElbow(corner, corner + along(axis, bend), corner + along(turn, bend), start, end,
                                       approx, approx);
        }
        case 7: return sweepAlongKnee(at).translate(offset);
        case 8: return convexHullOfPoints(at);
        case 9: return wallCorner(at).translate(offset);
        default: {
            Outline base = roundedRectangle(at, at.number(1, 3), 2);
            // The apex is at least 1 above the base, which lies in z = 0, so the pyramid cannot be
            // flat.
            const Point3d apex{at.number(0, 3), at.number(0, 2), at.number(1, 3)};
            return Body::pyramid(base.points.data(), base.data.data(), 4, base.normal, apex).translate(offset);
        }
    }
}

/// On the grid a quarter turn or a mirror about the centre of the grid's cube; elsewhere any motion.
Body placed(Placement& at, Body body) {
    if (!at.onGrid)
        return body * (Transf3d::translation({2, 2, 2}) * at.random.motion(1) * Transf3d::translation({-2, -2, -2}));
    const Point3d centre(2, 2, 2);
    const int axis = at.random.integer(0, 2);
    const int turns = at.random.integer(0, 3);
    // About (2, 2, 2) a quarter turn takes whole numbers to whole numbers: (0, 1) lies at (-2, -1)
    // from the centre, turns to (1, -2) and lands on (3, 0). The mirror below maps a coordinate c
    // to 4 - c.
    if (turns) body.rotate(lineAlong(centre, along(axis, 1)), turns * kHalfPi);
    if (at.random.integer(0, 2) == 0) body.mirror(planeThrough(centre, along(at.random.integer(0, 2), 1)));
    return body;
}

double surfaceArea(const Body& body) {
    double area, volume;
    Point3d centroid, moments, products;
    body.massProperties(area, volume, centroid, moments, products);
    return area;
}

bool isSound(const Body& body) { return structuralFault(body).empty() && body.isValid(2); }

/// Whether the body is inside the operands' combination at the point, or -1 where an operand's boundary is near.
int insideOperands(const Body& a, const Body& b, BoolOperType type, const Point3d& point, Random& random) {
    bool inside[2];
    const Body* operands[] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        // A point on the boundary is neither inside nor outside and gives no verdict. Four probes
        // 0.001 away must then agree with the point, since close to a face the tolerance could
        // decide the answer.
        const PointInBodyLocation location = operands[k]->contains(point);
        if (location != kPointInside && location != kPointOutside) return -1;
        for (int probe = 0; probe < 4; ++probe)
            if (operands[k]->contains(point + random.direction() * 1e-3) != location) return -1;
        inside[k] = location == kPointInside;
    }
    return type == kUnion ? inside[0] || inside[1] : inside[0] && (type == kSubtraction ? !inside[1] : inside[1]);
}

bool survivesRoundTrip(const Body& body) {
    std::FILE* file = std::tmpfile();
    body.save(file);
    // The stream has just been written, and C requires a repositioning before it is read; it also
    // takes restore back to the start.
    std::rewind(file);
    const Body back = Body::restore(file);
    std::fclose(file);
    return back.faceCount() == body.faceCount() && back.vertexCount() == body.vertexCount() &&
           std::abs(enclosedVolume(back) - enclosedVolume(body)) <= surfaceArea(body) * gEpsAbs && back.isValid(2);
}

// The order must match the names in runCampaign, which are indexed by these values, and kRight
// must stay zero.
enum Outcome { kRight, kInvalid, kWrongVolume, kWrongContainment, kLostInFile };

/// Each result's faces lie within the tolerance of the operands' faces, whose areas therefore bound the error.
Outcome combine(Body& a, const Body& b, BoolOperType type, Random& random) {
    // Indexed by BoolOperType below, so the order must be union, subtraction, intersection. All
    // three are built whichever type was asked for, because the volume checks need the
    // intersection beside the other two. The operators get copies, as the operands are still
    // measured and probed afterwards.
    const Body results[] = {a.copy() + b.copy(), a.copy() - b.copy(), a.copy() * b.copy()};
    for (const Body& result : results) noteResult(result);
    const double common = enclosedVolume(results[kIntersection]), volumeA = enclosedVolume(a);
    const double tolerance = 2 * (surfaceArea(a) + surfaceArea(b)) * gEpsAbs;
    // Union plus intersection must equal both operands, and difference plus intersection the
    // first. Two cubes of volume 8 that share 1 give 15 + 1 = 16 and 7 + 1 = 8.
    if (std::abs(enclosedVolume(results[kUnion]) + common - volumeA - enclosedVolume(b)) > tolerance ||
        std::abs(enclosedVolume(results[kSubtraction]) + common - volumeA) > tolerance)
        return kWrongVolume;
    for (const BoolOperType kind : {kUnion, kSubtraction, kIntersection}) {
        if (!isSound(results[kind])) return kInvalid;
        for (int k = 0; k < 20; ++k) {
            const Point3d point = random.point(-1.5, 6.5);
            const int expected = insideOperands(a, b, kind, point, random);
            // A negative expectation skips the point. A point the result places on its boundary
            // counts as not inside.
            if (expected >= 0 && (results[kind].contains(point) == kPointInside) != bool(expected))
                return kWrongContainment;
        }
    }
    if (!survivesRoundTrip(results[type])) return kLostInFile;
    // Reached only when every check has passed; the next step then combines this result with a new
    // shape.
    a = results[type];
    return kRight;
}

void runCampaign(int cases, bool onGrid) {
    std::map<std::string, int> counts;
    forEachSeed(cases, [&](Random& random) {
        Placement at{random, onGrid};
        // The first body is built outside codeThrownBy, so an error here is not turned into an
        // outcome. The later operands are built inside it, and their errors are reported as
        // thrown.
        Body solid = placed(at, constructedShape(at));
        Outcome outcome = kRight;
        const ErrorCode code = codeThrownBy([&] {
            for (int steps = random.integer(1, 3); steps > 0 && outcome == kRight; --steps) {
                const int draw = random.integer(0, 9);
                // Draws 0 to 3 give a union, 4 to 7 a subtraction, and 8 or 9 an intersection.
                const BoolOperType type = draw < 4 ? kUnion : draw < 8 ? kSubtraction : kIntersection;
                outcome = combine(solid, placed(at, constructedShape(at)), type, random);
            }
        });
        const char* names[] = {"right", "invalid", "wrong volume", "wrong containment", "lost in a file"};
        // The code is tested first because a throw leaves outcome at kRight.
        const std::string name = code == eOk ? names[outcome] : "threw " + std::to_string(code);
        // Outcomes are noted negated, such as -2 for a wrong volume, which keeps them apart from
        // positive error codes.
        noteOutcome(code == eOk ? -outcome : code);
        ++counts[name];
        // A failed EXPECT does not end the test, so the remaining seeds still run and the counts
        // are printed.
        EXPECT_EQ(name, "right");
    });
    std::cout << testing::PrintToString(counts) << '\n';
}

TEST(ConstructedBodyCampaign, FlushOnTheGrid) { runCampaign(300, true); }

TEST(ConstructedBodyCampaign, GeneralPosition) { runCampaign(200, false); }

}  // namespace
}  // namespace Trivolex

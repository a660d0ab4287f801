// Seeded campaigns. Each prints how many of its cases threw and how many gave a wrong answer.
#include "model/traversal.h"
#include "support/checks.h"
#include "support/grid_solids.h"
#include "support/result_hash.h"
#include "support/shapes.h"

#include <iostream>
#include <map>
#include <sstream>

namespace Trivolex {
namespace {

enum Outcome { kRight, kInvalid, kWrong };

/// What a campaign asks of its cases: none may be wrong nor invalid, and at most this share of them may throw.
struct Demand {
    double mostThrown;
};
/// Exact contact; near it, where a throw is honest but an invalid body is not, and throws are rare.
constexpr Demand kMustBeRight{0}, kMayRarelyThrow{0.02};

/// The groups that a case belongs to, such as the size of its nudge, for counts by group beside the totals. A case
/// names them before it runs its Booleans, so that one that throws is counted there too.
using Buckets = std::vector<std::string>;

void runCampaign(int cases, const std::function<Outcome(Random&, Buckets&)>& runCase, Demand demand) {
    std::map<std::string, int> counts;
    std::map<std::string, std::map<std::string, int>> countsByBucket;
    forEachSeed(cases, [&](Random& random) {
        Outcome outcome = kRight;
        Buckets buckets;
        const ErrorCode code = codeThrownBy([&] { outcome = runCase(random, buckets); });
        noteOutcome(code == eOk ? -outcome : code);
        const std::string names[] = {"right", "invalid", "wrong"};
        const std::string name = code == eOk ? names[outcome] : "threw " + std::to_string(code);
        ++counts[name];
        for (const std::string& bucket : buckets) ++countsByBucket[bucket][name];
        EXPECT_TRUE(name == "right" || (code != eOk && demand.mostThrown > 0)) << name;
    });
    std::cout << testing::PrintToString(counts) << '\n';
    for (const auto& [bucket, inBucket] : countsByBucket)
        std::cout << "  " << bucket << ": " << testing::PrintToString(inBucket) << '\n';
    int run = 0, thrown = 0;
    for (const auto& [name, count] : counts) {
        run += count;
        thrown += name.starts_with("threw") ? count : 0;
    }
    EXPECT_LE(thrown, demand.mostThrown * run) << "cases that threw";
}

void runCampaign(int cases, const std::function<Outcome(Random&)>& runCase, Demand demand = kMustBeRight) {
    runCampaign(
        cases, [&](Random& random, Buckets&) { return runCase(random); }, demand);
}

bool isSound(const Body& body, int level) { return structuralFault(body).empty() && body.isValid(level); }

Outcome judge(const GridSolid& solid) {
    if (std::abs(enclosedVolume(solid.body) - solid.cells.count()) > 1e-8) return kWrong;
    return isSound(solid.body, 1) ? kRight : kInvalid;
}

bool containsItsCells(const GridSolid& solid, const Transf3d& motion) {
    return std::ranges::all_of(Cells::all(), [&](IntPoint3d cell) {
        return solid.body.contains(motion * Cells::centreOf(cell)) ==
               (solid.cells.has(cell) ? kPointInside : kPointOutside);
    });
}

/// Every other case stays parallel to the axes.
Transf3d motionOrNone(Random& random) { return random.integer(0, 1) ? random.motion(3) : Transf3d::kIdentity; }

Outcome chainOfGridSolids(Random& random, const Transf3d& motion, int mostSteps, int mostOperationsInOperand) {
    GridSolid solid = randomGridBox(random, motion);
    for (int steps = random.integer(1, mostSteps); steps > 0; --steps) {
        const BoolOperType type = randomOperation(random);
        solid.combine(randomGridSolid(random, random.integer(0, mostOperationsInOperand), motion), type);
        if (const Outcome outcome = judge(solid)) return outcome;
    }
    return containsItsCells(solid, motion) ? kRight : kWrong;
}

TEST(BooleanCampaign, ChainsOfGridBoxes) {
    runCampaign(200, [](Random& random) { return chainOfGridSolids(random, Transf3d::kIdentity, 30, 0); });
}

TEST(BooleanCampaign, ChainsOfCompoundOperands) {
    runCampaign(100, [](Random& random) { return chainOfGridSolids(random, Transf3d::kIdentity, 6, 8); });
}

TEST(BooleanCampaign, ChainsUnderOneRotation) {
    runCampaign(200, [](Random& random) {
        const Transf3d motion = random.motion(3);
        return random.integer(0, 1) ? chainOfGridSolids(random, motion, 30, 0)
                                    : chainOfGridSolids(random, motion, 6, 8);
    });
}

// ---- By the volume identities

/// Runs the three operations on copies, and then puts the result of this one into `a`.
Outcome combineByIdentities(Body& a, const Body& b, BoolOperType type, int level) {
    const Body results[] = {a.copy() + b.copy(), a.copy() - b.copy(), a.copy() * b.copy()};
    for (const Body& result : results) noteResult(result);
    const double common = enclosedVolume(results[kIntersection]), volumeA = enclosedVolume(a);
    if (std::abs(enclosedVolume(results[kUnion]) + common - volumeA - enclosedVolume(b)) > gEpsAbs) return kWrong;
    if (std::abs(enclosedVolume(results[kSubtraction]) + common - volumeA) > gEpsAbs) return kWrong;
    if (!std::ranges::all_of(results, [&](const Body& body) { return isSound(body, level); })) return kInvalid;
    a = results[type];
    return kRight;
}

Point3d gridPoint(Random& random) {
    return IntPoint3d{random.integer(0, 4), random.integer(0, 4), random.integer(0, 4)};
}

Body gridTetrahedron(Random& random) {
    for (;;) {
        const Point3d p[] = {gridPoint(random), gridPoint(random), gridPoint(random), gridPoint(random)};
        if (tripleProduct(p[1] - p[0], p[2] - p[0], p[3] - p[0]) != 0) return Body::tetrahedron(p[0], p[1], p[2], p[3]);
    }
}

Body gridShape(Random& random) {
    const int kind = random.integer(0, 3);
    if (kind == 0) return gridTetrahedron(random);
    if (kind > 1) return randomGridBox(random).body;
    Vector3d axis = Vector3d::kNull;
    const int along = random.integer(0, 2);
    axis[along] = random.integer(1, 3);
    const Point3d base = gridPoint(random);
    return Body::cylinder(lineAlong(base, axis), random.integer(1, 2), 4);
}

Outcome chainOfShapes(Random& random, Body (*makeShape)(Random&), int mostSteps, int level) {
    const Transf3d motion = motionOrNone(random);
    Body solid = makeShape(random) * motion;
    for (int steps = random.integer(1, mostSteps); steps > 0; --steps) {
        const BoolOperType type = randomOperation(random);
        if (const Outcome outcome = combineByIdentities(solid, makeShape(random) * motion, type, level)) return outcome;
    }
    return kRight;
}

TEST(BooleanCampaign, GridTetrahedraAndPrisms) {
    runCampaign(150, [](Random& random) { return chainOfShapes(random, gridShape, 10, 1); });
}

/// Coaxial, tangent and crossing at equal radii, with facets that sometimes coincide.
Body roundGridShape(Random& random) {
    constexpr int kApprox[] = {5, 6, 8, 12, 16, 24};
    const int kind = random.integer(0, 3), approx = kApprox[random.integer(0, 5)], along = random.integer(0, 2);
    const double radius = random.integer(1, 2);
    Line3d axis = lineAlong(IntPoint3d{random.integer(1, 3), random.integer(1, 3), random.integer(1, 3)}, {0, 0, 0});
    axis.dir[along] = random.integer(1, 3);
    return kind == 0   ? randomGridBox(random).body
           : kind == 1 ? Body::sphere(axis.point, radius, approx)
           : kind == 2 ? Body::cylinder(axis, radius, approx)
                       : Body::cone(axis, radius, random.integer(0, 1), approx);
}

TEST(BooleanCampaign, RoundShapesOnTheGrid) {
    runCampaign(60, [](Random& random) { return chainOfShapes(random, roundGridShape, 3, 2); });
}

Body roundOrSquareShape(Random& random) {
    const int kind = random.integer(0, 3), approx = random.integer(4, 16);
    const double radius = random.between(0.5, 1.5);
    const Line3d axis = lineAlong({0, 0, -1}, {0, 0, random.between(1, 3)});
    Body body = kind == 0   ? boxBetween({-1, -1, -1}, random.point(0, 1.5))
                : kind == 1 ? Body::cylinder(axis, radius, approx)
                : kind == 2 ? Body::cone(axis, radius, random.integer(0, 2) * 0.3, approx)
                            : Body::sphere(Point3d::kNull, radius, approx);
    return body * random.motion(0.7);
}

TEST(BooleanCampaign, GeneralPosition) {
    runCampaign(150, [](Random& random) {
        Body a = roundOrSquareShape(random);
        return combineByIdentities(a, roundOrSquareShape(random), kUnion, 2);
    });
}

// ---- Just off exact contact

/// Between so many tolerances, evenly on a scale of logarithms.
double nudgeSize(Random& random, double least, double most) {
    return gEpsAbs * std::exp(random.between(std::log(least), std::log(most)));
}

/// The bucket of a nudge: from one power of ten tolerances to the next.
std::string decadeOf(double size) {
    const double low = std::pow(10, std::floor(std::log10(size / gEpsAbs)));
    std::ostringstream name;
    name << "nudge " << low << " to " << low * 10 << " gEpsAbs";
    return name.str();
}

/// A shift along an axis, a shift in any direction, or a turn, by between so many tolerances. No point of the grid
/// moves farther than `reach`.
Transf3d nudge(Random& random, double least, double most, double& reach) {
    const double size = nudgeSize(random, least, most);
    reach = size * 2 * kGridSize;
    const int kind = random.integer(0, 2), axis = random.integer(0, 2);
    Vector3d direction = Vector3d::kNull;
    direction[axis] = random.integer(0, 1) ? 1 : -1;
    if (kind > 0) direction = random.direction();
    if (kind < 2) return Transf3d::translation(direction * size);
    return Transf3d::rotation(lineAlong(gridPoint(random), direction), size / 2);
}

double surfaceArea(const Body& body) {
    double area = 0;
    for (const Face* face : facesOf(body)) area += face->area();
    return area;
}

/// A body that moves by at most `reach` sweeps at most its area times that, and the tolerance may let the boundaries
/// of both operands settle by as much again.
double allowance(const Body& a, const Body& b, double reach) {
    return (surfaceArea(a) + surfaceArea(b)) * (reach + 2 * gEpsAbs) + 1e-9;
}

Outcome judgeRoughly(const Body& body, double volume, double allowance) {
    noteResult(body);
    if (std::abs(enclosedVolume(body) - volume) > allowance) return kWrong;
    return body.isValid(1) ? kRight : kInvalid;
}

Outcome nudgedGridSolids(Random& random, double least, double most) {
    double reach = 0;
    const Transf3d motion = motionOrNone(random), nudged = motion * nudge(random, least, most, reach);
    GridSolid a = randomGridSolid(random, random.integer(0, 4), motion);
    const GridSolid b = randomGridSolid(random, random.integer(0, 4), nudged);
    const double slack = allowance(a.body, b.body, reach);
    a.combine(b, BoolOperType(random.integer(0, 2)));
    return judgeRoughly(a.body, a.cells.count(), slack);
}

TEST(NearContactCampaign, NoiseFarBelowTheToleranceDoesNoHarm) {
    runCampaign(500, [](Random& random) { return nudgedGridSolids(random, 1e-5, 0.1); });
}

TEST(NearContactCampaign, GridBoxes) {
    runCampaign(
        2000, [](Random& random) { return nudgedGridSolids(random, 0.1, 100); }, kMayRarelyThrow);
}

/// Two grid shapes, one of them nudged, combined and judged against the unnudged result.
Outcome slantedFaces(Random& random) {
    const Body a = gridShape(random), b = gridShape(random);
    const auto type = BoolOperType(random.integer(0, 2));
    // A failure must give both operands back as they were.
    const auto resultWith = [&](const Transf3d& motion) {
        Body first = a.copy(), moved = b.copy() * motion;
        const auto measures = [&] {
            return std::vector{enclosedVolume(first), enclosedVolume(moved), double(first.edgeCount()),
                               double(moved.edgeCount()), double(first.vertexCount() + moved.vertexCount())};
        };
        const std::vector<double> before = measures();
        try {
            return first.boolOper(moved, type, true, nullptr, true);
        } catch (ErrorCode) {
            EXPECT_EQ(measures(), before);
            EXPECT_TRUE(isSound(first, 1) && isSound(moved, 1));
            throw;
        }
    };
    double reach = 0;
    const Transf3d motion = nudge(random, 0.1, 100, reach);
    return judgeRoughly(resultWith(motion), enclosedVolume(resultWith(Transf3d::kIdentity)), allowance(a, b, reach));
}

TEST(NearContactCampaign, SlantedFaces) { runCampaign(2000, slantedFaces, kMayRarelyThrow); }

// Three shapes that the grid does not make, each nudged off exact contact. Their volumes have closed forms in the
// nudged position, so that a right result lies within what the tolerance lets the boundaries settle by.

using Polygon2d = std::vector<Point2d>;

double areaOf(const Polygon2d& polygon) {
    double twice = 0;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        twice += polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
    return twice / 2;
}

/// The part of a polygon inside a convex one that runs counter-clockwise, cut off along each side in turn.
Polygon2d clipped(Polygon2d polygon, const Polygon2d& convex) {
    for (std::size_t i = 0, j = convex.size() - 1; i < convex.size() && !polygon.empty(); j = i++) {
        const Point2d a = convex[j], b = convex[i];
        const auto height = [&](Point2d p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        Polygon2d kept;
        for (std::size_t k = 0, m = polygon.size() - 1; k < polygon.size(); m = k++) {
            const Point2d p = polygon[m], q = polygon[k];
            const double hp = height(p), hq = height(q);
            if ((hp < 0) != (hq < 0)) {
                const double t = hp / (hp - hq);
                kept.emplace_back(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
            }
            if (hq >= 0) kept.push_back(q);
        }
        polygon = std::move(kept);
    }
    return polygon;
}

double overlapOf(double low1, double high1, double low2, double high2) {
    return std::max(0.0, std::min(high1, high2) - std::max(low1, low2));
}

/// The part of a body behind a plane, face by face: each face cut off at the plane, with an apex on the plane so that
/// the cut itself adds nothing. Shares nothing with the Boolean engine.
double volumeBehind(const Body& body, const Plane& plane) {
    const Point3d apex = plane.project(body.vertexList()->point());
    double sum = 0;
    for (const Face* face : facesOf(body)) {
        const std::vector<Point3d> corners = cornersOf(face);
        std::vector<Point3d> kept;
        for (std::size_t k = 0, m = corners.size() - 1; k < corners.size(); m = k++) {
            const double hp = plane.dist(corners[m]), hq = plane.dist(corners[k]);
            if ((hp > 0) != (hq > 0)) kept.push_back(corners[m] + (corners[k] - corners[m]) * (hp / (hp - hq)));
            if (hq <= 0) kept.push_back(corners[k]);
        }
        for (std::size_t k = 2; k < kept.size(); ++k)
            sum += tripleProduct(kept[0] - apex, kept[k - 1] - apex, kept[k] - apex);
    }
    return sum / 6;
}

/// One of the three operations, either way round, judged against the volumes of the operands and of their common part.
Outcome combineNudged(Random& random, Body& a, Body& b, double volumeA, double volumeB, double common,
                      Buckets& buckets) {
    const auto type = BoolOperType(random.integer(0, 2));
    const bool swapped = random.integer(0, 1);
    if (swapped) {
        std::swap(a, b);
        std::swap(volumeA, volumeB);
    }
    const char* const names[] = {"union", "subtraction", "intersection"};
    buckets.push_back(names[type]);
    const double volume = type == kUnion         ? volumeA + volumeB - common
                          : type == kSubtraction ? volumeA - common
                                                 : common;
    const double slack = allowance(a, b, 0);
    return judgeRoughly(a.boolOper(b, type, true, nullptr, false), volume, slack);
}

/// Two cylinders of equal radius on one axis, one turned about it so that its corners move by the nudge. Their ends are
/// flush or apart.
Outcome twistedCylinders(Random& random, Buckets& buckets) {
    const double size = nudgeSize(random, 0.1, 100);
    buckets.push_back(decadeOf(size));
    constexpr int kApprox[] = {6, 8, 12, 16, 24, 32};
    const int approx = kApprox[random.integer(0, 5)];
    const double radius = random.between(0.5, 5);
    const double length = random.between(1, 4);
    const bool flushStart = random.integer(0, 1);
    const double start = flushStart ? 0 : random.between(-0.5, 0.4) * length;
    const bool flushEnd = random.integer(0, 1);
    const double end = flushEnd ? length : random.between(0.6, 1.5) * length;
    const double turn = (random.integer(0, 1) ? 1 : -1) * size / radius;
    const Transf3d motion = motionOrNone(random);

    Body a = Body::cylinder(lineAlong({0, 0, 0}, {0, 0, length}), radius, approx);
    Body b = Body::cylinder(lineAlong({0, 0, start}, {0, 0, end - start}), radius, approx);
    b.rotate(lineAlong({0, 0, 0}, {0, 0, 1}), turn);
    a *= motion;
    b *= motion;
    // The cylinders' corners lie on the circle. Which way the turn goes does not matter: the polygon is its own mirror
    // image.
    Polygon2d section, turned;
    for (int k = 0; k < approx; ++k) {
        section.emplace_back(radius * std::cos(kTwoPi * k / approx), radius * std::sin(kTwoPi * k / approx));
        turned.emplace_back(radius * std::cos(kTwoPi * k / approx + turn),
                            radius * std::sin(kTwoPi * k / approx + turn));
    }
    const double area = areaOf(section);
    return combineNudged(random, a, b, area * length, area * (end - start),
                         areaOf(clipped(section, turned)) * overlapOf(0, length, start, end), buckets);
}

/// A faceted ball on its pole or on one of its facets, on top of a slab, sunk into it or lifted off it by the nudge.
Outcome ballOnSlab(Random& random, Buckets& buckets) {
    const double size = nudgeSize(random, 0.1, 100);
    buckets.push_back(decadeOf(size));
    const bool sunk = random.integer(0, 1);
    buckets.push_back(sunk ? "sunk" : "lifted");
    constexpr int kApprox[] = {6, 8, 12, 16, 24};
    const int approx = kApprox[random.integer(0, 4)];
    const double radius = random.between(0.2, 2);
    Body ball = Body::sphere(Point3d::kNull, radius, approx);
    if (random.integer(0, 1)) {
        const std::vector<Face*> faces = snapshot(facesOf(ball));
        const Vector3d down(0, 0, -1),
            normal = faces[random.integer(0, static_cast<int>(faces.size()) - 1)]->plane().normal;
        if (const Vector3d axis = normal * down; !axis.isNull())
            ball.rotate(lineAlong(Point3d::kNull, axis), std::acos(std::clamp(normal % down, -1.0, 1.0)));
    }
    double lowest = kMaxReal;
    for (const Vertex* vertex : verticesOf(ball)) lowest = std::min(lowest, vertex->point().z);
    ball.translate({0, 0, (sunk ? -size : size) - lowest});
    const double margin = random.between(0.05, 1);
    const double depth = random.between(0.05, 0.5);
    Body slab = boxBetween({-radius - margin, -radius - margin, -depth}, {radius + margin, radius + margin, 0});

    const double volumeBall = enclosedVolume(ball), common = volumeBehind(ball, Plane({0, 0, 1}, 0));
    const double volumeSlab = sqr(2 * (radius + margin)) * depth;
    const Transf3d motion = motionOrNone(random);
    ball *= motion;
    slab *= motion;
    return combineNudged(random, ball, slab, volumeBall, volumeSlab, common, buckets);
}

/// Two boxes side by side, the second moved off the first's face by the nudge along a direction that slants to it,
/// the two of them under any rotation.
Outcome boxesSideBySide(Random& random, Buckets& buckets) {
    const double size = nudgeSize(random, 0.1, 100);
    buckets.push_back(decadeOf(size));
    const Point3d highA{double(random.integer(1, 3)), double(random.integer(1, 3)), double(random.integer(1, 3))};
    const Point3d lowB{highA.x, double(random.integer(-1, 2)), double(random.integer(-1, 2))};
    const Point3d highB =
        lowB + Vector3d{double(random.integer(1, 3)), double(random.integer(1, 3)), double(random.integer(1, 3))};
    const Vector3d shift = random.direction() * size;
    const Transf3d motion = random.motion(3);

    Body a = boxBetween(Point3d::kNull, highA) * motion, b = boxBetween(lowB, highB).translate(shift) * motion;
    double common = 1;
    for (int axis = 0; axis < 3; ++axis)
        common *= overlapOf(0, highA[axis], lowB[axis] + shift[axis], highB[axis] + shift[axis]);
    const Vector3d sizeB = highB - lowB;
    return combineNudged(random, a, b, highA.x * highA.y * highA.z, sizeB.x * sizeB.y * sizeB.z, common, buckets);
}

TEST(NearContactCampaign, TwistedCoaxialCylinders) { runCampaign(1000, twistedCylinders, kMayRarelyThrow); }

TEST(NearContactCampaign, BallOnASlab) { runCampaign(1000, ballOnSlab, kMayRarelyThrow); }

TEST(NearContactCampaign, BoxesSideBySide) { runCampaign(1000, boxesSideBySide, kMayRarelyThrow); }

// ---- Imported coordinates

/// Where a plan lies and how its coordinates were rounded, as exchange files and typed dimensions give them: the
/// origin of the plan, its turn about the vertical, and the decimal step of every coordinate in metres.
struct Site {
    Point3d origin;
    double angle;
    double perMetre;  // a power of ten, so that a rounded number is the one nearest to its decimal

    double rounded(double value) const { return std::round(value * perMetre) / perMetre; }
    /// The world point of a point in the plan's own axes: x along the host, y across it, z up.
    Point3d place(const Point3d& local) const {
        const double c = std::cos(angle), s = std::sin(angle);
        return {rounded(origin.x + c * local.x - s * local.y), rounded(origin.y + s * local.x + c * local.y),
                rounded(origin.z + local.z)};
    }
};

/// An upright prism on a rectangle of the plan, as the rounded corners of its base and the height of its top.
struct Prism {
    std::vector<Point3d> base;  // counter-clockwise seen from above
    double top;

    Prism(const Site& site, const Point3d& low, const Point3d& high)
        : base{site.place(low), site.place({high.x, low.y, low.z}), site.place({high.x, high.y, low.z}),
               site.place({low.x, high.y, low.z})},
          top(site.place(high).z) {}

    Body body() const { return Body::extrusion(base.data(), nullptr, 4, Vector3d::kNull, {0, 0, top - base[0].z}); }
    /// Taken from a point near it, which at survey coordinates keeps every digit.
    Polygon2d plan(const Point3d& from) const {
        Polygon2d plan;
        for (const Point3d& corner : base) plan.emplace_back(corner.x - from.x, corner.y - from.y);
        return plan;
    }
};

/// From the corners alone: the overlap of the plans times that of the heights.
double commonVolume(const Prism& a, const Prism& b, const Point3d& from) {
    const double height = overlapOf(a.base[0].z - from.z, a.top - from.z, b.base[0].z - from.z, b.top - from.z);
    return height > 0 ? areaOf(clipped(a.plan(from), b.plan(from))) * height : 0;
}

/// Where an opening ends at one side of the host: on the host's face, beyond it, or short of it as the back of a niche.
enum OpeningEnd { kFlush, kBeyond, kShort };

/// The span of an opening across a host of this size, ending at both sides as given.
std::pair<double, double> spanAcross(Random& random, double size, OpeningEnd lowEnd, OpeningEnd highEnd) {
    const double beyondLow = random.between(0.005, 0.1);
    const double beyondHigh = random.between(0.005, 0.1);
    const double low = lowEnd == kFlush ? 0 : lowEnd == kBeyond ? -beyondLow : size * random.between(0.1, 0.45);
    const double high = highEnd == kFlush    ? size
                        : highEnd == kBeyond ? size + beyondHigh
                                             : size * random.between(0.55, 0.9);
    return {low, high};
}

/// A wall, whose thickness lies across the plan, or a slab, whose thickness is upright, with openings cut across the
/// thickness at separate places along its length: flush with both faces, beyond them, or niches. The other side of an
/// opening lies inside the host, or on or beyond one of its faces, as a door, a notch at the top or at the edge of a
/// slab. The openings never meet, so each cut takes what the opening has in common with the uncut host. That volume
/// comes from the rounded corners themselves, so a right result may differ from it only by what the tolerance lets the
/// boundaries settle by.
Outcome cutOpenings(Random& random, Buckets& buckets) {
    constexpr double kPerMetre[] = {1e6, 1e5, 1e4, 1e3};
    const char* const kRoundings[] = {"rounded to 1e-6", "rounded to 1e-5", "rounded to 1e-4", "rounded to 1e-3"};
    const int rounding = random.integer(0, 3);
    const bool survey = random.integer(0, 1), isWall = random.integer(0, 1);
    buckets = {kRoundings[rounding], survey ? "at survey coordinates" : "at the origin", isWall ? "walls" : "slabs"};
    const Site site{survey ? Point3d(5e5, 6e6, 100) : Point3d::kNull, random.between(0, kTwoPi), kPerMetre[rounding]};

    // The host runs along x; `thick` is the axis of its thickness, `other` the one left.
    const int thick = isWall ? 1 : 2, other = 3 - thick;
    Point3d size = Point3d::kNull;
    size[thick] = isWall ? random.between(0.1, 0.5) : random.between(0.15, 0.4);
    size[other] = isWall ? random.between(2.4, 3.5) : random.between(2, 6);
    std::vector<std::pair<double, double>> spans;
    double along = random.between(0.1, 0.8);
    for (int openings = isWall ? 10 : 5; openings > 0; --openings) {
        const double width = random.between(0.3, 1.2);
        spans.emplace_back(along, along + width);
        along += width + random.between(0.1, 0.8);
    }
    size.x = along;
    const Prism host(site, Point3d::kNull, size);
    const Point3d from = site.place(Point3d::kNull);

    Body body = host.body();
    for (const auto& [start, end] : spans) {
        Point3d low(start, 0, 0), high(end, 0, 0);
        const auto lowEnd = OpeningEnd(random.integer(0, 2));
        const auto highEnd = OpeningEnd(random.integer(0, lowEnd == kShort ? 1 : 2));
        std::tie(low[thick], high[thick]) = spanAcross(random, size[thick], lowEnd, highEnd);
        const int side = random.integer(0, 4);  // inside, or flush or beyond at the low face, or at the high one
        std::tie(low[other], high[other]) =
            spanAcross(random, size[other], side == 0 || side > 2 ? kShort : OpeningEnd(side - 1),
                       side < 3 ? kShort : OpeningEnd(side - 3));
        const Prism opening(site, low, high);
        const double before = enclosedVolume(body), removed = commonVolume(host, opening, from);
        const Body cutter = opening.body();
        const double slack = allowance(body, cutter, 0);
        body -= cutter;
        if (const Outcome outcome = judgeRoughly(body, before - removed, slack)) return outcome;
    }
    return kRight;
}

TEST(ImportedCoordinatesCampaign, OpeningsInWallsAndSlabs) { runCampaign(200, cutOpenings, kMayRarelyThrow); }

namespace {

/// Each seed of the campaign comes out right.
void expectRight(const std::function<Outcome(Random&)>& runCase, std::initializer_list<int> seeds) {
    for (const int seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        std::srand(seed);
        Outcome outcome = kWrong;
        EXPECT_THROWS_CODE(eOk, outcome = runCase(random));
        EXPECT_EQ(outcome, kRight);
    }
}

/// No seed of the campaign hands out a wrong or invalid body; each may throw.
void expectNoneHandedOut(const std::function<Outcome(Random&)>& runCase, std::initializer_list<int> seeds) {
    for (const int seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        std::srand(seed);
        Outcome outcome = kRight;
        codeThrownBy([&] { outcome = runCase(random); });
        EXPECT_EQ(outcome, kRight);
    }
}

/// One case of the grid boxes nudged off contact.
Outcome nudgedGridBoxes(Random& random) { return nudgedGridSolids(random, 0.1, 100); }

/// A campaign's case that names its buckets, run without them.
std::function<Outcome(Random&)> withoutBuckets(Outcome (*runCase)(Random&, Buckets&)) {
    return [runCase](Random& random) {
        Buckets buckets;
        return runCase(random, buckets);
    };
}

}  // namespace

// Cases that the check of the result once passed although they came out invalid: a cut that split the side of a face
// set aside, or a bridge that split an edge far from the cut, left a face warped or crossing itself; two vertices came
// within the tolerance of each other without meeting; a triangle that the clean-up cut off far from the cut lay back to
// back with its neighbour; a face merged with a coplanar one far from the cut took a plane that no longer let the faces
// about an edge of four, at the far end of the merged face, be ordered round it; a retry left a triangle lying on its
// neighbour at an angle just beyond what the validity check tells folded faces by, and the next cut, far from it,
// tilted the neighbour's plane into the fold. Each may throw, but never be handed out.
TEST(NearContactCampaign, ChangesAwayFromTheCutAreChecked) {
    expectNoneHandedOut(withoutBuckets(cutOpenings), {25340, 35600, 38140, 52778, 66473, 71706, 97324, 136970});
    expectNoneHandedOut(slantedFaces, {35659, 51503});
}

// A box resting against the side of another, turned by a few tolerances over its length, whose common part is nothing:
// a stretch of the line along their top edges, drawn a few tolerances beyond the outline of the lower box's top face,
// came into that face as a slit, and that slit alone told the side of the resting box's face against it, wrongly. The
// whole box came out as the common part.
TEST(NearContactCampaign, SlitsInAFaceOfTheOtherOperandAreCheckedByPoints) {
    expectNoneHandedOut(nudgedGridBoxes, {107535});
}

// Two faces at a sine near 1e-6 where one of them touches the other's plane along a run of sides that lies across
// their line: the order of the run's ends along the line took the parity out of range.
TEST(NearContactCampaign, TouchingRunsAcrossTheLineOfFlatFaces) {
    expectRight(nudgedGridBoxes, {562, 2847, 3480, 3886, 4159});
    expectRight(withoutBuckets(cutOpenings), {744, 1657, 2402});
    expectRight(slantedFaces, {11928});
}

// Two faces at a sine near 1e-6 whose points on their line lie across the band within the tolerance of both planes:
// ordered by a coordinate rather than by their distance along the line, they took the parity out of range. In the
// second row sides of the faces lie on the line, and run on along it in either order.
TEST(NearContactCampaign, PointsOfFlatFacesInOrderAlongTheirLine) {
    expectRight(nudgedGridBoxes, {303, 7300, 7342});
    expectRight(nudgedGridBoxes, {10531, 19913, 21410});
    expectRight(slantedFaces, {53757});
    expectRight(withoutBuckets(cutOpenings), {2179, 27627, 3215, 10279});
}

// Faces that meet steeply, with corners of the two a tolerance or two apart near their line: the coordinate by which
// the points were ordered, which differs as much by the corners' heights off the planes as by their distance along the
// line, put them in another order than that distance, and the parity went out of range.
TEST(NearContactCampaign, PointsOfSteepFacesInOrderAlongTheirLine) { expectRight(slantedFaces, {1004, 18597, 36997}); }

// Two faces at a sine near 1e-6, each warped by up to the tolerance, one of them within two tolerances of the other's
// plane: their loops crossed each other's plane where the warp of their corners put them, not along one line, and the
// parity went out of range in either order. Taken as flush, they leave the outline of their overlap to their
// neighbours. In the second row a piece against them took their edges for a sign that it lay on the other face, while
// a neighbour or a steep face said otherwise (1016): those edges tell nothing.
TEST(NearContactCampaign, NearlyFlushFacesWhoseLineCannotBeFollowed) {
    expectRight(nudgedGridBoxes, {1390, 3271, 12133});
    expectRight(withoutBuckets(cutOpenings), {7183, 9384, 11773});
    expectRight(slantedFaces, {24388});
    expectRight(nudgedGridBoxes, {20845, 55618});
    expectRight(withoutBuckets(cutOpenings), {11463, 6146, 21838});
}

// The same, where a side of a face lies on the line between two of its points that lie across the band from each
// other: taken at the end from which the coordinate grows, along the line it ran back from its point, and the order
// along the line was refused.
TEST(NearContactCampaign, SidesOnTheLineOfFlatFacesRunOnFromTheirOtherEnd) {
    expectRight(nudgedGridBoxes, {2387, 4996, 8189, 15601, 17329});
    expectRight(withoutBuckets(cutOpenings), {4194, 4534, 18436});
    expectRight(slantedFaces, {40710, 60070});
}

// Walls that once threw: a cut had split an edge within the tolerance of its end, so that the next made the two corners
// one and the edge shrank to a point; a face's new pair came into one ring with its own old edge between the same two
// corners, or with another new pair of its own there; a new edge along an old one closed a fin that nothing could give
// a side, or one of no area beside an edge that was on the intersection already. Each must now come out right.
TEST(ImportedCoordinatesCampaign, CornersWithinTheToleranceOfEachOther) {
    expectRight(withoutBuckets(cutOpenings), {3535, 4888, 566, 853, 3438, 3514, 519, 623, 307, 2377});
}

// A new edge along an old edge of its face that no pair had yet put on the intersection closed a fin of two edges on
// it: the loop of two reached the assembly (1326), or nothing could give the fin a side (1016).
TEST(NearContactCampaign, FinsOnOldEdgesOffTheIntersection) {
    expectRight(nudgedGridBoxes, {13154, 13867});
    expectRight(withoutBuckets(cutOpenings), {3216, 18044, 3451, 3900});
}

// A new edge along an old edge of its face closed a fin of two edges on it, where the face across the old edge meets
// the other operand flat. Kept apart from the merge of doubled edges, the fin passed the side that its intersection
// edge told across the old edge, to a piece lying on the other operand that its own sides told otherwise (1016). The
// old edge takes the new one's place there too.
TEST(NearContactCampaign, OldEdgesBesideFlatFacesStandForNewOnes) {
    expectRight(nudgedGridBoxes, {118, 249, 872, 1525});
    expectRight(slantedFaces, {4209, 24292});
    expectRight(withoutBuckets(cutOpenings), {19681, 20040});
}

// A fin of a new edge along an old one that once stayed unmerged, because the face across the old edge lies flush
// against the other operand and takes its side through it, was kept and reached the assembly as a loop of two (1326).
TEST(NearContactCampaign, KeptFinsGoOnceTheSidesAreKnown) {
    expectRight(nudgedGridBoxes, {471, 590, 780});
    expectRight(slantedFaces, {1023, 1974});
    expectRight(withoutBuckets(cutOpenings), {8474, 11924});
}

// Two cuts that came out along the same stretch of a face, from two faces of the other operand that meet at an edge
// within the tolerance of the face, closed a fin of two new edges between them. Kept, it reached the assembly as a loop
// of two (1326); like a fin on an old edge, it goes once the sides are known.
TEST(NearContactCampaign, KeptFinsOfTwoNewEdgesGo) {
    expectRight(nudgedGridBoxes, {967, 3503, 4623});
    expectRight(slantedFaces, {792, 12316, 17869, 20371});
}

// Two faces that meet flat, a wall's face and an opening's, kept each a piece of the strip between their line and an
// outline within the tolerance of both planes: the one piece lay on the other face's corners, back to back with it,
// and the four faces at the line, their planes fitted to different corners, could not be ordered about it (1040).
TEST(NearContactCampaign, FacesLyingBackToBackOnOthersGo) {
    expectRight(withoutBuckets(cutOpenings), {192, 2464, 12589, 15333});
    expectRight(nudgedGridBoxes, {555, 1154});
    expectRight(slantedFaces, {5417});
}

// The same, where both pieces had the same corners, four or more, and lay back to back: they were folded onto each
// other across a side, or once the faces at the line were ordered about it (1040).
TEST(NearContactCampaign, FacesBackToBackOnTheSameCornersGo) {
    expectRight(withoutBuckets(cutOpenings), {411, 4332, 13362});
    expectRight(nudgedGridBoxes, {4843, 5171, 9673});
}

// Pieces lying back to back on a face beside them that the first drop did not find, as a triangle that cutting a warped
// face along its diagonal left on three corners of its neighbour: the faces at their common side could not be ordered
// about it, or were folded onto each other (1040). Once the later mends are done, such faces are sought again.
TEST(NearContactCampaign, FacesLeftLyingOnOthersByTheLaterMendsGo) {
    expectRight(withoutBuckets(cutOpenings), {16364, 38570});
    expectRight(nudgedGridBoxes, {3532, 26051, 79579});
    expectRight(slantedFaces, {84824});
}

// Pieces of two faces that meet flat, both kept, on the same corners and back to back, whose sides lay in rings apart
// from the sides that ran back along them: the faces across the pair were kept apart by it, and at a side four faces
// could not be ordered about it, or two were folded onto each other (1040).
TEST(NearContactCampaign, FacesOnTheSameCornersGoThoughTheirSidesLieInRingsApart) {
    expectRight(nudgedGridBoxes, {13871, 44690});
    expectRight(slantedFaces, {30120, 88409});
}

// Faces that the check found warped by a tolerance or a little more (1040): cut along the flattest diagonals, even
// those that leave a sliver beside a side, they pass.
TEST(NearContactCampaign, WarpedFacesAreCutThoughSliversRemain) {
    expectRight(withoutBuckets(cutOpenings), {10325, 24595});
    expectRight(nudgedGridBoxes, {1252, 6136, 6965});
    expectRight(slantedFaces, {7565});
}

// Faces of a wall whose corners, rounded to 1e-5 or so, lay within the tolerance of its plane on both sides of it: a
// plane fitted to them tilted, and left some just beyond it (1040). No diagonal made both halves flatter, but parts cut
// off that hold the corners of one side are flat.
TEST(NearContactCampaign, FlatPartsAreCutOffFacesWarpedAcrossTheirPlane) {
    expectRight(withoutBuckets(cutOpenings), {2427, 9504, 65886, 79181});
    expectRight(nudgedGridBoxes, {6735, 12392, 14468});
}

// Boxes that meet at a corner but lie a tolerance or two apart there: the loop of a face that both make came back past
// a corner it had left, within that distance of it, and crossed itself (1040). Cut between the two corners, it leaves
// a short side that is welded.
TEST(NearContactCampaign, LoopsComingBackPastACornerAreCutThere) {
    expectRight(nudgedGridBoxes, {1278, 8147, 57781});
    expectRight(withoutBuckets(boxesSideBySide), {39377, 96124});
}

// Slanted faces where a corner of one operand lay two to three tolerances from a corner of the other: a loop ran out to
// it and straight back, and the check found the face crossing itself there (1040). The clean-up keeps such a fold
// where only the two faces across it meet at its far corner, since closing it would leave them meeting on both sides
// of that corner; welded onto the fold's start, the corner goes, and nothing else moves.
TEST(NearContactCampaign, FoldsToACornerOfNoOtherFaceAreClosed) { expectRight(slantedFaces, {49503, 69254, 83418}); }

// Boxes side by side, or on the grid, whose faces there lay a tolerance or so apart: the loop of a face that both made
// ran along the edge of one of them and later back along the other's, past both ends of the first without a corner, a
// slit of no width between two parts of the face, and the check found it crossing itself (1040). Parted there into two
// faces, it leaves the faces across the slit as neighbours, and no point moves.
TEST(NearContactCampaign, SlitsBetweenPartsOfAFaceAreOpened) {
    expectRight(withoutBuckets(boxesSideBySide), {21048, 56595, 61461, 102333});
    expectRight(nudgedGridBoxes, {14208, 14522});
}

// Cases where a sliver of a face, bounded by intersection edges within the tolerance of each other, lay on faces of the
// other operand that it meets flat, and also along the steep faces that draw their outline; no neighbour reached it.
TEST(NearContactCampaign, SliversOnFlushFacesAreDecided) {
    expectRight(nudgedGridBoxes, {1693, 7021, 16567});
    expectRight(slantedFaces, {1406, 7496});
    expectRight(withoutBuckets(cutOpenings), {14952, 38849});
}

// Pieces that lie on a face of the other operand tilted against them by a sine near 1e-6. Bounded by intersection
// edges alone, with corners a tolerance or two off that face's plane, no neighbour reached them and their marks told
// nothing; or long sides along faces flush with them said on, while the steep faces that draw the outline of the flush
// face said inside or outside, and a fin of two sides on an old edge beside them had nothing of its own to tell.
TEST(NearContactCampaign, PiecesOnTiltedFacesAreDecided) {
    expectRight(withoutBuckets(cutOpenings), {30462, 40834, 62955, 79399});
    expectRight(nudgedGridBoxes, {7937, 8717, 9349});
    expectRight(slantedFaces, {9960, 47673});
}

// Faces that meet flat, where the parity along their line put a corner of the other operand on the inside of one of
// them, though it lay a few tolerances beyond that face's boundary: the bridge from it hit nothing.
TEST(NearContactCampaign, CornersBeyondAFlatFaceAreNoPartOfIt) {
    expectRight(nudgedGridBoxes, {513, 788, 1636, 4149});
    expectRight(slantedFaces, {382, 1290});
}

// Faces that meet flat, whose line ran from a corner on one face's side to a corner of the other face far beyond that
// side, across the band within the tolerance of both planes: the stretch left the first face there, and as a new edge
// of that face it pointed into no corner of it (1325).
TEST(NearContactCampaign, StretchesOfFlatFacesThatLeaveAFaceMakeNoEdge) {
    expectRight(nudgedGridBoxes, {2492, 3167, 3993, 5205});
    expectRight(withoutBuckets(cutOpenings), {18194, 24469});
    expectRight(slantedFaces, {2009});
}

// Corners of the two operands a few tolerances apart, and bridges drawn along a new edge to the corner it ends at: a
// new edge there had gone into the vertex's only corner of its face although it pointed out of it, and the next found
// the two nearest half-edges either side of it bounding different corners (1325).
TEST(NearContactCampaign, NewEdgesAtCornersThatOverlap) {
    expectRight(nudgedGridBoxes, {109, 5693, 6368, 6414});
    expectRight(withoutBuckets(cutOpenings), {3465, 4660});
}

// A cut between faces that meet flat at a sine near 1e-6 ends where a side of the other operand's face crosses this
// face's plane, on the cut of the face beyond that side, but a fraction of a tolerance beside it. Left without a vertex
// there, it ended inside a piece as a slit, and the piece stretched across the other cut, inside on one side of it and
// outside on the other.
TEST(NearContactCampaign, CutsEndingOnAnotherCutJoinIt) {
    expectRight(nudgedGridBoxes, {735, 1047, 1672});
    expectRight(withoutBuckets(cutOpenings), {949, 1599});
    expectRight(slantedFaces, {41255, 55104});
}

// Boxes 1 to 2 tolerances apart, where a cut leaves a face a side that short, which then crosses itself: the far end of
// the side lies just beyond the tolerance of a face at its start, and the weld tilts that face.
TEST(NearContactCampaign, ShortSidesJustBeyondANeighbourAreWelded) {
    expectRight(withoutBuckets(boxesSideBySide), {446, 508, 2191, 10853});
}

// A ball sunk into a slab by less than the tolerance can have in common with it a few faces about its lowest corner,
// which enclose less than the smallest solid: the common part is nothing, as where the two touch exactly. So it is
// where the clean-up left among them a triangle of about a square tolerance that lies folded back onto its
// neighbour.
TEST(NearContactCampaign, CommonPartOfBodiesThatTouchWithinTheToleranceIsNothing) {
    expectRight(withoutBuckets(ballOnSlab), {2183, 2238, 3753});
    expectRight(withoutBuckets(ballOnSlab), {386, 1478, 4324});
}

// A triangle whose sides are a tolerance or two long, left among faces that enclose more than nothing, lay folded back
// onto a neighbour, as a plane fitted to corners so close may.
TEST(NearContactCampaign, TinyTrianglesFoldedOntoANeighbourAreWelded) {
    expectRight(withoutBuckets(boxesSideBySide), {7326, 56152});
    expectRight(slantedFaces, {8736, 20805});
}

// A ball sunk into a slab by less than the tolerance, where a tiny triangle comes to lie in a notch of another face,
// whose loop runs back round its corners: the two enclose nothing.
TEST(NearContactCampaign, TriangleInANotchOfAnotherFaceGoes) {
    expectRight(withoutBuckets(ballOnSlab), {1202, 2993, 5360});
}

// A ball sunk into a slab by a tolerance or less, where the slab's top kept a hole a tolerance or two across about the
// ball's lowest corner, filled by a triangle on the hole's three corners: the hole's sides came within the tolerance of
// each other (1040). The triangle faces the same way as the top, which then covers it.
TEST(NearContactCampaign, TrianglesFillingAHoleJoinTheFaceAroundThem) {
    expectRight(withoutBuckets(ballOnSlab), {2209, 3696, 12961});
}

// A hole that shrank to a slit within the tolerance, as where a ball sunk into a slab by less than that meets it along
// its lowest edge, or a bridge to a hole that shrank to one corner, left a fold of no width in the loop of its face
// that came within the tolerance of the rest of the loop: the face crossed itself.
TEST(NearContactCampaign, FoldsOfNoWidthGo) {
    expectRight(withoutBuckets(ballOnSlab), {6359, 11024, 15479});
    expectRight(nudgedGridBoxes, {2776, 16954});
}

// Twisted cylinders whose ends are flush, where corners of the two lie a few tolerances apart, each a little off the
// other's sides: the end face that the two make crossed itself, two of its sides that meet neither each other nor a
// common side coming within the tolerance of each other, and none of the sides between them short enough to weld.
TEST(NearContactCampaign, FacesWhoseSidesComeWithinTheToleranceAreCutBetweenThem) {
    expectRight(withoutBuckets(twistedCylinders), {14, 7400, 10635, 13903});
}

// Boxes a tolerance or two apart, where a corner that the operands split in two leaves a side that short between two
// sides that come within the tolerance of each other: only a diagonal that leaves a thin triangle parts them.
TEST(NearContactCampaign, SidesBesideACornerSplitInTwoArePartedByAThinTriangle) {
    expectRight(withoutBuckets(boxesSideBySide), {24425, 26915, 28215, 30474});
}

// Cases where a corner of both faces lay just beyond the tolerance of one of their planes, as where that face is a
// little warped: the other loop passed the plane inside a side from that corner, or dipped through it and back beside
// the corner, a little over the tolerance from the point where the face with the corner came onto the line, and the two
// never met.
TEST(NearContactCampaign, LoopsCrossAtCornersOfBothFaces) {
    expectRight(withoutBuckets(cutOpenings), {1738, 3451, 9173, 10121, 11774, 17142, 18044, 3331, 9288, 14536});
    expectRight(nudgedGridBoxes, {2118});
    expectRight(slantedFaces, {8206, 11263, 15469});
}

// Faces whose planes meet at a shallow angle or flat, where an edge of one lies along their line and the other face
// comes onto the line at a point more than ten tolerances across from it, yet within the tolerance of both planes: the
// sides of two faceted cylinders, one turned a little about their axis; short sides of grid faces that meet flat.
TEST(NearContactCampaign, EdgesAlongTheLineAreSplitAcrossTheBand) {
    expectRight(withoutBuckets(twistedCylinders), {11317, 13518, 20042});
    expectRight(nudgedGridBoxes, {1892, 4041, 4934, 58016});
    expectRight(slantedFaces, {16201, 17562});
}

// Faces whose sides along their line end at corners that lie across the band within the tolerance of both planes from
// each other, where the faces meet flat or at a shallow angle: a stretch of the line ran from the end of one face's
// side to a corner of the other, past which that side went on to a corner of its own.
TEST(NearContactCampaign, StretchesBesideASideAlongTheLineGetEdgesOfTheirOwn) {
    expectRight(nudgedGridBoxes, {479, 1470, 1676});
    expectRight(slantedFaces, {12890, 20139});
    expectRight(withoutBuckets(twistedCylinders), {17186, 50845});
    expectRight(withoutBuckets(cutOpenings), {947, 1086, 1267});
}

// Faces that meet flat, at a sine near 1e-6, where a side of one lies along their line up to a unit across it from
// where the other face's loop passes the first face's plane, both within the tolerance of both planes.
TEST(NearContactCampaign, SidesFarAcrossTheLineOfFlatFacesStayWhole) {
    expectRight(nudgedGridBoxes, {530, 3227, 5858});
    expectRight(slantedFaces, {23538, 32368, 73157});
    expectRight(withoutBuckets(cutOpenings), {469, 508, 621});
}

// Faces nearly flush, where a new edge runs from a corner along a side of its face and ends a few tolerances beyond
// it, so that it points into no corner of the face: the sides of faceted cylinders, one turned a little about their
// axis; short stretches of the line at corners of grid boxes and slanted faces; an opening in a rounded wall.
TEST(NearContactCampaign, NewEdgesEndingJustBeyondASideGoIntoItsCorner) {
    expectRight(withoutBuckets(twistedCylinders), {12224, 32637, 50402});
    expectRight(nudgedGridBoxes, {1129, 16398, 35398, 39524, 80385});
    expectRight(slantedFaces, {89533});
    expectRight(withoutBuckets(cutOpenings), {35150});
}

// A corner of one operand that pokes through a face of the other by no more than twice the tolerance: the faces about
// the corner were cut off in slivers beyond the face, kept by their neighbours, while the face held only a fin of two
// intersection edges between them, of no area, which its marks took for inside and dropped; the slivers' edges were
// left without partners (1073).
TEST(NearContactCampaign, CornersPokingThroughAFaceAreCappedByTheirFin) {
    expectRight(slantedFaces, {1746, 8005, 14916, 36218, 68369, 89773});
}

// Walls whose faces, or the faces left by earlier cuts, stand at a sine near 1e-6 to each other, where an opening is
// flush with one of them and lies a little over the tolerance off the other: its sides drew its outline on the first
// face alone, and the piece there lay on the opening while its neighbour across their old edge lay outside it (1016),
// or the sweep along the line of the opening and the second face took the parity out of range (1002). The second row
// came out right before, and must stay right where the opening is not flush beside the face: where it reaches across
// a side of the face whose ends lie farther off it (the top of the wall then met the opening a little off their common
// edge, leaving a sliver outside it), or into a face going on flat that is not flush with it; where its corners lie a
// little beyond the tolerance of a face strictly flush with it; where a corner of both operands has two faces of the
// wall around it at a tiny angle to each other; and where the wall's face lies farther off the opening's plane, so
// that corners of the two, a little over the tolerance apart, stayed apart and left slivers or warped faces.
TEST(ImportedCoordinatesCampaign, OpeningsFlushWithFacesAtATinyAngle) {
    expectRight(withoutBuckets(cutOpenings), {3943, 6502, 6720, 7183, 10022});
    expectRight(withoutBuckets(cutOpenings),
                {23919, 31875, 34003, 85443, 90764, 105303, 106876, 140227, 172099, 208493, 242722});
}

// ---- Sections and interference

TEST(SectionCampaign, AlongTheGrid) {
    runCampaign(200, [](Random& random) {
        const Transf3d motion = motionOrNone(random);
        GridSolid solid = randomGridSolid(random, random.integer(0, 15), motion);
        const int axis = random.integer(0, 2), level = random.integer(0, kGridSize), keepsLow = random.integer(0, 1);
        IntPoint3d low(0, 0, 0), high(kGridSize, kGridSize, kGridSize);
        (keepsLow ? high : low)[axis] = level;
        Vector3d normal = Vector3d::kNull;
        normal[axis] = keepsLow ? 1 : -1;

        solid.body -= planeThrough(motion * Point3d(level, level, level), motion * normal);
        noteResult(solid.body);
        solid.cells = solid.cells.combined(Cells(low, high), kIntersection);
        return containsItsCells(solid, motion) ? judge(solid) : kWrong;
    });
}

/// The part of a unit cell on the inner side of a plane, by inclusion and exclusion over the cell's corners.
double volumeBehind(IntPoint3d cell, const Point3d& through, const Vector3d& normal) {
    std::vector<std::pair<double, int>> corners{{normal % (through - Point3d(cell)), 1}};  // depth and sign
    double scale = 1;
    int dimension = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (normal[axis] == 0) continue;
        for (const auto& [depth, sign] : std::vector(corners)) corners.emplace_back(depth - normal[axis], -sign);
        scale *= normal[axis] * ++dimension;
    }
    double sum = 0;
    for (const auto& [depth, sign] : corners) sum += sign * std::pow(std::max(depth, 0.0), dimension);
    return sum / scale;
}

TEST(SectionCampaign, ThroughGridPoints) {
    runCampaign(300, [](Random& random) {
        const Transf3d motion = motionOrNone(random);
        GridSolid solid = randomGridSolid(random, random.integer(0, 15), motion);
        const Point3d through = gridPoint(random);
        Vector3d normal = gridPoint(random) - Point3d(2, 2, 2);
        if (normal.isNull()) normal = {1, 1, 1};
        double volume = 0;
        for (const IntPoint3d cell : Cells::all())
            if (solid.cells.has(cell)) volume += volumeBehind(cell, through, normal);

        solid.body -= planeThrough(motion * through, motion * normal);
        noteResult(solid.body);
        if (std::abs(enclosedVolume(solid.body) - volume) > 1e-8) return kWrong;
        return isSound(solid.body, 2) ? kRight : kInvalid;
    });
}

/// Through one of the body's corners, along one of its faces, or anywhere across it.
Plane planeAcross(const Body& body, Random& random) {
    const int kind = random.integer(0, 2);
    if (kind == 1) {
        const std::vector<Face*> faces = snapshot(facesOf(body));
        const Plane& plane = faces[random.integer(0, static_cast<int>(faces.size()) - 1)]->plane();
        return random.integer(0, 1) ? plane : Plane(-plane.normal, -plane.d);
    }
    const std::vector<Vertex*> vertices = snapshot(verticesOf(body));
    const Point3d through =
        kind == 0 ? vertices[random.integer(0, static_cast<int>(vertices.size()) - 1)]->point() : random.point(-1, 1);
    return planeThrough(through, random.direction());
}

/// A convex body holds a point if the point lies behind every face.
PointInBodyLocation locateInConvex(const Body& body, const Point3d& point) {
    double height = -kMaxReal;
    for (const Face* face : facesOf(body)) height = std::max(height, face->plane().dist(point));
    return height < -1e-6 ? kPointInside : height > 1e-6 ? kPointOutside : kPointOnFace;
}

// All these shapes are convex, which gives a way to tell inside from outside without the engine.
TEST(SectionCampaign, CurvedBodiesInGeneralPosition) {
    runCampaign(150, [](Random& random) {
        const Body a = roundOrSquareShape(random), b = roundOrSquareShape(random);
        const double volumeA = enclosedVolume(a), volumeB = enclosedVolume(b);
        const Plane plane = planeAcross(a, random);
        Body below = a.copy(), above = a.copy();
        below -= plane;
        above -= Plane(-plane.normal, -plane.d);
        noteResult(below);
        noteResult(above);
        if (std::abs(enclosedVolume(below) + enclosedVolume(above) - volumeA) > gEpsAbs) return kWrong;
        for (const Vertex* vertex : verticesOf(below))
            if (plane.dist(vertex->point()) > gEpsAbs || locateInConvex(a, vertex->point()) == kPointOutside)
                return kWrong;

        // Whether they overlap, and the lumps that they make together.
        const BodyInterferenceType contact = a & b;
        const double common = enclosedVolume(a.copy() * b.copy());
        const auto isIn = [](const Body& inner, const Body& outer) {
            return std::ranges::any_of(snapshot(verticesOf(inner)), [&](const Vertex* vertex) {
                return locateInConvex(outer, vertex->point()) == kPointInside;
            });
        };
        if ((contact == kBodiesOverlap) != (common > 0) || (b & a) != contact) return kWrong;
        if (contact != kBodiesOverlap && (isIn(a, b) || isIn(b, a))) return kWrong;
        if (contact == kBodiesTouch) return isSound(below, 2) && isSound(above, 2) ? kRight : kInvalid;

        // With a box far off, whose cavity in the shape of the first one goes to it alone.
        const Transf3d away = Transf3d::translation({0, 0, 25});
        Body both = together(a.copy() + b.copy(), boxBetween({-5, -5, 20}, {5, 5, 30}) - a.copy() * away);
        std::vector<Body*> lumps;
        both.decomposeIntoLumps(lumps);
        std::vector<double> volumes;
        for (Body* lump : lumps) {
            volumes.push_back(enclosedVolume(*lump));
            delete lump;
        }
        std::vector<double> expected{volumeA, volumeB, 1000 - volumeA};
        if (contact == kBodiesOverlap) expected = {volumeA + volumeB - common, 1000 - volumeA};
        std::ranges::sort(volumes);
        std::ranges::sort(expected);
        if (volumes.size() != expected.size()) return kWrong;
        for (std::size_t i = 0; i < volumes.size(); ++i)
            if (std::abs(volumes[i] - expected[i]) > gEpsAbs) return kWrong;
        return isSound(below, 2) && isSound(above, 2) ? kRight : kInvalid;
    });
}

BodyInterferenceType interferenceOf(const Cells& a, const Cells& b) {
    if (a.combined(b, kIntersection).count() > 0) return kBodiesOverlap;
    for (const IntPoint3d cell : Cells::all())
        if (a.has(cell) &&
            Cells(cell - IntVector3d(1, 1, 1), cell + IntVector3d(2, 2, 2)).combined(b, kIntersection).count())
            return kBodiesTouch;
    return kBodiesApart;
}

TEST(InterferenceCampaign, GridSolids) {
    runCampaign(300, [](Random& random) {
        const Transf3d motion = motionOrNone(random);
        GridSolid a = randomGridSolid(random, random.integer(0, 8), motion);
        const GridSolid b = randomGridSolid(random, random.integer(0, 3), motion);
        if (random.integer(0, 2) == 0) a.combine({b.body.copy(), b.cells}, kSubtraction);  // a snug fit
        const BodyInterferenceType expected = interferenceOf(a.cells, b.cells);
        return (a.body & b.body) == expected && (b.body & a.body) == expected ? kRight : kWrong;
    });
}

TEST(InterferenceCampaign, OverlapMeansCommonVolume) {
    runCampaign(300, [](Random& random) {
        const Body a = gridShape(random), b = gridShape(random);
        return ((a & b) == kBodiesOverlap) == (enclosedVolume(a.copy() * b.copy()) > 1e-9) ? kRight : kWrong;
    });
}

}  // namespace
}  // namespace Trivolex

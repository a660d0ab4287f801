// Seeded campaigns. Each prints how many of its cases threw and how many gave a wrong answer.
#include "support/checks.h"
#include "support/grid_solids.h"
#include "support/shapes.h"

#include <iostream>
#include <map>

namespace Trivolex {
namespace {

enum Outcome { kRight, kInvalid, kWrong };

/// Where a case must only not be wrong, it may throw or give a body that holds details smaller than the tolerance.
enum Demand { kMustBeRight, kMustNotBeWrong };

void runCampaign(int cases, const std::function<Outcome(Random&)>& runCase, Demand demand = kMustBeRight) {
    std::map<std::string, int> counts;
    forEachSeed(cases, [&](Random& random) {
        Outcome outcome = kRight;
        const ErrorCode code = codeThrownBy([&] { outcome = runCase(random); });
        const std::string names[] = {"right", "invalid", "wrong"};
        const std::string name = code == eOk ? names[outcome] : "threw " + std::to_string(code);
        ++counts[name];
        EXPECT_TRUE(demand == kMustBeRight ? name == "right" : name != "wrong") << name;
    });
    std::cout << testing::PrintToString(counts) << '\n';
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
Outcome combineByIdentities(Body& a, const Body& b, BoolOperType type, int level, double tolerance = 1e-8) {
    const Body results[] = {a.copy() + b.copy(), a.copy() - b.copy(), a.copy() * b.copy()};
    const double common = enclosedVolume(results[kIntersection]), volumeA = enclosedVolume(a);
    if (std::abs(enclosedVolume(results[kUnion]) + common - volumeA - enclosedVolume(b)) > tolerance) return kWrong;
    if (std::abs(enclosedVolume(results[kSubtraction]) + common - volumeA) > tolerance) return kWrong;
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

TEST(BooleanCampaign, GridTetrahedraAndPrisms) {
    runCampaign(150, [](Random& random) {
        const Transf3d motion = motionOrNone(random);
        Body solid = gridShape(random) * motion;
        for (int steps = random.integer(1, 10); steps > 0; --steps) {
            const BoolOperType type = randomOperation(random);
            if (const Outcome outcome = combineByIdentities(solid, gridShape(random) * motion, type, 1)) return outcome;
        }
        return kRight;
    });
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
        return combineByIdentities(a, roundOrSquareShape(random), kUnion, 2, 1e-6);
    });
}

// ---- Just off exact contact

/// A shift along an axis, a shift in any direction, or a turn, by between so many tolerances.
Transf3d nudge(Random& random, double least, double most) {
    const double size = gEpsAbs * std::exp(random.between(std::log(least), std::log(most)));
    const int kind = random.integer(0, 2), axis = random.integer(0, 2);
    Vector3d direction = Vector3d::kNull;
    direction[axis] = random.integer(0, 1) ? 1 : -1;
    if (kind > 0) direction = random.direction();
    if (kind < 2) return Transf3d::translation(direction * size);
    return Transf3d::rotation(lineAlong(gridPoint(random), direction), size / 2);
}

Outcome judgeRoughly(const Body& body, double volume) {
    if (std::abs(enclosedVolume(body) - volume) > 0.02) return kWrong;
    return body.isValid(1) ? kRight : kInvalid;
}

Outcome nudgedGridSolids(Random& random, double least, double most) {
    const Transf3d motion = motionOrNone(random), nudged = motion * nudge(random, least, most);
    GridSolid a = randomGridSolid(random, random.integer(0, 4), motion);
    const GridSolid b = randomGridSolid(random, random.integer(0, 4), nudged);
    a.combine(b, BoolOperType(random.integer(0, 2)));
    return judgeRoughly(a.body, a.cells.count());
}

TEST(NearContactCampaign, NoiseFarBelowTheToleranceDoesNoHarm) {
    runCampaign(500, [](Random& random) { return nudgedGridSolids(random, 1e-5, 0.1); });
}

TEST(NearContactCampaign, GridBoxes) {
    runCampaign(
        2000, [](Random& random) { return nudgedGridSolids(random, 0.1, 100); }, kMustNotBeWrong);
}

TEST(NearContactCampaign, SlantedFaces) {
    const auto runCase = [](Random& random) {
        const Body a = gridShape(random), b = gridShape(random);
        const auto type = BoolOperType(random.integer(0, 2));
        const auto resultWith = [&](const Transf3d& motion) {
            Body moved = b.copy() * motion;
            return a.copy().boolOper(moved, type, true, nullptr, false);
        };
        return judgeRoughly(resultWith(nudge(random, 0.1, 100)), enclosedVolume(resultWith(Transf3d::kIdentity)));
    };
    runCampaign(2000, runCase, kMustNotBeWrong);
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
        if (std::abs(enclosedVolume(solid.body) - volume) > 1e-8) return kWrong;
        return isSound(solid.body, 2) ? kRight : kInvalid;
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

// Seeded campaigns. Each prints how many of its cases threw and how many gave a wrong answer.
#include "model/traversal.h"
#include "support/checks.h"
#include "support/grid_solids.h"
#include "support/result_hash.h"
#include "support/shapes.h"

#include <iostream>
#include <map>

namespace Trivolex {
namespace {

enum Outcome { kRight, kInvalid, kWrong };

/// Where contact is not exact, a case may throw, but its result is never wrong nor invalid.
enum Demand { kMustBeRight, kMayThrow };

void runCampaign(int cases, const std::function<Outcome(Random&)>& runCase, Demand demand = kMustBeRight) {
    std::map<std::string, int> counts;
    forEachSeed(cases, [&](Random& random) {
        Outcome outcome = kRight;
        const ErrorCode code = codeThrownBy([&] { outcome = runCase(random); });
        noteOutcome(code == eOk ? -outcome : code);
        const std::string names[] = {"right", "invalid", "wrong"};
        const std::string name = code == eOk ? names[outcome] : "threw " + std::to_string(code);
        ++counts[name];
        EXPECT_TRUE(name == "right" || (demand == kMayThrow && code != eOk)) << name;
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

/// A shift along an axis, a shift in any direction, or a turn, by between so many tolerances. No point of the grid
/// moves farther than `reach`.
Transf3d nudge(Random& random, double least, double most, double& reach) {
    const double size = gEpsAbs * std::exp(random.between(std::log(least), std::log(most)));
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
        2000, [](Random& random) { return nudgedGridSolids(random, 0.1, 100); }, kMayThrow);
}

TEST(NearContactCampaign, SlantedFaces) {
    const auto runCase = [](Random& random) {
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
        return judgeRoughly(resultWith(motion), enclosedVolume(resultWith(Transf3d::kIdentity)),
                            allowance(a, b, reach));
    };
    runCampaign(2000, runCase, kMayThrow);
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

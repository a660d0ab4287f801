#include "model/traversal.h"
#include "support/checks.h"
#include "support/shapes.h"

#include <array>
#include <set>

namespace Trivolex {
namespace {

using testing::ElementsAre;

Body box(double x0, double y0, double z0, double x1, double y1, double z1) {
    return boxBetween({x0, y0, z0}, {x1, y1, z1});
}

Body pin(double x, double y, double bottom, double top, int approx) {
    return Body::cylinder(lineAlong({x, y, bottom}, {0, 0, top - bottom}), 1, approx);
}

/// Runs an operation near contact that must give `result` as a sound body of this volume. Returns whether it ran.
bool givesSoundBody(auto operation, const Body& result, double volume, double slack) {
    const ErrorCode code = codeThrownBy(operation);
    EXPECT_EQ(code, eOk);
    if (code != eOk) return false;
    EXPECT_EQ(structuralFault(result), "");
    EXPECT_TRUE(result.isValid(1));
    EXPECT_NEAR(enclosedVolume(result), volume, slack);
    return true;
}

/// Of volume 1.5, with its tip at (1, 1, 1).
Body spinningTop() { return Body::tetrahedron({1, 1, 1}, {0, 0, 2}, {0, 3, 2}, {3, 0, 2}); }

TEST(Boolean, TwoBoxesInEveryKindOfContact) {
    struct Result {
        double volume;
        int faces;
    };
    const struct {
        const char* name;
        Point3d low, high;
        Result results[3];
    } kCases[] = {
        {"far apart", {5, 5, 5}, {6, 6, 6}, {{28, 12}, {27, 6}, {0, 0}}},
        {"the same", {0, 0, 0}, {3, 3, 3}, {{27, 6}, {0, 0}, {27, 6}}},
        {"shifted along one axis", {1, 0, 0}, {4, 3, 3}, {{36, 6}, {9, 6}, {18, 6}}},
        {"stacked", {0, 0, 3}, {3, 3, 6}, {{54, 6}, {27, 6}, {0, 0}}},
        {"resting on a face", {1, 1, 3}, {2, 2, 4}, {{28, 11}, {27, 6}, {0, 0}}},
        {"sharing an edge", {3, 3, 0}, {4, 4, 3}, {{30, 12}, {27, 6}, {0, 0}}},
        {"sharing a corner", {3, 3, 3}, {4, 4, 4}, {{28, 12}, {27, 6}, {0, 0}}},
        {"over a corner", {2, 2, 2}, {4, 4, 4}, {{34, 12}, {26, 9}, {1, 6}}},
        {"through the middle", {1, 1, -1}, {2, 2, 4}, {{29, 16}, {24, 10}, {3, 6}}},
        {"flush through the middle", {1, 1, 0}, {2, 2, 3}, {{27, 6}, {24, 10}, {3, 6}}},
        {"enclosed", {1, 1, 1}, {2, 2, 2}, {{27, 6}, {26, 12}, {1, 6}}},
        {"enclosing", {-1, -1, -1}, {4, 4, 4}, {{125, 6}, {0, 0}, {27, 6}}},
    };
    for (const auto& [name, low, high, results] : kCases) {
        for (const Transf3d& motion : {Transf3d::kIdentity, awkwardMotion()}) {
            for (const BoolOperType type : {kUnion, kSubtraction, kIntersection}) {
                SCOPED_TRACE(testing::Message() << name << ", type " << type);
                Body a = box(0, 0, 0, 3, 3, 3) * motion, b = boxBetween(low, high) * motion;
                const Body result = a.boolOper(b, type, true, nullptr, false);
                EXPECT_THAT(result, IsValidSolidOfVolume(results[type].volume));
                EXPECT_EQ(result.faceCount(), results[type].faces);
                for (const Body* operand : {&a, &b})
                    EXPECT_TRUE(operand->isNull() && !operand->vertexList() && !operand->isNegated());
            }
        }
    }
}

TEST(Boolean, NothingEverythingAndComplements) {
    const auto everything = [] { return -Body(); };
    EXPECT_THAT(unitCube() + Body(), IsValidSolidOfVolume(1));
    EXPECT_THAT(Body() + unitCube(), IsValidSolidOfVolume(1));
    EXPECT_THAT(unitCube() - Body(), IsValidSolidOfVolume(1));
    EXPECT_THAT(unitCube() * everything(), IsValidSolidOfVolume(1));
    EXPECT_THAT(everything() - unitCube(), IsValidSolidOfVolume(-1));
    EXPECT_THAT(box(0, 0, 0, 2, 2, 2) * -unitCube(), IsValidSolidOfVolume(7));
    EXPECT_THAT(-unitCube() * -box(5, 0, 0, 6, 1, 1), IsValidSolidOfVolume(-2));
    for (const Body& nothing : {unitCube() * Body(), Body() - unitCube(), unitCube() - everything()})
        EXPECT_TRUE(nothing.isNull() && !nothing.isNegated());
    for (const Body& all : {unitCube() + everything(), everything() + unitCube(), unitCube() + -unitCube()})
        EXPECT_TRUE(all.isNull() && all.isNegated());
}

TEST(Boolean, OneBodyAsBothOperands) {
    Body a = unitCube();
    EXPECT_THROWS_CODE(eBadInput, a.boolOper(a, BoolOperType(3), true, nullptr, false));
    a += a;
    a *= a;
    const Body sum = a + a;
    EXPECT_THAT(sum, IsValidSolidOfVolume(1));
    EXPECT_TRUE(a.isNull());

    a = sum;
    EXPECT_TRUE((a - a).isNull());
    EXPECT_TRUE(a.isNull());
}

TEST(Boolean, OperatorsConsumeAConstOperandAndAnUnknownTypeUnites) {
    Body a = box(0, 0, 0, 2, 2, 2);
    const Body b = unitCube();
    a -= b;
    EXPECT_THAT(a, IsValidSolidOfVolume(7));
    EXPECT_TRUE(b.isNull());

    Body c = unitCube();
    EXPECT_THAT(a.boolOper(c, BoolOperType(7), true, nullptr, false), IsValidSolidOfVolume(8));
}

/// The 24 turns that take the grid onto itself. Under them the faces meet in every order along each axis, and so do
/// the points that share a key.
std::vector<Transf3d> quarterTurns() {
    std::vector<Transf3d> turns;
    int order[] = {0, 1, 2};
    do {
        for (int signs = 0; signs < 8; ++signs) {
            Vector3d axes[3];
            for (int i = 0; i < 3; ++i) {
                axes[i] = Vector3d::kNull;
                axes[i][order[i]] = (signs >> i & 1) ? -1 : 1;
            }
            if (tripleProduct(axes[0], axes[1], axes[2]) > 0)
                turns.emplace_back(Point3d::kNull, axes[0], axes[1], axes[2]);
        }
    } while (std::next_permutation(order, order + 3));
    return turns;
}

TEST(Boolean, FusesAVertexInAllItsFaces) {
    for (const Transf3d& turn : quarterTurns()) {
        const auto at = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
            return box(x0, y0, z0, x1, y1, z1) * turn;
        };
        EXPECT_THAT(at(1, 1, 1, 2, 2, 2) * (at(0, 1, 0, 3, 2, 1) + at(1, 0, 1, 3, 1, 3)), IsValidSolidOfVolume(0));
        EXPECT_THAT(at(0, 1, 0, 3, 2, 1) + at(1, 0, 1, 3, 1, 3), IsValidSolidOfVolume(3 + 4));
        EXPECT_THAT(at(0, 0, 0, 4, 3, 2) - at(1, 1, 0, 2, 2, 2) + at(2, 0, 0, 3, 2, 1) + at(2, 1, 0, 3, 2, 2),
                    IsValidSolidOfVolume(22));
    }
}

TEST(Boolean, RemembersACornerThatRestsOnAFace) {
    for (const Transf3d& turn : quarterTurns()) {
        const auto balanced = [&] { return (box(0, 0, 0, 2, 2, 1) + spinningTop()) * turn; };
        EXPECT_THAT(balanced(), IsValidSolidOfVolume(5.5));
        // The last boxes cut through the tip, and leave 5/9 and 8/9 of the top outside.
        EXPECT_THAT(balanced() + box(1, 0, 0, 4, 4, 3) * turn, IsValidSolidOfVolume(36 + 2 + 1.5 * 5 / 9));
        EXPECT_THAT(balanced() + box(1, 1, 0, 4, 4, 3) * turn, IsValidSolidOfVolume(27 + 3 + 1.5 * 8 / 9));
        Body later = balanced();
        later -= box(1, 1, 0, 4, 4, 3) * turn;
        EXPECT_THAT(later, IsValidSolidOfVolume(4 - 1 + 1.5 * 8 / 9));
    }

    const Body untouched = box(0, 0, 0, 2, 2, 1) - spinningTop();
    EXPECT_THAT(untouched, IsValidSolidOfVolume(4));
    EXPECT_EQ(untouched.edgeCount(), 24);
}

TEST(Boolean, EdgesThatPassWithinTheToleranceMeetInOneVertex) {
    // An edge of the cube passes 8.4e-7 from a meridian of the sphere, which runs nearly parallel to a face of the
    // cube: it meets that face's plane 39 tolerances away from the cube's edge.
    Transf3d motion;
    const double rows[3][4] = {
        {0.97781675907388621, 0.1447520717160399, -0.15139756737859414, 0.060077532305160108},
        {-0.12950794296546178, 0.98587875542184733, 0.10616389365845523, -0.39667330972374626},
        {0.16462708884960645, -0.084201646906598801, 0.9827553125143208, 0.31975118805752656},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) motion(i, j) = rows[i][j];
    const auto sphere = [] { return Body::sphere(Point3d::kNull, 0.6, 8); };
    const auto cube = [&] { return Body::box({-0.5, -0.5, -0.5}, {1, 1, 1}) * motion; };
    // The volumes of the polyhedra bounded by the faces' planes, from the corners where three planes meet.
    EXPECT_THAT(sphere() * cube(), IsValidSolidOfVolume(0.306045284012709));
    EXPECT_THAT(sphere() - cube(), IsValidSolidOfVolume(0.389248221950743));
    EXPECT_THAT(sphere() + cube(), IsValidSolidOfVolume(enclosedVolume(sphere()) + 1 - 0.306045284012709));
}

/// Checks the three Booleans of the operands at level 2, and their volumes by the identities. A result may be off by
/// gEpsAbs times its area, and the union and the intersection together have no more area than the operands.
void expectSoundBooleans(const Body& a, const Body& b) {
    const auto area = [](const Body& body) {
        double sum = 0;
        for (const Face* face : facesOf(body)) sum += face->area();
        return sum;
    };
    const double slack = 2 * gEpsAbs * (area(a) + area(b));
    const Body both = a.copy() + b.copy(), onlyA = a.copy() - b.copy(), common = a.copy() * b.copy();
    for (const Body* result : {&both, &onlyA, &common}) {
        EXPECT_EQ(structuralFault(*result), "");
        EXPECT_TRUE(result->isValid(2));
    }
    EXPECT_NEAR(enclosedVolume(both) + enclosedVolume(common), enclosedVolume(a) + enclosedVolume(b), slack);
    EXPECT_NEAR(enclosedVolume(onlyA) + enclosedVolume(common), enclosedVolume(a), slack);
}

Transf3d motionOfRows(const double (&rows)[3][4]) {
    Transf3d motion;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) motion(i, j) = rows[i][j];
    return motion;
}

TEST(Boolean, ASideTooShortToKeepItsNeighboursApartGoes) {
    {
        SCOPED_TRACE("a corner of the small box lies just beyond the tolerance under a face of the large one");
        // Its edge through that face meets the plane 1.2e-6 from the corner.
        const auto about = [](Vector3d shift, Vector3d axis, double angle) {
            return Transf3d::translation(Vector3d(2, 2, 2) + shift) *
                   Transf3d::rotation(lineAlong(Point3d::kNull, axis), angle) * Transf3d::translation({-2, -2, -2});
        };
        const Body large = Body::box({0.15238403267211109, 0.67765587140292682, 0.87319747191571317},
                                     {3.0644398567310036, 3.9465482683480864, 1.7738799592947148}) *
                           about({-0.9714854808339175, -0.95300067961035562, -0.073058161956904399},
                                 {-0.70932460304150546, -0.49008731733940913, 0.50662908414645125}, 4.6992690124539225);
        const Body small = Body::box({0.69308171716985179, 0.70455006352369454, 1.3630093214206753},
                                     {1.4405025928170379, 1.6175337941649826, 2.1095182323007906}) *
                           about({-0.6770826369315277, 0.79968573238288521, -0.89348973637908502},
                                 {-0.26768172020238884, 0.3013035468574633, -0.9151845001531671}, 3.944583781603499);
        expectSoundBooleans(large, small);
    }
    {
        SCOPED_TRACE("a corner of a tetrahedron lies just beyond the tolerance under the top of a box");
        // One of its edges passes through the top 1.41e-6 from the corner, and the next corner lies in the top, so
        // the short side has a triangle on one side.
        const Point3d corner(0.0046760882636415427, -0.047101030084529441, -1.007478141063304e-06);
        const Body tetrahedron = Body::tetrahedron(corner, {-0.77205741604943223, 1.5728239461495988, 0},
                                                   {0.91486114857385004, 0.32811165239111961, 1.0001877127780534},
                                                   {0.56587640826204222, -1.968594190797115, -0.69028175211754028});
        expectSoundBooleans(box(-3, -3, -3, 3, 3, 0), tetrahedron);
    }
    {
        SCOPED_TRACE("a cut ends 1.9e-6 from a corner of a cylinder's cap");
        const Transf3d motion = motionOfRows({
            {-0.34288727716190109, 0.8912163308116019, 0.29692047227364288, 2.2409821956821041},
            {0.20598340614055505, -0.237057412027327, 0.94940750987004585, -2.2513976757409102},
            {0.9165146761264833, 0.38670044620818794, -0.10229180488756445, 2.6849898779134262},
        });
        Body solid = Body::sphere({1, 2, 1}, 1, 8) * motion;
        const Body tools[] = {
            Body::cylinder(lineAlong({1, 2, 3}, {3, 0, 0}), 2, 24) * motion,
            Body::cylinder(lineAlong({3, 1, 2}, {0, 1, 0}), 1, 12) * motion,
            Body::cone(lineAlong({3, 3, 1}, {0, 2, 0}), 1, 0, 6) * motion,
        };
        expectSoundBooleans(solid, tools[0]);
        solid = solid + tools[0].copy();
        expectSoundBooleans(solid, tools[1]);
        solid = solid + tools[1].copy();
        expectSoundBooleans(solid, tools[2]);
    }
}

TEST(Boolean, ASpikeOfNoWidthCloses) {
    // The slab is lowered by a little more than the tolerance below the floor of the step, and a face of the common
    // part came out running along an edge there and straight back to a corner on it.
    const Transf3d motion = motionOfRows({
        {0.7864337550388586, 0.4265973822990522, 0.44669522311199705, 0.79026884185685065},
        {0.015077942279266704, 0.70971429369123262, -0.70432824520033133, -0.42310922310489829},
        {-0.61749057044792488, 0.56064275144333331, 0.55171106628555588, -2.0467805728318904},
    });
    const double drop = 1.1886607995149595e-06;
    const Body step = (box(2, 4, 0, 5, 5, 4) - box(0, 2, 2, 3, 5, 5)) * motion;
    const Body slab = box(2, 0, 2, 4, 5, 3) * (motion * Transf3d::translation({0, 0, -drop}));
    EXPECT_THAT(step.copy() * slab.copy(), IsValidSolidOfVolume(1 + drop));
}

/// A solid valid at level 2 whose volume is within `slack` of the given one.
void expectValidWithVolume(const Body& body, double volume, double slack) {
    EXPECT_EQ(structuralFault(body), "");
    EXPECT_TRUE(body.isValid(2));
    EXPECT_NEAR(enclosedVolume(body), volume, slack);
}

/// How far the tolerance may let the volume of a Boolean of these operands drift: their boundaries may settle by
/// gEpsAbs each.
double settling(const Body& a, const Body& b) {
    double area = 0;
    for (const Body* body : {&a, &b})
        for (const Face* face : facesOf(*body)) area += face->area();
    return 2 * gEpsAbs * area;
}

TEST(Boolean, AWarpedRibbonIsCutIntoFlatTriangles) {
    // The post stands a little more than the tolerance off the slab's top and side, and a face a few tolerances wide
    // with corners of both came out warped by far more than the tolerance.
    const Vector3d shift(-1.5673018757053641e-06, 8.1757387238759984e-07, -2.070381813558897e-06);
    const Body slab = box(3, 1, 2, 5, 5, 3), post = box(3, 4, 0, 5, 5, 3) * Transf3d::translation(shift);
    const double common = (2 + shift.x) * (1 - shift.y) * (1 + shift.z);
    const double slack = settling(slab, post);
    expectValidWithVolume(slab.copy() + post.copy(), 8 + 6 - common, slack);
    expectValidWithVolume(slab.copy() - post.copy(), 8 - common, slack);
}

TEST(Boolean, AnEdgeLaidAlongAnOldOneBetweenTheSameCornersIsThatOne) {
    // A slab on a turned plan, with its corners rounded to 1e-6, gets two notches from below that are flush with its
    // far side. Rounding has turned that side by 3e-7 against the notches' sides, so the slab's bottom edge there
    // stays within the tolerance of a notch's side for only part of its length: one pair of faces lays a new edge
    // beside it, and another splits it at the same two corners.
    const auto prism = [](std::vector<Point3d> base, double top) {
        return Body::extrusion(base.data(), nullptr, 4, Vector3d::kNull, {0, 0, top - base[0].z});
    };
    const auto areaOf = [](const std::vector<Point3d>& base) {
        double twice = 0;
        for (std::size_t i = 0, j = base.size() - 1; i < base.size(); j = i++)
            twice += base[j].x * base[i].y - base[i].x * base[j].y;
        return twice / 2;
    };
    const std::vector<Point3d> slab{
        {0, 0, 0}, {5.456729, 0.725051, 0}, {4.71314, 6.321298, 0}, {-0.74359, 5.596247, 0}};
    const std::vector<Point3d> niche{
        {0.321971, 0.837872, 0}, {0.685756, 0.88621, 0}, {0.04598, 5.701159, 0}, {-0.317805, 5.652822, 0}};
    const std::vector<Point3d> notch{
        {1.106079, 1.510532, 0}, {1.970192, 1.625349, 0}, {1.40464, 5.881688, 0}, {0.540526, 5.766871, 0}};
    const double top = 0.237725, nicheTop = 0.193067, notchTop = 0.304265;

    Body body = prism(slab, top);
    const double slack = settling(body, prism(notch, notchTop));
    body -= prism(niche, nicheTop);
    expectValidWithVolume(body, areaOf(slab) * top - areaOf(niche) * nicheTop, slack);
    Body cut;
    ASSERT_EQ(codeThrownBy([&] { cut = body - prism(notch, notchTop); }), eOk);
    expectValidWithVolume(cut, areaOf(slab) * top - areaOf(niche) * nicheTop - areaOf(notch) * top, slack);
}

TEST(Boolean, EdgesThatPassJustBeyondTheToleranceMeetWhereTheirFacesSayTheyDo) {
    // An edge of the tetrahedron passes a little more than gEpsAbs above the top front edge of the box, yet within
    // gEpsAbs of the planes of the box's faces there, or the other way round.
    const struct {
        Vector3d along;
        double gap;  // in tolerances, along the bisector of the box's two faces
    } kCases[] = {
        {{0.1, 1, -2}, 1.42}, {{0.1, 1, -2}, 1.5}, {{0.3, 1, -3}, 1.1}, {{0.3, 1, -3}, 1.18}, {{0, 1, -3}, 1.02}};
    for (const auto& testCase : kCases) {
        const Vector3d along = testCase.along;
        SCOPED_TRACE(testing::PrintToString(along) + " " + std::to_string(testCase.gap));
        const double offset = testCase.gap * gEpsAbs / std::sqrt(2.0);
        const Point3d near(1, -offset, 2 + offset);
        const auto cube = [] { return box(0, 0, 0, 2, 2, 2); };
        const auto tool = [&] {
            return Body::tetrahedron(near - along * 1.5, near + along * 1.5, {-0.5, -1.2, 3.3}, {2.6, -0.8, 3.6});
        };
        const double slack = settling(cube(), tool());
        Body common;
        const ErrorCode code = codeThrownBy([&] { common = cube() * tool(); });
        EXPECT_EQ(code, eOk);
        if (code != eOk) continue;
        EXPECT_EQ(structuralFault(common), "");
        EXPECT_TRUE(common.isValid(2));
        expectValidWithVolume(cube() - tool(), 8 - enclosedVolume(common), slack);
        expectValidWithVolume(cube() + tool(), 8 + enclosedVolume(tool()) - enclosedVolume(common), slack);
    }

    // A meridian of the ball passes 1.2 gEpsAbs from an edge along the cone.
    const auto ball = [] {
        return Body::sphere({-0.22274868401627507, -0.21128720082813329, -0.15951086129434214}, 1, 11);
    };
    const auto cone = [] {
        const Point3d from(-0.15804310254053977, -1.311513411809426, -0.74288322345672286),
            to(0.7181799315502021, 0.6182655852319302, 0.67871827505384286);
        return Body::cone(Line3d(from, to), 0.6, 0.2, 9);
    };
    Body common;
    ASSERT_EQ(codeThrownBy([&] { common = ball() * cone(); }), eOk);
    EXPECT_TRUE(common.isValid(2));
    expectValidWithVolume(ball() - cone(), enclosedVolume(ball()) - enclosedVolume(common), settling(ball(), cone()));
}

TEST(Boolean, AFaceThatGainsACornerJustOffItsPlaneIsFittedToItAfresh) {
    // A side edge of the cone is split where the prism's loop passes 1.8e-6 from it, since the planes of both its
    // faces come within gEpsAbs of that point. One of the two faces stays whole, with the new corner 7e-7 off its
    // plane.
    const auto cone = [] {
        const Line3d axis(Point3d::kNull, Vector3d(-0.90975068421460348, 0.40953476002071854, -0.068080635321900215));
        const Transf3d motion = Transf3d::translation({-0.055389116277645978, 0.49682188854296072, 0.495763845315083}) *
                                Transf3d::rotation(axis, 5.6238469457085056);
        return Body::cone(lineAlong({0, 0, -1}, {0, 0, 2.6320316563059589}), 0.55912642678514768, 0.3, 15) * motion;
    };
    const auto prism = [] {
        const Line3d axis(Point3d::kNull, Vector3d(-0.74172951607033166, -0.13152391881829587, 0.65767680799063466));
        const Transf3d motion = Transf3d::translation({-0.15743220503751054, -0.45128493233684697, -0.18822064616764}) *
                                Transf3d::rotation(axis, 4.6438492985512676);
        return Body::cylinder(lineAlong({0, 0, -1}, {0, 0, 1.3853367355612087}), 1.1432541001313563, 6) * motion;
    };
    const Body common = cone() * prism();
    EXPECT_EQ(structuralFault(common), "");
    EXPECT_TRUE(common.isValid(2));
    const double slack = settling(cone(), prism()), volume = enclosedVolume(common);
    expectValidWithVolume(cone() + prism(), enclosedVolume(cone()) + enclosedVolume(prism()) - volume, slack);
    expectValidWithVolume(cone() - prism(), enclosedVolume(cone()) - volume, slack);
}

TEST(Boolean, FacesThatAreFlushButForNoiseAreCoplanar) {
    const Transf3d noise = Transf3d::rotation(lineAlong({0, 0, 0}, {1, 2, 3}), 1e-9);
    const auto block = [&] { return box(1, 0, 0, 2, 1, 1) * noise; };
    EXPECT_EQ(box(0, 0, 1, 3, 1, 2) & block(), kBodiesTouch);
    for (const Body& result : {box(0, 0, 1, 3, 1, 2) + block(), box(0, 0, 0, 5, 1, 1) - block()}) {
        EXPECT_NEAR(enclosedVolume(result), 4, 1e-7);
        EXPECT_TRUE(result.isValid(2));
    }
}

TEST(Boolean, PiecesBetweenNearlyFlushFacesTakeSoundSides) {
    // The cube from (1, 1, 1) to (3, 3, 3) and a box on the grid turned by a tolerance or two, so that faces meant to
    // be flush stand at a sine of about 1e-6. The cut leaves pieces whose sides their edges cannot tell: some lie
    // between the two planes, within the tolerance of both, and some have an edge on a nearly flush face and a
    // neighbour beside them.
    const struct {
        Point3d low, high;
        Vector3d axis;
        Point3d pivot;
        double turn;  // in gEpsAbs
        BoolOperType type;
    } kCases[] = {
        {{2, 2, 1}, {3, 4, 2}, {0.166617, 0.155209, 0.973729}, {3, 2, 0}, 1.0251, kUnion},
        {{1, 2, 1}, {2, 4, 3}, {-0.29223, 0.769257, 0.568195}, {1, 1, 0}, 1.008915, kSubtraction},
    };
    for (const auto& each : kCases) {
        SCOPED_TRACE(testing::Message() << "turned by " << each.turn << " gEpsAbs");
        const auto combined = [&](double angle) {
            Body cube = box(1, 1, 1, 3, 3, 3);
            Body turned = boxBetween(each.low, each.high) *
                          Transf3d::rotation(lineAlong(each.pivot, each.axis.normalize()), angle);
            return cube.boolOper(turned, each.type, true, nullptr, false);
        };
        const double exact = enclosedVolume(combined(0));
        Body result;
        givesSoundBody([&] { result = combined(each.turn * gEpsAbs); }, result, exact, 1e-4);
    }
    // A section whose cutting plane is nearly flush with a face of the cube.
    Body cube =
        box(0, 0, 0, 2, 2, 2) *
        Transf3d::rotation(lineAlong({1, 1, 0}, Vector3d(-0.38123, 0.77274, 0.507481).normalize()), gEpsAbs / 2);
    EXPECT_EQ(codeThrownBy([&] { cube.section(planeThrough({2, 0, 0}, {1, 0, 0}), false); }), eOk);
    EXPECT_TRUE(cube.isValid(1));
    EXPECT_NEAR(enclosedVolume(cube), 8, 1e-4);
}

TEST(Boolean, TwistedCoaxialCylindersShareTheirCorners) {
    // Two cylinders of equal radius on one axis, one turned so that its corners move by a few tolerances along the
    // circle. Each corner lies within gEpsAbs of the planes of the other cylinder's faces about the corner beside it,
    // and each side face touches the planes of the other's faces along its side edge.
    const struct {
        int approx;
        double radius, length, start, end;
        double nudge;  // in gEpsAbs, along the circle
        BoolOperType type;
        bool turnedFirst;
    } kCases[] = {
        {12, 0.564958, 3.46804, 0, 3.46804, 3.56523, kUnion, true},
        {24, 2.04003, 1.42389, 0.558378, 1.42389, 2.63006, kIntersection, false},
        {8, 3.51544, 1.41779, 0, 1.83051, 2.01203, kSubtraction, true},
    };
    for (const auto& each : kCases) {
        SCOPED_TRACE(testing::Message() << each.approx << " facets, turned by " << each.nudge << " gEpsAbs");
        Body still = Body::cylinder(lineAlong({0, 0, 0}, {0, 0, each.length}), each.radius, each.approx);
        Body turned =
            Body::cylinder(lineAlong({0, 0, each.start}, {0, 0, each.end - each.start}), each.radius, each.approx);
        turned.rotate(lineAlong({0, 0, 0}, {0, 0, 1}), each.nudge * gEpsAbs / each.radius);
        const double area = each.approx * sqr(each.radius) * std::sin(kTwoPi / each.approx) / 2;
        const double common = area * (std::min(each.length, each.end) - std::max(0.0, each.start));
        double volumes[] = {area * each.length, area * (each.end - each.start)};
        if (each.turnedFirst) {
            std::swap(still, turned);
            std::swap(volumes[0], volumes[1]);
        }
        const double volume = each.type == kUnion         ? volumes[0] + volumes[1] - common
                              : each.type == kSubtraction ? volumes[0] - common
                                                          : common;
        const double slack = settling(still, turned);
        Body result;
        givesSoundBody([&] { result = still.boolOper(turned, each.type, true, nullptr, false); }, result, volume,
                       slack);
    }
}

TEST(Boolean, ATinyFlatIntersectionDoesNotDecideAWholeShell) {
    // All that the turned cube has in common with the upper box is an edge of two tolerances.
    const Body boxes = box(2, 3, 3, 5, 4, 5) + box(1, 3, 0, 3, 5, 1);
    Body cube = box(2, 4, 4, 3, 5, 5);
    cube.rotate(lineAlong({2, 3, 4}, {-0.62736, -0.59288, 0.50489}), 2.1415e-5);
    codeThrownBy([&] { EXPECT_NEAR(enclosedVolume(boxes.copy() - cube), 10, 1e-3); });
}

TEST(Boolean, ACornerJustUnderAFaceIsOnItForEachOfItsFaces) {
    // The tip's faces meet the top at steep and at flat angles, and each of them is cut with the top on its own.
    for (const double depth : {0.2, 0.6, 0.95}) {
        for (const double rim : {1.001, 1.1}) {
            const Point3d tip(1, 1, 1 - depth * gEpsAbs), p(3, 0.2, rim), q(0.3, 3, rim), r(1.2, 1.1, 3);
            const double toolVolume = tripleProduct(p - tip, q - tip, r - tip) / 6;
            for (const Transf3d& motion : {Transf3d::kIdentity, awkwardMotion()}) {
                SCOPED_TRACE(testing::Message() << "depth " << depth << ", rim " << rim);
                const auto block = [&] { return box(-1, -1, 0, 4, 4, 1) * motion; };
                const auto tool = [&] { return Body::tetrahedron(tip, p, q, r) * motion; };
                EXPECT_THAT(block() + tool(), IsValidSolidOfVolume(25 + toolVolume));
                EXPECT_THAT(block() - tool(), IsValidSolidOfVolume(25));
                EXPECT_THAT(block() * tool(), IsValidSolidOfVolume(0));
            }
        }
    }
}

TEST(Boolean, ATipThatTheCutLeavesNarrowerThanTheToleranceCloses) {
    // A corner of the elbow, where six faces meet, lies 9.6e-7 from a face of the ring, which at their angle counts it
    // as off the plane. Its sides pass through that plane a few 1e-6 from it, and two sides of one face 9e-7 apart:
    // those two points become one vertex, and that face's loop runs out to the corner and straight back.
    const auto ring = [] {
        const Transf3d turn = motionOfRows({
            {0.98640120814807997, -0.03317609108213302, -0.16097205827260277, 0.38271741725514508},
            {0.089242688300704393, 0.93057011445105409, 0.35507042213540607, -0.81722569724954996},
            {0.13801593802482207, -0.36460747259355797, 0.92087620871649545, -0.17797060605823245},
        });
        const Transf3d shift = motionOfRows({
            {0.32190850667256499, 0.69283788637123922, 0.64525233555600026, -0.61824596315777258},
            {0.019409970364484996, -0.68621585355097725, 0.72713895191067413, 1.8873469350072982},
            {0.94657179673931191, -0.22154788544226239, -0.23434668351349269, 0.90592056237868801},
        });
        const Point3d centre =
            Point3d(0.62317452033791976, 1.2969512924888196, 0.21330872727177574) + Vector3d(1, 1, 1);
        const Point3d low(0.028202884013616147, 0.48836119819777135, 1.1027269327944385);
        const Vector3d size(2.9478776455194202, 1.3035519107977851, 1.2500779158277437);
        return Body::torus(lineAlong(centre, {0, 1, 0}), 1.7747788484274394, 0.79481950098211585, 9, 11) * turn -
               boxBetween(low, low + size) * shift;
    };
    const auto elbow = [] {
        const Transf3d motion = motionOfRows({
            {0.94397389433172962, 0.13041340859014183, 0.3031594129828219, -1.6202893809596599},
            {-0.1121001226004945, 0.99069946583793278, -0.077124126584284192, -0.23519791663376832},
            {-0.31039788873821705, 0.038818954755831733, 0.94981379197110094, 0.73408954162835816},
        });
        const Point3d corner(1.1212133255350691, 1.7527167475262777, 0.65559792008188289);
        const double bend = 1.5511123871042067;
        return Body::reducingElbow(corner, corner + Vector3d(0, 0, bend), corner + Vector3d(bend, 0, 0),
                                   0.66301000676957944, 0.56430110279146806, 14, 14) *
               motion;
    };
    EXPECT_EQ(codeThrownBy([&] { expectSoundBooleans(ring(), elbow()); }), eOk);
}

/// An upright prism on four corners of a plan, from their height to its top.
struct UprightPrism {
    std::array<Point3d, 4> base;
    double top;

    Body body() const { return Body::extrusion(base.data(), nullptr, 4, Vector3d::kNull, {0, 0, top - base[0].z}); }
};

TEST(Boolean, OpeningsCutAtRoundedCoordinatesLeaveSoundFaces) {
    // Corners rounded as an exchange file gives them in metres leave the faces of host and opening that are meant to be
    // flush a tolerance or so apart, or at an angle of 1e-5.
    const struct {
        const char* name;
        UprightPrism host;
        std::vector<UprightPrism> openings;
    } kCases[] = {
        {"a notch across a wall at survey coordinates, to 1e-5: a face runs out along the edge where two others meet, "
         "flat against them, and straight back",
         {{{{500000, 6000000, 100},
            {499994.77657, 6000001.55383, 100},
            {499993.4406, 5999997.06274, 100},
            {499998.66402, 5999995.50891, 100}}},
          100.368},
         {{{{{499999.46698, 6000000.15856, 100.13994},
             {499998.86798, 6000000.33674, 100.13994},
             {499998.12867, 5999997.85142, 100.13994},
             {499998.72767, 5999997.67323, 100.13994}}},
           100.368}}},
        {"five openings across a slab, to 1e-6: a face collects corners of the openings on both sides of its plane, "
         "and the plane fitted to them all tilts too far",
         {{{{0, 0, 0}, {-2.836302, 5.444006, 0}, {-5.000399, 4.316521, 0}, {-2.164097, -1.127485, 0}}}, 0.156416},
         {{{{{-1.047449, 0.256541, -0.068614},
             {-1.429037, 0.988962, -0.068614},
             {-2.901152, 0.221997, -0.068614},
             {-2.519564, -0.510424, -0.068614}}},
           0.256371},
          {{{{-1.492347, 1.494926, 0.05444},
             {-1.700099, 1.893685, 0.05444},
             {-3.368202, 1.02461, 0.05444},
             {-3.160451, 0.625852, 0.05444}}},
           0.156416},
          {{{{-2.235079, 2.042002, -0.050019},
             {-2.393751, 2.346556, -0.050019},
             {-3.14343, 1.955976, -0.050019},
             {-2.984759, 1.651422, -0.050019}}},
           0.179402},
          {{{{-1.611091, 3.274468, 0}, {-1.961617, 3.947268, 0}, {-3.662191, 3.061277, 0}, {-3.311665, 2.388477, 0}}},
           0.196471},
          {{{{-2.236886, 4.293485, -0.026555},
             {-2.773142, 5.322775, -0.026555},
             {-4.046771, 4.65922, -0.026555},
             {-3.510516, 3.62993, -0.026555}}},
           0.132049}}},
        {"three notches in a slab, to 1e-5: two triangles come out back to back on the same three corners",
         {{{{0, 0, 0}, {5.65775, -3.25828, 0}, {6.66118, -1.51589, 0}, {1.00343, 1.74238, 0}}}, 0.24006},
         {{{{{0.24424, -0.21069, 0}, {0.77135, -0.51425, 0}, {1.41625, 0.60556, 0}, {0.88913, 0.90913, 0}}}, 0.20384},
          {{{{1.2084, -0.09782, -0.08281},
             {1.68222, -0.37068, -0.08281},
             {2.19886, 0.52643, -0.08281},
             {1.72505, 0.7993, -0.08281}}},
           0.24006},
          {{{{1.54695, -0.89088, -0.06626},
             {2.49838, -1.43881, -0.06626},
             {3.25075, -0.13238, -0.06626},
             {2.29932, 0.41554, -0.06626}}},
           0.24006}}},
    };
    for (const auto& [name, host, openings] : kCases) {
        SCOPED_TRACE(name);
        Body body = host.body();
        for (const UprightPrism& opening : openings) {
            const Body cutter = opening.body();
            const double slack = settling(body, cutter);
            const double expected = enclosedVolume(body) - enclosedVolume(body.copy() * cutter.copy());
            if (!givesSoundBody([&] { body -= cutter; }, body, expected, slack)) break;
        }
    }
}

/// A ball resting on the top of a slab, within the tolerance of it, united with it, taken from it and intersected
/// with it: each result is sound, and holds the slab and the ball, the slab alone, or nothing.
void expectSoundAgainstSlab(const std::function<Body()>& ball) {
    const auto slab = [] { return box(-1.3, -1.3, -0.2, 1.3, 1.3, 0); };
    const double slack = settling(slab(), ball()), volumeSlab = enclosedVolume(slab());
    const struct {
        BoolOperType type;
        double volume;
    } kOperations[] = {{kUnion, volumeSlab + enclosedVolume(ball())}, {kSubtraction, volumeSlab}, {kIntersection, 0}};
    for (const auto& operation : kOperations) {
        SCOPED_TRACE(operation.type);
        Body result;
        Body other = ball();
        givesSoundBody([&] { result = slab().boolOper(other, operation.type, true, nullptr, false); }, result,
                       operation.volume, slack);
    }
}

TEST(Boolean, ABallSunkIntoASlabByLessThanTheToleranceLeavesNoTinyFaces) {
    // The facets about the lowest corner of the ball cross the top of the slab in a loop a tolerance or two across,
    // and leave triangles of no area there, some of them pairs back to back. The ball then touches the slab, as the
    // check at level 2 would tell. Sunk by less, a side of a facet passes through the top within the tolerance of the
    // point where a neighbour's cut split the facet's other side.
    for (const std::pair<int, double>& sunk : {std::pair(8, 0.6), std::pair(16, 0.6), std::pair(24, 0.6),
                                               std::pair(12, 0.5), std::pair(16, 0.4), std::pair(24, 0.3)}) {
        const int approx = sunk.first;
        const double depth = sunk.second;
        SCOPED_TRACE(testing::Message() << approx << " facets, sunk by " << depth);
        const auto ball = [approx, depth] {
            Body body = Body::sphere(Point3d::kNull, 1, approx);
            double lowest = kMaxReal;
            for (const Vertex* vertex : verticesOf(body)) lowest = std::min(lowest, vertex->point().z);
            return body * Transf3d::translation({0, 0, -depth * gEpsAbs - lowest});
        };
        expectSoundAgainstSlab(ball);
    }
}

TEST(Boolean, ABallOnAFacetWithinTheToleranceOfASlabMeetsItAlongTheWholeFacet) {
    // The ball rests on one of the triangles about its pole, which lies flush with the top of the slab, a little above
    // or below it. The triangle's neighbours draw its outline on the slab; those across its long sides meet the slab
    // at an angle so flat that the corners there lie farther from their common line than the tolerance, and yet each
    // must take the triangle's corners as on the slab, or the outline stays open and the slab's top cannot be sided.
    const struct {
        int approx;
        double height;  // of the triangle over the slab, in tolerances
    } kCases[] = {{8, 0.2}, {12, 0.2}, {16, 0.2}, {24, 0.2}, {8, -0.6}, {12, -0.6}, {16, -0.6}, {24, -0.6}};
    for (const auto& each : kCases) {
        const int approx = each.approx;
        const double height = each.height;
        SCOPED_TRACE(testing::Message() << approx << " facets, " << height << " tolerances above the slab");
        const auto ball = [approx, height] {
            Body body = Body::sphere(Point3d::kNull, 1, approx);
            const Vertex* pole = body.vertexList();
            for (const Vertex* vertex : verticesOf(body))
                if (vertex->point().z < pole->point().z) pole = vertex;
            const Face* facet = firstOf(facesOf(body), [pole](const Face* face) {
                return firstOf(loopOf(face), [pole](const Edge* edge) { return edge->vertex() == pole; }) != nullptr;
            });
            const Vector3d down(0, 0, -1), normal = facet->plane().normal;
            body.rotate(lineAlong(Point3d::kNull, normal * down), std::acos(normal % down));
            double lowest = kMaxReal;
            for (const Vertex* vertex : verticesOf(body)) lowest = std::min(lowest, vertex->point().z);
            return body * Transf3d::translation({0, 0, height * gEpsAbs - lowest});
        };
        expectSoundAgainstSlab(ball);
    }
}

TEST(Boolean, BoxesSideBySideMeetOnceAlongAnEdgeThatANeighbourHasTaken) {
    // The second box stands off the first by about 1.3 tolerances, slantwise, and both are turned. Between two corners
    // a neighbour of one face has laid a new edge beside its old one, or runs there and straight back, and so has
    // put that stretch on the intersection already; the face's own old edge there is met again from the other side.
    const struct {
        Point3d highA, lowB, highB;
        Vector3d shift;
        double rows[3][4];
        BoolOperType type;
        bool secondFirst;
    } kCases[] = {
        {{1, 1, 1},
         {1, -1, 1},
         {2, 1, 3},
         {-7.2071188997639613e-07, 7.7776061879020653e-07, -8.5381381795397321e-07},
         {{0.58458697397026282, 0.13128464884745802, 0.80063875177341437, 0.13036822471295206},
          {-0.53733849681852963, 0.80202036635320995, 0.26082690005339976, -2.381856396757235},
          {-0.60788601703040879, -0.58269003160485155, 0.53939495489598621, -2.8678750224128073}},
         kIntersection,
         false},
        {{3, 1, 2},
         {3, -1, 2},
         {4, 1, 5},
         {-6.682632183330019e-07, -6.4653902088309332e-07, 8.0691755074211752e-07},
         {{0.7013841878195024, 0.039642214424068623, -0.7116802062108607, -2.1646725157367848},
          {-0.63212587051040403, 0.49595284087912939, -0.59535507342709781, -0.80155660735706746},
          {0.32935862658846687, 0.86744410451594933, 0.37291234979855753, -0.33786301970872135}},
         kIntersection,
         true},
        {{1, 2, 2},
         {1, 0, -1},
         {3, 2, 2},
         {-9.9352989421296242e-07, -3.8030918883424721e-07, 6.567909957661043e-07},
         {{0.97964191439936665, 0.17303429253088215, 0.10178827614357755, 0.86325808481290567},
          {-0.18792045027201354, 0.96877527824824827, 0.16174166013922608, -2.8251592135788384},
          {-0.070623111808442551, -0.17757700826223627, 0.98156955037079563, 1.4027986122220453}},
         kSubtraction,
         true},
        {{2, 3, 3},
         {2, 1, 2},
         {3, 3, 3},
         {9.6987988706427054e-07, 8.5737530388444801e-07, 8.0809757020317834e-07},
         {{0.83055049964625016, -0.39563696812069121, -0.39199139913221548, -2.0231471946479354},
          {0.32855936313273987, -0.22024553554804266, 0.91844469020674535, -1.771082847608038},
          {-0.4497050282520455, -0.89160714080104997, -0.052934809316780324, -0.094969994856775486}},
         kSubtraction,
         false},
    };
    for (const auto& each : kCases) {
        SCOPED_TRACE(testing::Message() << "case " << &each - kCases);
        const Transf3d motion = motionOfRows(each.rows);
        const Vector3d sizeB = each.highB - each.lowB;
        const double volumeA = each.highA.x * each.highA.y * each.highA.z, volumeB = sizeB.x * sizeB.y * sizeB.z;
        double common = 1;
        for (int axis = 0; axis < 3; ++axis)
            common *= std::max(0.0, std::min(each.highA[axis], each.highB[axis] + each.shift[axis]) -
                                        std::max(0.0, each.lowB[axis] + each.shift[axis]));
        const auto first = [&] { return boxBetween(Point3d::kNull, each.highA) * motion; };
        const auto second = [&] { return boxBetween(each.lowB, each.highB).translate(each.shift) * motion; };
        const double slack = settling(first(), second());
        const double volume = each.type == kIntersection ? common
                              : each.secondFirst         ? volumeB - common
                                                         : volumeA - common;
        Body result;
        Body a = each.secondFirst ? second() : first(), b = each.secondFirst ? first() : second();
        givesSoundBody([&] { result = a.boolOper(b, each.type, true, nullptr, false); }, result, volume, slack);
    }
}

TEST(Boolean, PlateWithAHundredThroughAndBlindHoles) {
    for (const Transf3d& motion : {Transf3d::kIdentity, awkwardMotion()}) {
        Body inTurn = box(0, 0, 0, 31, 31, 2) * motion, atOnce = inTurn.copy(), pins;
        for (int i = 0; i < 100; ++i) {
            const Body tool = pin(2 + 3 * (i % 10), 2 + 3 * (i / 10), i % 2 ? 1 : 0, i % 3 ? 2 : 3, 12) * motion;
            pins = together(tool.copy(), pins);
            inTurn -= tool;
        }
        atOnce -= pins;
        for (const Body* plate : {&inTurn, &atOnce}) {
            EXPECT_THAT(*plate, IsValidSolidOfVolume(31 * 31 * 2 - 150 * polygonArea(1, 12)));
            EXPECT_EQ(plate->faceCount(), 6 + 100 * 12 + 50);
        }
    }
}

TEST(Boolean, ManyShellsThatCutNothing) {
    Body specks;
    for (int i = 0; i < 60; ++i) specks = together(box(2 * i + 1, 1, 1, 2 * i + 2, 2, 2), specks);
    const Body bars = box(0, 0, 0, 40.5, 3, 3) + box(80.5, 0, 0, 122, 3, 3);
    EXPECT_THAT(specks * bars, IsValidSolidOfVolume(40));
}

// ---- What is carried through

TEST(Boolean, FacesKeepColourAttributeAndSurface) {
    int tag = 0;
    Body plate = box(-2, -2, 0, 2, 2, 1), drill = pin(0, 0, -1, 2, 8);
    plate.setColor(3);
    drill.setColor(5);
    for (Face* face : facesOf(plate)) face->setAttrib(&tag);
    const Surface* cylinder = drill.surfaceList();

    const Body result = plate - drill;
    EXPECT_EQ(result.surfaceCount(), 1);
    EXPECT_EQ(result.curveCount(), 0);
    for (const Face* face : facesOf(result)) {
        const bool isInHole = face->interval().length() < 2;
        EXPECT_EQ(face->color(), isInHole ? 5u : 3u);
        EXPECT_EQ(face->attrib(), isInHole ? nullptr : &tag);
        EXPECT_EQ(face->surface(), isInHole ? cylinder : nullptr);
        EXPECT_FALSE(face->edgeCount() > 8 && face->isFlagOn(kFaceConvex));
        if (!isInHole) continue;
        for (const Edge* edge : loopOf(face)) {
            const bool isUpright = edge->vector().z != 0;
            EXPECT_EQ(edge->isApprox(), isUpright);
            EXPECT_EQ(edge->color(), isUpright ? 5u : gDefaultColor);
        }
    }
}

TEST(Boolean, SmoothNormalsGoWithTheirSurface) {
    // The prism's corners stay in use, since its caps differ from the box in colour.
    Body prism = pin(0, 0, 0, 1, 4);
    prism.setColor(3);
    prism.evaluateVertexSurfaceData();
    const Body result = prism + box(-1, -1, 0, 1, 1, 1);
    EXPECT_EQ(result.vertexCount(), 16);
    EXPECT_EQ(result.surfaceCount(), 0);
    for (const Vertex* vertex : verticesOf(result)) EXPECT_EQ(vertex->vertexSurfaceDataList(), nullptr);
}

TEST(Boolean, SeamsStayUnlessMarkedAndOfOneColour) {
    const auto stack = [](bool markSeams, Color upperColor) {
        Body lower = unitCube(), upper = box(0, 0, 1, 1, 1, 2);
        upper.setColor(upperColor);
        const Body result = lower.boolOper(upper, kUnion, markSeams, nullptr, false);
        EXPECT_THAT(result, IsValidSolidOfVolume(2));
        const auto bridges = std::ranges::count_if(snapshot(edgesOf(result)), &Edge::isBridge);
        return std::vector{result.faceCount(), static_cast<int>(bridges)};
    };
    EXPECT_THAT(stack(true, gDefaultColor), ElementsAre(6, 0));
    EXPECT_THAT(stack(true, 9), ElementsAre(10, 8));
    EXPECT_THAT(stack(false, gDefaultColor), ElementsAre(10, 0));
}

TEST(Boolean, OfCoincidentFacesTheFirstOperandsSurvive) {
    Body a = unitCube(), b = unitCube();
    a.setColor(3);
    b.setColor(5);
    const Body result = a + b;
    for (const Face* face : facesOf(result)) EXPECT_EQ(face->color(), 3u);
    for (const Edge* edge : edgesOf(result)) EXPECT_EQ(edge->color(), 3u);
}

/// Follows the set of faces by the notifications alone.
struct FaceLedger : TopologyChangeCallback {
    std::set<Entity*> faces;
    int created = 0, deleted = 0;

    void entityCreated(Entity*) override { ADD_FAILURE(); }
    void facesMerged(Entity*, Entity*) override { ADD_FAILURE(); }
    void entityDeleted(Entity* face) override { deleted += static_cast<int>(faces.erase(face)); }
    void faceCreatedFrom(Entity* oldFace, Entity* newFace) override {
        EXPECT_TRUE(faces.contains(oldFace));
        EXPECT_GT(static_cast<Face*>(newFace)->area(), 0);
        created += faces.insert(newFace).second;
    }
};

TEST(Boolean, CallbackHearsOfEveryFaceThatComesOrGoes) {
    Body bar = box(0, 0, 0, 3, 1, 1), saw = box(1, -1, -1, 2, 2, 2);
    FaceLedger ledger;
    for (const Body* body : {&bar, &saw})
        for (Face* face : facesOf(*body)) ledger.faces.insert(face);

    const Body halves = bar.boolOper(saw, kSubtraction, true, &ledger, false);
    EXPECT_EQ(ledger.created, 4 * 2 + 2);
    EXPECT_EQ(ledger.deleted, 4 + 6);
    EXPECT_THAT(ledger.faces, testing::UnorderedElementsAreArray(snapshot(facesOf(halves))));
}

TEST(Boolean, FlatIntersectionsNarrowTheTolerance) {
    // The tip dips only half a tolerance into the box, but its faces come out some 500 tolerances away.
    const auto dentedBox = [] {
        const Body tool = Body::tetrahedron({1, 1, 1 - gEpsAbs / 2}, {0, 0, 1.001}, {0, 3, 1.001}, {3, 0, 1.001});
        return box(-1, -1, 0, 4, 4, 1) - tool;
    };
    EXPECT_EQ(dentedBox().faceCount(), 9);
    EXPECT_TRUE(setAdjustEpsAbsInFlatIntersections(false));
    EXPECT_EQ(dentedBox().faceCount(), 6);
    EXPECT_FALSE(setAdjustEpsAbsInFlatIntersections(true));
}

}  // namespace
}  // namespace Trivolex

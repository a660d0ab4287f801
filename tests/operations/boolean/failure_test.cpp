// Failures and limits. The sanitizers see to it that none of these leaks.
#include "model/traversal.h"
#include "support/checks.h"
#include "support/shapes.h"
#include "support/system.h"

namespace Trivolex {
namespace {

Body prism(double x, double radius, int sides) {
    return Body::cylinder(lineAlong({x, 0, -1}, {0, 0, 2}), radius, sides);
}

/// A cube of side 2 without the face that looks along this axis.
Body openBox(const Vector3d& opening) {
    Body body = boxBetween({0, 0, 0}, {2, 2, 2});
    Face* lid = firstOf(facesOf(body), [&](const Face* face) { return face->plane().normal.isEqual(opening); });
    lid->deleteAllEdges();
    body.deleteFace(lid);
    return body;
}

/// A cube of side 2 whose top has been folded into a bow tie.
Body twistedBox() {
    Body body = boxBetween({0, 0, 0}, {2, 2, 2});
    Vertex *a = findVertex(body, {0, 0, 2}), *b = findVertex(body, {2, 0, 2});
    a->setPoint({1.9, 0, 2});
    b->setPoint({1.6, 0, 2});
    body.deleteFaceIntervalsAndPlanes();
    return body;
}

template <class Exception>
struct ThrowingCallback : TopologyChangeCallback {
    ThrowingCallback(Exception toThrow, int callsBefore) : exception(toThrow), callsLeft(callsBefore) {}
    void entityCreated(Entity*) override {}
    void facesMerged(Entity*, Entity*) override {}
    void faceCreatedFrom(Entity*, Entity*) override { entityDeleted(nullptr); }
    void entityDeleted(Entity*) override {
        if (callsLeft-- == 0) throw exception;
    }
    Exception exception;
    int callsLeft;
};

/// The operation must fail with this code, and leave the operands as they were or empty.
void expectFailure(int code, const Body& first, const Body& second, auto makeCallback) {
    for (const bool keepInputs : {true, false}) {
        for (const BoolOperType type : {kUnion, kSubtraction}) {
            SCOPED_TRACE(testing::Message() << "code " << code << ", type " << type << ", keep " << keepInputs);
            Body a = first.copy(), b = second.copy();
            EXPECT_THROWS_CODE(ErrorCode(code), a.boolOper(b, type, true, makeCallback().get(), keepInputs));
            for (const auto& [after, before] : {std::pair(&a, &first), std::pair(&b, &second)}) {
                EXPECT_EQ(after->edgeCount(), keepInputs ? before->edgeCount() : 0);
                EXPECT_EQ(after->vertexCount(), keepInputs ? before->vertexCount() : 0);
                EXPECT_EQ(enclosedVolume(*after), keepInputs ? enclosedVolume(*before) : 0);
                EXPECT_FALSE(after->isNegated());
            }
        }
    }
}

void expectFailure(int code, const Body& first, const Body& second) {
    expectFailure(code, first, second, [] { return std::unique_ptr<TopologyChangeCallback>(); });
}

TEST(BooleanFailure, AtEveryStage) {
    expectFailure(1002, twistedBox(), boxBetween({1.7, -1, 1}, {1.8, 1, 3}));    // while cutting
    expectFailure(1016, openBox({0, 0, 1}), boxBetween({1, 1, 1}, {3, 3, 3}));   // while classifying
    expectFailure(1073, openBox({0, 0, -1}), boxBetween({1, 1, 1}, {3, 3, 3}));  // after assembly
}

TEST(BooleanFailure, InTheCallback) {
    const Body plate = boxBetween({-2, -2, 0}, {2, 2, 0.5});
    for (const int callsBefore : {0, 3, 9}) {
        expectFailure(eFail, plate, prism(0, 1, 5),
                      [&] { return std::make_unique<ThrowingCallback<ErrorCode>>(eFail, callsBefore); });
        expectFailure(1999, plate, prism(0, 1, 5), [&] {
            return std::make_unique<ThrowingCallback<std::bad_alloc>>(std::bad_alloc(), callsBefore);
        });
    }
}

TEST(BooleanFailure, OperatorsFollowTheKeepInputsSetting) {
    EXPECT_FALSE(keepInputBodiesWhenBooleanOperationsFail());
    for (const bool keep : {true, false}) {
        setKeepInputBodiesWhenBooleanOperationsFail(keep);
        Body a = openBox({0, 0, -1}), b = unitCube() * Transf3d::translation({1.5, 1.5, 1.5}), c = a.copy();
        EXPECT_THROWS_CODE(ErrorCode(1073), a -= b);
        EXPECT_THROWS_CODE(ErrorCode(1073), c -= planeThrough({0, 0, 1}, {0, 0, 1}));
        EXPECT_EQ(a.faceCount() + b.faceCount() + c.faceCount(), keep ? 16 : 0);
    }
}

TEST(BooleanLimits, EdgesOfAFacePair) {
    // The knife's faces pass between the prism's corners and reach a cap with their boxes only.
    const auto codeWithSides = [](int sides) {
        Body knife = Body::tetrahedron({90, 90, 0}, {99, 90, 2}, {90, 99, 2}, {99, 99, 0});
        return codeThrownBy([&] { prism(0, 100, sides) - knife; });
    };
    onSmallStack([&] {
        EXPECT_EQ(codeWithSides(19993), eOk);
        EXPECT_EQ(codeWithSides(19994), ErrorCode(1038));
    });
}

TEST(BooleanLimits, FloatingLoopsOfAFace) {
    const auto drill = [](int holes, int sides) {
        Body pins;
        for (int i = 0; i < holes; ++i) {
            const Point3d tip(3 * (i % 50), 3 * (i / 50) + i % 7 * 0.1, 0.5);
            const Line3d axis = lineAlong(tip, {0, 0, 1});
            pins = together(sides == 3 ? Body::tetrahedron(tip, tip + Vector3d(0, 0, 1), tip + Vector3d(1, 0.2, 1),
                                                           tip + Vector3d(0.3, 1, 1))
                                       : Body::cylinder(axis, 1, sides),
                            pins);
        }
        return boxBetween({-2, -2, 0}, {150, 150, 1}) - pins;
    };
    onSmallStack([&] {
        EXPECT_THAT(drill(1999, 3), IsValidSolidOfVolume(152 * 152 - 1999 * 0.94 / 6 / 8, 1));
        EXPECT_THROWS_CODE(ErrorCode(1021), drill(2000, 3));
        // Each hole has two half-edges for each of its sides, and then needs two more for its bridge.
        EXPECT_THAT(codeThrownBy([&] { drill(500, 20); }), testing::AllOf(testing::Ge(1022), testing::Le(1026)));
        EXPECT_THROWS_CODE(ErrorCode(1030), drill(499, 20));
    });
}

TEST(BooleanLimits, EdgesOfOneLoop) {
    // A cap that is set aside is only walked; one that meets the cube overflows the arrays of the face pair first.
    EXPECT_THROWS_CODE(ErrorCode(1093), prism(9000, 5000, 100001) + unitCube());
    EXPECT_THROWS_CODE(ErrorCode(1038), prism(0, 5000, 100001) + unitCube());
}

/// A pyramid with its apex at the origin, over a comb in the upright plane at distance 3 along the direction. The
/// comb's teeth reach from z = 0.5 down to z = -1, so the pyramid crosses the plane z = 0 in a fan of triangles about
/// the apex, one for each tooth, and two of the fan's edges start at the apex for each tooth. Above that plane it holds
/// 3 - 1 / teeth. A notch from below, which touches the plane in the last tooth, adds one edge there.
Body comb(int teeth, const Vector3d& toward, bool notched = false) {
    const Vector3d across = Vector3d::kZDir * toward;
    const auto at = [&](double s, double z) { return Point3d::kNull + toward * 3 + across * s + Vector3d(0, 0, z); };
    const double pitch = 4.0 / teeth;
    std::vector<Point3d> corners = {at(-2, 1)};
    for (int tooth = 0; tooth < teeth; ++tooth) {
        const double s = -2 + tooth * pitch;
        corners.insert(corners.end(), {at(s, -1), at(s + pitch / 2, -1)});
        if (tooth + 1 < teeth)
            corners.insert(corners.end(), {at(s + pitch / 2, 0.5), at(s + pitch, 0.5)});
        else if (notched)
            corners.insert(corners.end(), {at(s + pitch * 3 / 4, 0), at(s + pitch, -1), at(s + pitch, 1)});
        else
            corners.push_back(at(s + pitch / 2, 1));
    }
    return Body::pyramid(corners.data(), nullptr, static_cast<int>(corners.size()), Vector3d::kNull, Point3d::kNull);
}

TEST(BooleanLimits, EdgesAtOneVertexOfAFace) {
    // The fan lies in the plate's top face. A bridge in that face runs along +x, and along +y once it is negated.
    const auto plate = [] { return boxBetween({-5, -5, -5}, {5, 5, 0}); };
    const Vector3d down = Vector3d(-1, -1, 0).normalize(), up = -down;
    const auto pins = [] {
        return together(Body::cylinder(lineAlong({-2, 0, -1}, {0, 0, 2}), 0.5, 4),
                        Body::cylinder(lineAlong({0, -2, -1}, {0, 0, 2}), 0.5, 4));
    };
    struct Case {
        int code;
        std::function<std::pair<Body, Body>(int edges)> operands;  // with so many half-edges at the apex
        double volumeOfUnion;                                      // with 100 of them
    };
    const Case cases[] = {
        // The fan floats inside the face, and its bridge to the boundary starts at the apex, which lies farthest along
        // +x
        // and +y.
        {1027, [&](int edges) { return std::pair(plate(), comb(edges / 2, down, edges % 2)); }, 503 - 1.0 / 50},
        // The bridge from the section of one pin, left of the fan or below it, ends at the apex.
        {1028, [&](int edges) { return std::pair(plate(), together(comb(edges / 2, up, edges % 2), pins())); },
         504 - 1.0 / 50},
        // Once the fan is part of the top face, that face's loop passes the apex once beside each tooth, and a
        // knife's face comes onto the apex there.
        {1007,
         [&](int edges) {
             return std::pair(plate() + comb(edges, up), boxBetween({-1, -1, -1}, {0, 1, 1}));
         },
         505 - 1.0 / 100},
    };
    for (const auto& [code, operands, volumeOfUnion] : cases) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        auto [a, b] = operands(100);
        EXPECT_THAT(a + b, IsValidSolidOfVolume(volumeOfUnion, 1));
        const auto [first, second] = operands(101);
        expectFailure(code, first, second);
    }
}

/// Tetrahedra fanned about the edge from the origin to (0, 0, 1), whose half-edges on that edge form one partner ring
/// of so many members. A lone triangle makes an odd one.
Body book(int members) {
    Body body;
    for (int i = 0; i < members / 2; ++i) {
        const double from = kPi * i / 600, to = from + kPi / 1500;
        const Point3d a(std::cos(from), std::sin(from), 0.5), b(std::cos(to), std::sin(to), 0.5);
        body = together(std::move(body), Body::tetrahedron({0, 0, 0}, {0, 0, 1}, a, b));
    }
    if (members % 2) addPolygon(body, {{0, 0, 0}, {0, 0, 1}, {0, -1, 0.5}});
    body.stitchFaces(false, false, false);
    return body;
}

TEST(BooleanLimits, PartnersOfAnEdge) {
    const Body away = boxBetween({5, 5, 5}, {6, 6, 6});       // all faces are set aside
    const Body around = boxBetween({-2, -2, -1}, {2, 2, 2});  // rays find that the book lies inside
    for (const Body* other : {&away, &around}) {
        EXPECT_THROWS_CODE(eOk, book(1000) + other->copy());
        expectFailure(1092, book(1001), *other);
    }
}

}  // namespace
}  // namespace Trivolex

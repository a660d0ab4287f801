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

TEST(BooleanLimits, EdgesOfOneLoop) { EXPECT_THROWS_CODE(ErrorCode(1093), prism(9000, 5000, 100001) + unitCube()); }

}  // namespace
}  // namespace Trivolex

// The retry of a failed Boolean from settled operands: from copies of them, or with the first try undone in place.
#include "model/traversal.h"
#include "operations/boolean/codes.h"
#include "support/checks.h"
#include "support/shapes.h"

#include <set>

namespace Trivolex {
namespace {

/// The cube from (1, 1, 1) to (3, 3, 3) and a box on the grid, turned about a line or shifted by a tolerance or two.
struct NearContact {
    Point3d low, high;
    Vector3d direction;  // of the turn's axis or of the shift
    bool isTurn;
    Point3d pivot;  // on the axis of a turn
    double size;    // in gEpsAbs: twice the angle, or the length of the shift
    BoolOperType type;
    int firstCode;  // of the first try

    std::pair<Body, Body> operands(bool nudged = true) const {
        const Vector3d unit = direction.normalize();
        const double step = nudged ? size * gEpsAbs : 0;
        const Transf3d motion =
            isTurn ? Transf3d::rotation(lineAlong(pivot, unit), step / 2) : Transf3d::translation(unit * step);
        return {boxBetween({1, 1, 1}, {3, 3, 3}), boxBetween(low, high) * motion};
    }
};

// Each fails at the first try, in the cut, in classification or after assembly, and settles into a right result. A
// row that the engine comes to get right at once no longer tests the retry, and wants replacing. Only the one that the
// check of the result refuses fails after assembly, which an operation whose inputs are not kept cannot undo.
const NearContact kSettled[] = {
    {{0, 1, 0}, {3, 4, 1}, {0.690631, -0.555653, -0.462902}, true, {2, 2, 3}, 2.4482, kUnion, 1016},
    {{1, 3, 3}, {4, 6, 5}, {-0.024729, -0.735468, 0.677108}, true, {2, 1, 4}, 1.87347, kSubtraction, 1002},
    {{1, 0, 2}, {3, 3, 3}, {-0.380601, -0.70625, -0.596954}, true, {4, 1, 4}, 2.143423, kIntersection, 1016},
    {{1, 0, 2}, {4, 3, 4}, {0.710861, 0.512157, 0.48205}, true, {1, 2, 2}, 2.495645, kUnion, 1016},
    {{2, 0, 0}, {4, 3, 3}, {0.603136, 0.6355, -0.482045}, true, {2, 0, 2}, 2.079019, kIntersection, 1016},
    {{1, 1, 1}, {3, 4, 3}, {-0.691868, 0.426498, 0.582595}, true, {4, 4, 0}, 1.369599, kSubtraction, 1040},
    {{0, 2, 0}, {3, 4, 1}, {0.846983, -0.463093, 0.261084}, true, {3, 1, 4}, 2.4839, kSubtraction, 1016},
};
const NearContact kUnsettled = {{2, 1, 2},     {5, 3, 4}, {0.302494, 0.137567, -0.943172}, true, {2, 2, 2}, 1.489516,
                                kIntersection, 1016};

double exactVolume(const NearContact& row) {
    auto ab = row.operands(false);
    Body &a = ab.first, &b = ab.second;
    return enclosedVolume(a.boolOper(b, row.type, true, nullptr, false));
}

TEST(BooleanRetry, SettlesNearContactIntoRightResults) {
    const ErrorCode lateCode = eUnsoundResultFace;
    for (const NearContact& row : kSettled) {
        SCOPED_TRACE(testing::Message() << "code " << row.firstCode);
        const bool failsLate = ErrorCode(row.firstCode) == lateCode;
        for (const bool keepInputs : {true, false}) {
            SCOPED_TRACE(keepInputs ? "from copies" : "undone in place");
            auto ab = row.operands();
            Body &a = ab.first, &b = ab.second;
            if (!keepInputs && failsLate) {
                EXPECT_THROWS_CODE(lateCode, a.boolOper(b, row.type, true, nullptr, false));
                EXPECT_TRUE(a.isNull() && b.isNull());
                continue;
            }
            Body result;
            EXPECT_THROWS_CODE(eOk, result = a.boolOper(b, row.type, true, nullptr, keepInputs));
            EXPECT_NEAR(enclosedVolume(result), exactVolume(row), 1e-4);
            EXPECT_EQ(structuralFault(result), "");
            EXPECT_TRUE(result.isValid(1));
            EXPECT_TRUE(a.isNull() && b.isNull());
        }
    }
}

TEST(BooleanRetry, ThatFailsReportsTheFirstCodeAndKeepsTheOperands) {
    const auto [first, second] = kUnsettled.operands();
    auto ab = kUnsettled.operands();
    Body &a = ab.first, &b = ab.second;
    EXPECT_THROWS_CODE(ErrorCode(kUnsettled.firstCode), a.boolOper(b, kUnsettled.type, true, nullptr, true));
    for (const auto& [after, before] : {std::pair(&a, &first), std::pair(&b, &second)}) {
        EXPECT_EQ(after->edgeCount(), before->edgeCount());
        EXPECT_EQ(enclosedVolume(*after), enclosedVolume(*before));
        EXPECT_FALSE(after->isNegated());
        EXPECT_TRUE(after->isValid(1));
    }
    // Without them, the first try is undone for the retry, and a retry that fails too leaves both empty.
    auto cd = kUnsettled.operands();
    Body &c = cd.first, &d = cd.second;
    EXPECT_THROWS_CODE(ErrorCode(kUnsettled.firstCode), c.boolOper(d, kUnsettled.type, true, nullptr, false));
    EXPECT_TRUE(c.isNull() && d.isNull());
}

TEST(BooleanRetry, SettlesASectionAlongAFace) {
    // A section subtracts a slab, and is retried in the same way.
    const auto turnedCube = [] {
        const Line3d axis = lineAlong({1, 1, 0}, Vector3d(0.0247425, 0.485493, 0.87389).normalize());
        return boxBetween({0, 0, 0}, {2, 2, 2}) * Transf3d::rotation(axis, 1.15614 * gEpsAbs);
    };
    const Plane plane = planeThrough({2, 0, 0}, {1, 0, 0});
    for (const bool keepInputs : {true, false}) {
        Body body = turnedCube();
        EXPECT_THROWS_CODE(eOk, body.section(plane, keepInputs));
        EXPECT_NEAR(enclosedVolume(body), 8, 1e-4);
        EXPECT_TRUE(body.isValid(1));
    }
}

/// Remembers the faces it has been told of that are still there.
struct FaceLedger : TopologyChangeCallback {
    std::set<Entity*> made;
    void entityCreated(Entity*) override {}
    void facesMerged(Entity*, Entity*) override {}
    void entityDeleted(Entity* face) override { made.erase(face); }
    void faceCreatedFrom(Entity*, Entity* newFace) override { made.insert(newFace); }
};

TEST(BooleanRetry, CallbackHearsOnlyOfTheTryThatCounts) {
    // The first try fails in classification, before the callback has heard anything: every face that it then hears
    // of is made by the retry, and in the result.
    {
        auto ab = kSettled[0].operands();
        Body &a = ab.first, &b = ab.second;
        FaceLedger ledger;
        const Body result = a.boolOper(b, kSettled[0].type, true, &ledger, true);
        EXPECT_FALSE(ledger.made.empty());
        const std::vector<Face*> faces = snapshot(facesOf(result));
        for (Entity* face : ledger.made) EXPECT_NE(std::ranges::find(faces, face), faces.end());
    }
    // This one fails after assembly, when the callback has heard of pieces that are gone: no retry.
    const NearContact& late = kSettled[5];
    auto ab = late.operands();
    Body &a = ab.first, &b = ab.second;
    FaceLedger ledger;
    EXPECT_THROWS_CODE(ErrorCode(late.firstCode), a.boolOper(b, late.type, true, &ledger, true));
    EXPECT_EQ(a.faceCount() + b.faceCount(), 12);
}

}  // namespace
}  // namespace Trivolex

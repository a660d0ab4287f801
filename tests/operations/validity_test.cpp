/*
 * Checks isValid() by damaging sound bodies in one way at a time and expecting it to notice. Level
 * 0 passes even broken links, level 1 examines links, geometry and flags, and level 2 also how the
 * shells lie in relation to each other. Damaged links would make it impossible to walk or delete a
 * body, so a LinkGuard is made before the damage and restores the links at the end of the scope. A
 * last test scrambles links at random, where the check must end and must not pass a body that is
 * no longer closed.
 */
#include "cell_model.h"
#include "model/traversal.h"
#include "support/checks.h"

#include <limits>

namespace Trivolex {
namespace {

Edge* firstEdge(const Body& body) { return body.faceList()->edgeLoop(); }

// Stored boxes and planes are dropped after the move. Otherwise the check could fail because they
// are out of date, and the test would not show that the geometry itself is noticed.
void moveVertex(Body& body, const Point3d& from, const Point3d& to) {
    findVertex(body, from)->setPoint(to);
    body.deleteFaceIntervalsAndPlanes();
    body.modified();
}

// Negating turns the faces inward and marks the body as negated; taking the mark away leaves a
// shell that contradicts its flag. Joined to a solid around it, such a shell is a proper cavity.
Body insideOut(Body body) {
    body.negate().setFlagOff(kBodyNegated);
    return body;
}

/// Remembers every link of a body and puts them back, so that the body can be deleted whatever a test did to it.
class LinkGuard {
public:
    // Needs intact links, as it walks the body to collect its parts. Edges are saved as whole
    // copies, faces and vertices by the links the tests change. Coordinates are not saved.
    explicit LinkGuard(const Body& body) {
        for (Edge* edge : edgesOf(body)) edges_.emplace_back(edge, *edge);
        for (Face* face : facesOf(body)) faces_.emplace_back(face, face->edgeLoop(), face->next());
        for (Vertex* vertex : verticesOf(body)) vertices_.emplace_back(vertex, vertex->next());
    }
    // Works from the saved pointers and follows no link of the body, so it copes with circles and
    // nulls. The guard must be declared after the body: locals are destroyed in reverse order, and
    // the links are then whole again when the body goes.
    ~LinkGuard() {
        for (auto& [edge, saved] : edges_) *edge = saved;
        for (auto& [face, loop, next] : faces_) face->setEdgeLoop(loop), face->setNext(next);
        for (auto& [vertex, next] : vertices_) vertex->setNext(next);
    }

private:
    std::vector<std::pair<Edge*, Edge>> edges_;
    std::vector<std::tuple<Face*, Edge*, Face*>> faces_;
    std::vector<std::pair<Vertex*, Vertex*>> vertices_;
};

struct Damage {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture anything. The stray objects they use
    // are static for that reason.
    void (*apply)(Body&);
};

TEST(Validity, SoundBodiesPass) {
    const Body bodies[] = {
        Body(),
        Body::tetrahedron({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
        -Body::sphere({1, 2, 3}, 2, 12),
        boxBetween({-1, -1, 0}, {2, 2, 1}) - unitCube(),
        boxBetween({-1, -1, -1}, {2, 2, 2}) - unitCube(),
        -(boxBetween({-1, -1, -1}, {2, 2, 2}) - unitCube()),
        unitCube() + boxBetween({1, 1, 0}, {2, 2, 1}),
    };
    for (const Body& body : bodies) EXPECT_TRUE(body.isValid(2)) << &body - bodies;
    forEachSeed(30, [](Random& random) { EXPECT_TRUE(CellModel(random).body().isValid(2)); });
}

TEST(Validity, BrokenLinksFail) {
    static Vertex strayVertex({5, 5, 5}, nullptr);
    static Edge strayEdge;
    // Some of these make a walk that never returns to its start. If a loop misses its head,
    // following next from the head runs round the other edges for ever, so the check cannot rely
    // on coming back.
    const Damage damages[] = {
        {"face list runs in a circle", [](Body& b) { b.faceList()->next()->setNext(b.faceList()); }},
        {"vertex list runs in a circle", [](Body& b) { b.vertexList()->setNext(b.vertexList()); }},
        {"three faces", [](Body& b) { b.faceList()->next()->next()->setNext(nullptr); }},
        {"no loop", [](Body& b) { b.faceList()->setEdgeLoop(nullptr); }},
        {"loop of another face", [](Body& b) { b.faceList()->next()->setEdgeLoop(firstEdge(b)); }},
        {"loop ends", [](Body& b) { firstEdge(b)->next()->setNext(nullptr); }},
        {"loop misses its head", [](Body& b) { firstEdge(b)->prev()->setNext(firstEdge(b)->next()); }},
        {"wrong previous edge", [](Body& b) { firstEdge(b)->setPrev(firstEdge(b)); }},
        {"wrong face", [](Body& b) { firstEdge(b)->setFace(b.faceList()->next()); }},
        {"no vertex", [](Body& b) { firstEdge(b)->next()->setVertex(nullptr); }},
        {"foreign vertex", [](Body& b) { firstEdge(b)->setVertex(&strayVertex); }},
        {"edge without length", [](Body& b) { firstEdge(b)->setVertex(endOf(firstEdge(b))); }},
        {"free edge", [](Body& b) { firstEdge(b)->removePartner(); }},
        {"no partner", [](Body& b) { firstEdge(b)->setPartner(nullptr); }},
        {"foreign partner", [](Body& b) { firstEdge(b)->setPartner(&strayEdge); }},
        {"ring leads into another", [](Body& b) { firstEdge(b)->setPartner(firstEdge(b)->next()); }},
        {"ring over two edges", [](Body& b) { firstEdge(b)->addPartner(firstEdge(b)->next()); }},
        {"approximating on one side", [](Body& b) { firstEdge(b)->setFlagOn(kEdgeApprox); }},
        {"bridge round a corner", [](Body& b) { firstEdge(b)->setBridgeFlag(kOn); }},
    };
    for (const auto& [name, apply] : damages) {
        Body body = unitCube();
        const LinkGuard guard(body);
        apply(body);
        EXPECT_FALSE(body.isValid(1)) << name;
        EXPECT_TRUE(body.isValid(0)) << name;
    }
}

TEST(Validity, BrokenGeometryAndBookkeepingFail) {
    static UnspecifiedSurface straySurface;
    const Damage damages[] = {
        {"unused vertex",
         [](Body& b) {
             new Vertex({0.5, 0.5, 0.5}, &b);
         }},
        {"unused surface", [](Body& b) { new UnspecifiedSurface(&b); }},
        {"unused curve", [](Body& b) { new UnspecifiedCurve(&b); }},
        {"foreign surface", [](Body& b) { b.faceList()->setSurface(&straySurface); }},
        {"null smooth normal", [](Body& b) { b.vertexList()->setVertexSurfaceDataList(new VertexSurfaceData); }},
        {"vertices half a tolerance apart",
         [](Body& b) {
             // The corners at (1, 1, 1) and (1, 1, 1 + 5e-7) are too close to count as different
             // points, yet remain two vertices.
             b = together(b, Body::box({1, 1, 1 + 5e-7}, {1, 1, 1}));
         }},
        {"warped face",
         [](Body& b) {
             moveVertex(b, {1, 1, 1}, {1, 1, 1.001});
         }},
        {"not a number",
         [](Body& b) {
             moveVertex(b, {1, 1, 1}, {1, 1, std::numeric_limits<double>::quiet_NaN()});
         }},
        {"faces cross themselves",
         [](Body& b) {
             // Top and bottom now cross the side x = 0, while the walls stay flat and the signed
             // area of the outline is still 0.15. Neither a warped face nor a negative volume can
             // give this damage away.
             for (const double z : {0, 1}) moveVertex(b, {1, 1, z}, {-0.2, 0.5, z});
         }},
        {"face without area",
         [](Body& b) {
             b = Body::tetrahedron({0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 1});
             moveVertex(b, {1, 1, 0}, {1, 0, 0});
         }},
        {"faces folded together",
         [](Body& b) {
             addPolygon(b, {{3, 0, 0}, {4, 0, 0}, {3, 1, 0}}, kLoopTwoSided);
             // The motion takes the two coincident faces out of the coordinate planes, so their
             // match has to be found despite rounding.
             b *= awkwardMotion();
         }},
        {"bridge on one side",
         [](Body& b) {
             // The top and bottom of this frame have a hole, and bridge edges link its border with
             // the outer one. Both sides of a bridge must carry the flag.
             b = boxBetween({-1, -1, 0}, {2, 2, 1}) - b;
             firstOf(edgesOf(b), std::mem_fn(&Edge::isBridge))->setFlagOff(kEdgeBridge);
         }},
        {"inside out", [](Body& b) { b = insideOut(b); }},
        {"wrongly called negated", [](Body& b) { b.setFlagOn(kBodyNegated); }},
    };
    for (const auto& [name, apply] : damages) {
        Body body = unitCube();
        apply(body);
        EXPECT_FALSE(body.isValid(1)) << name;
    }
}

TEST(Validity, AStaleBoxFailsOnce) {
    Body body = Body::tetrahedron({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    body.interval();
    // The vertex moves without a call to modified(), so the stored box is too small. The first
    // check reports that and does not leave the old box behind, which is why the second one
    // passes.
    findVertex(body, {0, 0, 1})->setPoint({0, 0, 2});
    EXPECT_FALSE(body.isValid(1));
    EXPECT_TRUE(body.isValid(1));
}

TEST(Validity, OnlyLevelTwoSeesHowShellsLie) {
    const auto large = [] { return boxBetween({-2, -2, -2}, {3, 3, 3}); };
    // In turn: two solids that overlap, a solid within a solid, a cavity outside the solid, and a
    // cavity within a cavity. Each shell is sound by itself, so level 1 has no objection.
    const Body bodies[] = {
        together(large(), boxBetween({2, 2, 2}, {4, 4, 4})),
        together(large(), unitCube()),
        together(large(), insideOut(boxBetween({5, 5, 5}, {6, 6, 6}))),
        together(large() - boxBetween({-1, -1, -1}, {2, 2, 2}), insideOut(unitCube())),
    };
    for (const Body& body : bodies) {
        EXPECT_TRUE(body.isValid(1)) << &body - bodies;
        EXPECT_FALSE(body.isValid(2)) << &body - bodies;
    }

    EXPECT_TRUE(bodies[0].isValid());
    EXPECT_EQ(setValidityCheckingLevel(2), 1);
    EXPECT_EQ(getValidityCheckingLevel(), 2);
    EXPECT_FALSE(bodies[0].isValid());
    // The level is shared by the whole program; left at 2 it would change later calls of isValid()
    // without an argument.
    setValidityCheckingLevel(1);
}

/// Enough shells and long enough loops for the check to index both.
TEST(Validity, FindsTheOneStrayCavityAmongMany) {
    const auto pipeWithCavities = [](double lastRadius) {
        Body body = Body::cylinder(Line3d::kZAxis, 10, 80) - Body::cylinder(Line3d::kZAxis, 5, 80);
        for (int i = 1; i <= 40; ++i) {
            // The cavities stand 9 degrees apart, about 1.1 at radius 7, so cavities 0.2 wide do
            // not touch. The wall reaches from 5 to 10; a last radius of 4 puts that cavity in the
            // bore, where there is nothing to hollow out.
            const Body cavity = Body::box({i < 40 ? 7 : lastRadius, 0, 0.4}, {0.2, 0.2, 0.2});
            body = together(body, insideOut(cavity).rotate(Line3d::kZAxis, i * kTwoPi / 40));
        }
        return body;
    };
    EXPECT_TRUE(pipeWithCavities(7).isValid(2));
    EXPECT_FALSE(pipeWithCavities(4).isValid(2));
}

/// Whatever links a file may hold, the check ends, and passes only what the independent one passes.
TEST(Validity, SurvivesScrambledLinks) {
    const Body sound =
        boxBetween({0, 0, 0}, {3, 3, 1}) - boxBetween({1, 1, 0}, {2, 2, 1}) + boxBetween({3, 3, 0}, {4, 4, 1});
    forEachSeed(2000, [&](Random& random) {
        const Body body = sound.copy();
        const LinkGuard guard(body);
        // The edges are collected while the links are whole, because after the first change a walk
        // might not end.
        const std::vector<Edge*> edges = snapshot(edgesOf(body));
        const auto anyEdge = [&] { return edges[random.integer(0, static_cast<int>(edges.size()) - 1)]; };
        for (int changes = random.integer(1, 3); changes > 0; --changes) {
            Edge *const edge = anyEdge(), *const other = anyEdge(), *const partner = edge->partner();
            const bool toNull = random.integer(0, 9) == 0;
            switch (random.integer(0, 5)) {
                case 0: edge->setNext(toNull ? nullptr : other); break;
                case 1: edge->setPrev(toNull ? nullptr : other); break;
                case 2: edge->setPartner(toNull ? nullptr : other); break;
                case 3: edge->setVertex(toNull ? nullptr : other->vertex()); break;
                case 4: edge->setFace(toNull ? nullptr : other->face()); break;
                // Exchanges two partners. The old partner was read before the switch, since the
                // first call overwrites it.
                default: edge->setPartner(other->partner()), other->setPartner(partner);
            }
        }
        // Changes can cancel out or have no effect, for example when edge and other are the same,
        // so passing is allowed. The body must then still be closed with volume 9 - 1 + 1 = 9.
        if (body.isValid(2)) {
            EXPECT_THAT(body, IsClosedWithVolume(9));
        }
    });
}

}  // namespace
}  // namespace Trivolex

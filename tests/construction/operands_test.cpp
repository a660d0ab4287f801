// What the factories build must serve in Booleans.
#include "construction/profiles.h"

namespace Trivolex {
namespace {

// Rounds the first corner and mitres the second. The fillet uses 2.5 of the middle leg of 4 and
// leaves 1.5 straight.
Body sweepAlongKnee(const Body& profile) {
    Outline path({{0, 0, 0}, {0, 0, 5}, {4, 0, 5}, {4, 4, 5}}, {nullptr, fillet(2.5)});
    return Body::extrusionAlongPath(profile, {}, path.points.data(), path.data.data(), 4, false, true, Point3d::kNull,
                                    1, 0, {}, false, {}, {});
}

/// A middle leg as long as the bar is wide: the profiles at its two corners touch.
Body sweepAlongCrank() {
    const Outline bar({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    const Point3d path[] = {{0, 0, 0}, {0, 0, 4}, {2, 0, 4}, {2, 2, 4}};
    return Body::extrusionAlongPath(Outline(bar).profile(), {}, path, nullptr, 4, false, true, Point3d::kNull, 1, 0, {},
                                    false, {}, {});
}

std::vector<std::pair<const char*, Body>> constructedBodies() {
    // The data entries run parallel to the points; nullptr stands for a plain corner or side. Both
    // outlines mix straight and curved sides, so the bodies below have curved walls next to flat
    // ones.
    Outline slot = rectangle(3, 2, {nullptr, bulge(1), nullptr, fillet(0.5)});
    Outline dome({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}}, {nullptr, bulge(-0.4)});
    const Point3d* points = slot.points.data();
    PolygonVertexData** data = slot.data.data();
    const Vector3d up = Vector3d::kZDir;
    return {
        {"extrusion", slot.extrude({0, 1, 3})},
        {"pyramid", Body::pyramid(points, data, 4, up, {1, 1, -4})},
        {"twisted", Body::extrusion(points, data, 4, up, {0, 0, 4}, {1, 1, 0}, 0.7, 0.3)},
        {"axis revolution", Body::axisRevolution(points, data, 4, up, lineAlong({-1, 0, 0}, {0, 1, 0}), -4, 12)},
        {"endpoint revolution", Body::endpointRevolution(dome.points.data(), dome.data.data(), 3, up, 5, 12)},
        {"path", sweepAlongKnee(regularPolygon(5, 1).profile())},
        {"crank", sweepAlongCrank()},
        {"torus", Body::torus(Line3d::kZAxis, 2, 1, 12, 8)},
        {"spindle", Body::torus(Line3d::kZAxis, 1, 2, 12, 8)},
        {"pipe", Body::pipeConic(lineAlong({0, 0, 0}, {0, 0, 3}), 3, 2, 2, 1, 12)},
        {"elbow", Body::reducingElbow({0, 0, 0}, {3, 0, 0}, {0, 3, 0}, 1.5, 1, 12, 8)},
        {"reducer", Body::rectangleToCircleReducer({-2, -1, 0}, {4, 3}, {lineAlong({0, 0, 3}, up), 1}, 12)},
    };
}

TEST(ConstructedBodies, SplitIntoWhatIsInsideAndOutsideAnother) {
    const auto bodies = constructedBodies();
    forEachSeed(4, [&](Random& random) {
        for (const auto& [name, body] : bodies) {
            // The tool comes from the same list and may be the very body it is applied to, in
            // another placement.
            const auto& [toolName, unplaced] = bodies[random.integer(0, static_cast<int>(bodies.size()) - 1)];
            SCOPED_TRACE(testing::Message() << name << " and " << toolName);
            const Body tool = unplaced.copy() * random.motion(1);
            // The volume of the intersection is what the difference must lose and the union must
            // not count twice, so the three operations have to agree with each other. Working on
            // copies keeps the shared list as built for the next round.
            const double common = enclosedVolume(body.copy() * tool.copy());
            EXPECT_THAT(body.copy() - tool.copy(), IsValidSolidOfVolume(enclosedVolume(body) - common));
            EXPECT_THAT(body.copy() + tool.copy(),
                        IsValidSolidOfVolume(enclosedVolume(body) + enclosedVolume(tool) - common));
        }
    });
}

TEST(ConstructedBodies, ExtrusionsOfOneOutlineAreFlush) {
    for (const auto& [name, flat] : variedOutlines()) {
        SCOPED_TRACE(name);
        const Transf3d motion = awkwardMotion();
        Outline outline = flat.moved(motion);
        // Both extrusions start from the same outline, so their bases coincide and their walls
        // overlap over a height of 1. What is left has height 3 - 1 = 2.
        EXPECT_THAT(outline.extrude(motion * Vector3d(0, 0, 3)) - outline.extrude(motion * Vector3d(0, 0, 1)),
                    IsValidSolidOfVolume(2 * outline.area()));
    }
}

// Takes the first face that looks up, so the solid should have just one. This is why the boxes cut
// from the grille below pass right through it: a pocket would add a floor that also looks up.
Body topOf(Body solid) {
    return solid.extractFace(firstOf(facesOf(solid), [](const Face* face) { return face->plane().normal.z > 0.99; }));
}
Body washer() { return topOf(Body::pipe(Line3d::kZAxis, 1, 0.5, 8)); }

TEST(ConstructedBodies, AProfileWithHolesSweepsATube) {
    const Body tube = sweepAlongKnee(washer());
    // The hole has half the radius and so a quarter of the area, at the bend as well as along the
    // straight legs.
    expectSolid(tube, 0.75 * enclosedVolume(sweepAlongKnee(regularPolygon(8, 1).profile())));
    EXPECT_TRUE(isSmoothJustWithinSurfaces(tube));

    // Two of the holes touch at a corner.
    const Body grille = topOf(boxBetween({-3, -3, -1}, {3, 3, 0}) - boxBetween({-1, -1, -2}, {0, 0, 1}) -
                              boxBetween({0, 0, -2}, {1, 1, 1}) - boxBetween({1, -2, -2}, {2, -1, 1}));
    const Point3d upright[] = {{0, 0, 0}, {0, 0, 3}, {0, 0, 6}};
    const Point3d frame[] = {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}};
    const auto raise = [&](const Body& start, const Body& end, double twist, bool autoMorph) {
        return Body::extrusionAlongPath(start, end, upright, nullptr, 3, false, true, Point3d::kNull, 1, twist, {},
                                        autoMorph, {}, {});
    };
    // The plate of 6 by 6 loses three unit holes: 36 - 3 = 33, over a height of 6.
    expectSolid(raise(grille, {}, 0, false), 33 * 6);
    // Without twist the volume would be 0.75 * 2.83 * 6, about 12.7. The warped walls are split
    // into flat pieces, so only a range around that is given.
    expectSolid(raise(washer(), {}, 0.3, false), 12, 13.5);
    // Growing from 1 to 1.1 over a height of 6 gives 6 / 3 * (1 + 1.1 + 1.21) = 6.62 times the
    // start area, with or without autoMorph.
    for (const bool autoMorph : {false, true})
        expectSolid(raise(washer(), washer().scale({0, 0, 1}, 1.1), 0, autoMorph), 0.75 * polygonArea(1, 8) * 6.62);
    // The path is a closed square with sides of 20, and mitres keep the volume at area times
    // length, hence 80.
    expectSolid(
        Body::extrusionAlongPath(washer(), {}, frame, nullptr, 4, true, true, Point3d::kNull, 1, 0, {}, false, {}, {}),
        0.75 * polygonArea(1, 8) * 80);
}

// Lofting the bridge that ties a hole to the outer loop leaves two coincident walls inside the
// tube. The cleanup has to come before the check, which wants a valid solid of 0.75 times the
// octagon over a height of 2.
TEST(ConstructedBodies, TheDoubleWallOfALoftedBridgeCanBeRemoved) {
    Body lower = washer(), upper = washer().translate({0, 0, 2});
    Body* const profiles[] = {&lower, &upper};
    Body tube = Body::skin(profiles, 2, false, true, nullptr, false, true);
    tube.cleanUpNonManifoldEdgesAndCoincidentFaces();
    EXPECT_THAT(tube, IsValidSolidOfVolume(1.5 * polygonArea(1, 8)));
}

}  // namespace
}  // namespace Trivolex

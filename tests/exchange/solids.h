// Small solids that between them have everything a file must carry.
#pragma once

#include "support/random.h"
#include "support/shapes.h"

namespace Trivolex {

inline Body cubeAround(double reach) { return boxBetween({-reach, -reach, -reach}, {reach, reach, reach}); }

/// Inside out, but not marked as negated: it makes a cavity when it is combined with a solid.
inline Body cavity(Body body) {
    body.negate();
    body.setFlagOff(kBodyNegated);
    return body;
}

inline Body roundBodies() {
    const auto axisAt = [](double x) { return lineAlong({x, 0, 0}, {0, 0, 1}); };
    Body body = together(together(Body::cylinder(axisAt(0), 1, 5), Body::cone(axisAt(5), 1, 0, 4)),
                         together(Body::sphere({10, 0, 0}, 1, 4), Body::torus(axisAt(15), 2, 0.5, 4, 4)));
    body.evaluateVertexSurfaceData();
    return body;
}

inline Body ellipticCylinder() {
    Body body = Body::cylinder(Line3d::kZAxis, 1, 8);
    body.scale(Point3d::kNull, Vector3d(1, 2, 3));
    body.evaluateVertexSurfaceData();
    return body;
}

inline Body plateWithTwoHoles() {
    return boxBetween({0, 0, 0}, {7, 4, 1}) - boxBetween({1, 1, -1}, {2, 3, 2}) -
           Body::cylinder(lineAlong({5, 2, -1}, {0, 0, 3}), 1, 6);
}

/// A hollow cube that holds a smaller hollow cube. The inner cavity comes first, the solid around it last.
inline Body hollowInHollow() {
    return together(together(cavity(cubeAround(1)), cubeAround(4)), together(cavity(cubeAround(3)), cubeAround(2)));
}

inline Body threeTipsTogether() {
    const auto tip = [](double turn) -> Body {
        return Body::tetrahedron({0, 0, 0}, {3, -1, 0}, {3, 1, 0}, {3, 0, 1}).rotate(Line3d::kZAxis, turn);
    };
    return tip(0) + tip(2) + tip(4);
}

inline Body slab() { return boxBetween({0, 0, 0}, {4, 4, 1}); }
inline Body tetrahedronOnItsTip() { return Body::tetrahedron({1, 1, 1}, {0, 0, 2}, {0, 3, 2}, {3, 0, 2}); }
inline Body tetrahedronOnAnEdge() { return Body::tetrahedron({1, 2, 1}, {3, 2, 1}, {2, 1, 2}, {2, 3, 2}); }

/// What is left of a block when cells of a grid, and tetrahedra between its points, are taken out. Its pieces share
/// edges and corners, touch inside faces and enclose cavities.
inline Body randomBlocks(Random& random) {
    const auto gridPoint = [&](int last) {
        return Point3d{1.0 * random.integer(0, last), 1.0 * random.integer(0, last), 1.0 * random.integer(0, last)};
    };
    Body body = boxBetween({0, 0, 0}, {4, 4, 4});
    for (int i = random.integer(1, 40); i > 0; --i) body -= Body::box(gridPoint(3), {1, 1, 1});
    for (int i = random.integer(0, 2); i > 0; --i) {
        const Point3d a = gridPoint(4), b = gridPoint(4), c = gridPoint(4), d = gridPoint(4);
        if (tripleProduct(b - a, c - a, d - a) != 0) body -= Body::tetrahedron(a, b, c, d);
    }
    return body;
}

struct Solid {
    const char* name;
    Body (*make)();
    int lumps, shells;  ///< where what touches counts as one
};

inline constexpr Solid kSolids[] = {
    {"cube", unitCube, 1, 1},
    {"every kind of round body", roundBodies, 4, 4},
    {"unspecified surfaces and curves", ellipticCylinder, 1, 1},
    {"holes", plateWithTwoHoles, 1, 1},
    {"holes askew", [] { return plateWithTwoHoles() * awkwardMotion(); }, 1, 1},
    {"cavity", [] { return cubeAround(2) - cubeAround(1); }, 1, 2},
    {"nested cavities", hollowInHollow, 2, 4},
    {"shared edge",
     [] {
         return unitCube() + boxBetween({1, 1, 0}, {2, 2, 1});
     },
     1, 1},
    {"shared corner",
     [] {
         return unitCube() + boxBetween({1, 1, 1}, {2, 2, 2});
     },
     1, 1},
    {"corner shared by three", threeTipsTogether, 1, 1},
    {"tip inside a face", [] { return slab() + tetrahedronOnItsTip(); }, 1, 1},
    {"edge inside a face", [] { return slab() + tetrahedronOnAnEdge(); }, 1, 1},
    {"face under an edge", [] { return tetrahedronOnAnEdge() + slab(); }, 1, 1},
};

}  // namespace Trivolex

// Calls with bad arguments, as a new user makes them: each must throw a named code, and leak nothing. A program of its
// own, since it replaces the global allocation functions, and it runs under a memory limit (see tests/CMakeLists.txt).

#include "display/hidden_lines/drawing.h"
#include "display/triangulation/tiling.h"
#include "exchange/memory_channel.h"
#include "model/traversal.h"
#include "support/checks.h"
#include "support/failing_allocator.h"
#include "support/shapes.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <climits>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace Trivolex {
namespace {

// An ordered comparison with NaN is false, so a check written as "refuse if radius <= 0" lets it
// through, while "accept only if radius > 0" stops it. Infinity passes both of those and needs an
// upper bound or a test for finiteness, which is why the table tries the two values separately.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHuge = 1e300;  // finite, but beyond what any coordinate may be

// Runs anticlockwise seen from positive z, and is handed to the calls below with Vector3d::kZDir
// as its normal. Those calls pass its length as a literal 4, so a point added here needs every
// such count changed.
const Point3d kSquare[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// One bad coordinate, in the third point, so looking at the first point alone does not find it.
const Point3d kNaNSquare[] = {{0, 0, 0}, {1, 0, 0}, {1, kNaN, 0}, {0, 1, 0}};
// Starts in the middle of kSquare and rises by 2. sweepSquareAlong passes the number of points as
// a literal 2, so this path and kNaNPath must keep two points each.
const Point3d kPath[] = {{0.5, 0.5, 0}, {0.5, 0.5, 2}};
const Point3d kNaNPath[] = {{0.5, 0.5, 0}, {0.5, kNaN, 2}};
// About the y axis: the first and last points lie on it.
const Circle3d kTopCircle(lineAlong({1, 1, 3}, {0, 0, 1}), 1);
const Point3d kProfile[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

/// An extrusion of a square whose first side is an arc, with the arc's data left as a caller may have edited it.
void extrudeWithArc(void (*edit)(PolygonVertexData&)) {
    // Built with good values first and edited afterwards, because the constructor refuses bad ones
    // itself, as the PolygonVertexData rows show. Only in this way does a NaN bulge or an
    // approximation of INT_MAX get as far as the extrusion.
    PolygonVertexData arc(PolygonVertexData::kArcByBulge, 0.5, 8);
    edit(arc);
    // One entry for each point of kSquare, null where the side has no arc. The entries point to a
    // local variable, so they hold good only until this function returns.
    PolygonVertexData* data[] = {&arc, nullptr, nullptr, nullptr};
    Body::extrusion(kSquare, data, 4, Vector3d::kZDir, {0, 0, 1});
}

/// Sweeps a unit square along the path, holding the point fixed.
void sweepSquareAlong(const Point3d* path, const Point3d& fixed) {
    // The profile is a body of its own, built afresh on each call, so a refused sweep has nothing
    // to spoil but this local. With a null path the count below still claims two points, so the
    // pointer is the only thing wrong with the call.
    Body square;
    addPolygon(square, {kSquare[0], kSquare[1], kSquare[2], kSquare[3]});
    Body::extrusionAlongPath(square, Body(), path, nullptr, 2, false, true, fixed, 1, 0, MorphingMap::kNull, false, {},
                             {});
}

/// Two bodies whose chain runs a, b, a, ...
struct Loop {
    // Both bodies are complete before this runs, since members are initialized before the
    // constructor's body, though they are declared below it. From here on, a walk that waits for a
    // null next body never ends, so a call given this chain has to notice the repetition itself.
    Loop() {
        a.setNext(&b);
        b.setNext(&a);
    }
    // The first fills 0 to 1 in x and the second 2 to 3, so they stand one unit apart and the
    // closed chain is the only thing wrong with them.
    Body a = unitCube(), b = boxBetween({2, 0, 0}, {3, 1, 1});
};

// Widens each char by itself without decoding anything, so it suits plain ASCII paths such as the
// temporary directory's.
std::wstring toWide(const std::string& text) { return {text.begin(), text.end()}; }

// The Drawing is a temporary that dies at the end of this statement. The transform is returned by
// value, so it outlives the drawing and can be edited by the caller, as the pickBody row does.
HideIntegerTransform drawingTransform(Body& body) { return Drawing(body, Transf3d::kTopView).transform; }

// Starts from a sound translation and overwrites one entry, so a refusal can be laid to that entry
// alone. withEntry(0, 1, kNaN), for example, leaves the offsets 1, 2 and 3 as they were.
Transf3d withEntry(int row, int column, double value) {
    Transf3d transform = Transf3d::translation({1, 2, 3});
    transform(row, column) = value;
    return transform;
}

// The two strings serve only to name the row when an expectation fails. The code is compared
// exactly, and eOk stands for a call that must be accepted and do nothing. Lambdas that take a
// const Body& fit `run` as well, since a Body& converts to it.
struct BadCall {
    const char* call;
    const char* argument;
    ErrorCode code;
    std::function<void(Body& cube)> run;  // `cube` is a unit cube, which a refused edit must leave as it was
};

// Each row is run twice on the same cube, so it must not rely on being the first call, and it must
// make afresh whatever else it needs. Keep all arguments but one sound, or the code may come from
// another check. The code for the same mistake differs between operations: a null face gives
// ePointerIsNull from triangulateFace, eFacePointerIsNull from checkFaceAgainstAxis and
// eFaceHasNoEdges from moveFace.
const BadCall kBadCalls[] = {
    // ---- Primitives
    {"box", "NaN corner", eBadInput, [](Body&) { Body::box({kNaN, 0, 0}, {1, 1, 1}); }},
    {"box", "infinite size", eBoxSizesMustNotBeZero, [](Body&) { Body::box({0, 0, 0}, {1, kInf, 1}); }},
    {"box", "far corner beyond the valid range", eBadInput, [](Body&) { Body::box({9e29, 0, 0}, {9e29, 1, 1}); }},
    {"sphere", "NaN centre", eBadInput, [](Body&) { Body::sphere({0, kNaN, 0}, 1, 8); }},
    {"sphere", "infinite radius", eRadiusMustBePositive, [](Body&) { Body::sphere({0, 0, 0}, kInf, 8); }},
    {"sphere", "approximation 1e9", eBadInput, [](Body&) { Body::sphere({0, 0, 0}, 1, 1000000000); }},
    {"sphere", "approximation INT_MAX", eBadInput, [](Body&) { Body::sphere({0, 0, 0}, 1, INT_MAX); }},
    {"sphere", "approximation 1e4 for radius 1, whose vertices would coincide", eBadInput,
     [](Body&) { Body::sphere({0, 0, 0}, 1, 10000); }},
    {"cone", "NaN radius", eRadiusMustBeNonNegative, [](Body&) { Body::cone(Line3d::kZAxis, kNaN, 1, 8); }},
    {"cone", "NaN axis point", eBadAxis, [](Body&) { Body::cone(lineAlong({kNaN, 0, 0}, {0, 0, 1}), 1, 0, 8); }},
    {"cone", "NaN base normal", eBadInput,
     [](Body&) { Body::cone(Line3d::kZAxis, {kNaN, 0, 1}, 1, 0, 8); }},
    {"cone", "approximation 1e9", eBadInput, [](Body&) { Body::cone(Line3d::kZAxis, 1, 0, 1000000000); }},
    {"cylinder", "infinite radius", eRadiusMustBeNonNegative, [](Body&) { Body::cylinder(Line3d::kZAxis, kInf, 8); }},
    {"cylinder", "infinite axis", eBadAxis, [](Body&) { Body::cylinder(lineAlong({0, 0, 0}, {0, 0, kInf}), 1, 8); }},
    {"cylinder", "approximation 1e9", eBadInput, [](Body&) { Body::cylinder(Line3d::kZAxis, 1, 1000000000); }},
    {"cylinder", "approximation 1e5 for radius 1e-3, whose vertices would coincide", eBadInput,
     [](Body&) { Body::cylinder(Line3d::kZAxis, 1e-3, 100000); }},
    {"cylinder", "axis shorter than the tolerance", eBadAxis,
     [](Body&) { Body::cylinder(lineAlong({0, 0, 0}, {0, 0, 1e-8}), 1, 8); }},
    {"tetrahedron", "NaN point", eBadInput,
     [](Body&) { Body::tetrahedron({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, kNaN}); }},
    {"tetrahedron", "fourth point 1e-9 off the plane", ePointsAreCoplanar,
     [](Body&) { Body::tetrahedron({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 1e-9}); }},
    {"torus", "NaN major radius", eRadiusMustBePositive, [](Body&) { Body::torus(Line3d::kZAxis, kNaN, 1, 8, 8); }},
    {"torus", "infinite minor radius", eRadiusMustBePositive,
     [](Body&) { Body::torus(Line3d::kZAxis, 3, kInf, 8, 8); }},
    {"torus", "NaN axis", eBadAxis, [](Body&) { Body::torus(lineAlong({0, 0, 0}, {0, kNaN, 1}), 3, 1, 8, 8); }},
    {"torus", "approximation 1e5 x 1e5", eBadInput,
     [](Body&) { Body::torus(Line3d::kZAxis, 3, 1, 100000, 100000); }},
    {"torus", "minor approximation 1e5 for radius 1e-3, whose vertices would coincide", eBadInput,
     [](Body&) { Body::torus(Line3d::kZAxis, 3, 1e-3, 8, 100000); }},
    {"pipe", "NaN inner radius", eRadiusMustBePositive, [](Body&) { Body::pipe(Line3d::kZAxis, 2, kNaN, 8); }},
    {"pipe", "approximation 1e9", eBadInput, [](Body&) { Body::pipe(Line3d::kZAxis, 2, 1, 1000000000); }},
    {"reducingElbow", "NaN centre", eBadInput,
     [](Body&) { Body::reducingElbow({kNaN, 0, 0}, {5, 0, 0}, {0, 5, 0}, 1, 1, 8, 8); }},
    {"reducingElbow", "infinite radius", eRadiusMustBePositive,
     [](Body&) { Body::reducingElbow({0, 0, 0}, {5, 0, 0}, {0, 5, 0}, kInf, 1, 8, 8); }},
    {"reducingElbow", "approximation 1e5 x 1e5", eBadInput,
     [](Body&) { Body::reducingElbow({0, 0, 0}, {5, 0, 0}, {0, 5, 0}, 1, 1, 100000, 100000); }},
    {"rectangleToCircleReducer", "NaN size", eBaseSizesMustBePositive,
     [](Body&) { Body::rectangleToCircleReducer({0, 0, 0}, {kNaN, 2}, kTopCircle, 8); }},
    {"rectangleToCircleReducer", "infinite circle radius", eRadiusMustBePositive,
     [](Body&) { Body::rectangleToCircleReducer({0, 0, 0}, {2, 2}, Circle3d(lineAlong({1, 1, 3}, {0, 0, 1}), kInf), 8); }},
    {"rectangleToCircleReducer", "NaN corner", eBadInput,
     [](Body&) { Body::rectangleToCircleReducer({0, kNaN, 0}, {2, 2}, kTopCircle, 8); }},
    {"rectangleToCircleReducer", "approximation INT_MAX", eBadInput,
     [](Body&) { Body::rectangleToCircleReducer({0, 0, 0}, {2, 2}, kTopCircle, INT_MAX); }},
    {"createWallCornerBody", "NaN point", eSourceArgumentsAreColinearOrCoincident,
     [](Body&) {
         // Outputs that the signature demands. The flags stay uninitialized, which is harmless
         // only because nothing reads them after the call has thrown.
         Plane plane1, plane2;
         bool trimmed1, trimmed2;
         createWallCornerBody({kNaN, 0}, {0, 0}, {0, 5}, false, 1, 1, 3, 1, plane1, plane2, trimmed1, trimmed2);
     }},
    {"createWallCornerBody", "infinite width", eWidthTooSmall,
     [](Body&) {
         // The three points, (-5, 0), (0, 0) and (0, 5), make a proper right-angled corner here
         // and in the next row, so the refusal can come only from the width, or there from the
         // height.
         Plane plane1, plane2;
         bool trimmed1, trimmed2;
         createWallCornerBody({-5, 0}, {0, 0}, {0, 5}, false, kInf, 1, 3, 1, plane1, plane2, trimmed1, trimmed2);
     }},
    {"createWallCornerBody", "NaN height", eHeightTooSmall,
     [](Body&) {
         Plane plane1, plane2;
         bool trimmed1, trimmed2;
         createWallCornerBody({-5, 0}, {0, 0}, {0, 5}, false, 1, 1, kNaN, 1, plane1, plane2, trimmed1, trimmed2);
     }},

    // ---- Polygons, sweeps and lofts
    {"PolygonVertexData", "NaN arc radius", eRadiusMustNotBeZero,
     [](Body&) { PolygonVertexData(PolygonVertexData::kArcByRadius, kNaN, true, 8); }},
    {"PolygonVertexData", "infinite bulge", eBadInput,
     [](Body&) { PolygonVertexData(PolygonVertexData::kArcByBulge, kInf, 8); }},
    {"PolygonVertexData", "NaN fillet radius", eFilletRadiusMustBePositive,
     [](Body&) { PolygonVertexData(PolygonVertexData::kFilletByRadius, kNaN, 8); }},
    {"PolygonVertexData", "NaN circle centre", eBadInput,
     [](Body&) { PolygonVertexData(PolygonVertexData::kArc3d, Circle3d(lineAlong({kNaN, 0, 0}, {0, 0, 1}), 1), 8); }},
    {"expandAugmentedPolygonToSimplePolygon", "NaN point", eBadPolygon,
     [](Body&) {
         // Nothing here frees these two arrays, so if the call stored memory in them before it
         // threw, the test would count it as blocks left behind.
         Point3d* points = nullptr;
         PolygonVertexData** data = nullptr;
         int count = 0;
         Plane plane;
         expandAugmentedPolygonToSimplePolygon(kNaNSquare, nullptr, 4, Vector3d::kZDir, true, points, data, count,
                                               plane);
     }},
    {"pyramid", "NaN point", eBadPolygon,
     [](Body&) { Body::pyramid(kNaNSquare, nullptr, 4, Vector3d::kZDir, {0.5, 0.5, 1}); }},
    {"pyramid", "NaN normal", eBadNormal,
     [](Body&) { Body::pyramid(kSquare, nullptr, 4, {0, kNaN, 1}, {0.5, 0.5, 1}); }},
    {"pyramid", "infinite apex", eApexMustNotLieInPolygon,
     [](Body&) { Body::pyramid(kSquare, nullptr, 4, Vector3d::kZDir, {0.5, 0.5, kInf}); }},
    {"pyramid", "null points", eProfilePolygonPointerIsNull,
     [](Body&) { Body::pyramid(nullptr, nullptr, 4, Vector3d::kZDir, {0.5, 0.5, 1}); }},
    {"extrusion", "NaN vector", eNullVector,
     [](Body&) { Body::extrusion(kSquare, nullptr, 4, Vector3d::kZDir, {0, 0, kNaN}); }},
    {"extrusion", "huge point", eBadPolygon,
     [](Body&) {
         // The coordinate is finite, so a test for infinity or NaN does not catch it. Yet its
         // square, 1e600, is beyond the largest double, about 1.8e308, so a length or an area
         // taken from it would become infinite.
         const Point3d square[] = {{0, 0, 0}, {kHuge, 0, 0}, {1, 1, 0}, {0, 1, 0}};
         Body::extrusion(square, nullptr, 4, Vector3d::kZDir, {0, 0, 1});
     }},
    {"extrusion", "arc approximation INT_MAX", eBadInput,
     [](Body&) { extrudeWithArc([](PolygonVertexData& arc) { arc.approx = INT_MAX; }); }},
    {"extrusion", "NaN bulge set by hand", eBadInput,
     [](Body&) { extrudeWithArc([](PolygonVertexData& arc) { arc.bulge = kNaN; }); }},
    {"extrusion", "infinite scale", eScaleFactorMustBePositive,
     [](Body&) { Body::extrusion(kSquare, nullptr, 4, Vector3d::kZDir, {0, 0, 1}, {0.5, 0.5, 0}, kInf, 0); }},
    {"extrusion", "NaN twist", eBadInput,
     [](Body&) { Body::extrusion(kSquare, nullptr, 4, Vector3d::kZDir, {0, 0, 1}, {0.5, 0.5, 0}, 1, kNaN); }},
    {"endpointRevolution", "infinite angle", eAngleMustNotBeZero,
     [](Body&) { Body::endpointRevolution(kProfile, nullptr, 4, Vector3d::kZDir, kInf, 8); }},
    {"endpointRevolution", "approximation 1e9", eBadInput,
     [](Body&) { Body::endpointRevolution(kProfile, nullptr, 4, Vector3d::kZDir, 1, 1000000000); }},
    {"axisRevolution", "NaN axis", eBadAxis,
     [](Body&) { Body::axisRevolution(kSquare, nullptr, 4, Vector3d::kZDir, lineAlong({-1, 0, 0}, {0, kNaN, 0}), 1, 8); }},
    {"axisRevolution", "NaN angle", eAngleMustNotBeZero,
     [](Body&) { Body::axisRevolution(kSquare, nullptr, 4, Vector3d::kZDir, lineAlong({-1, 0, 0}, {0, 1, 0}), kNaN, 8); }},
    {"axisRevolution", "approximation 1e9", eBadInput,
     [](Body&) {
         // The axis is at x = -1 and the square spans 0 to 1, so the profile keeps clear of the
         // axis and only the approximation is at fault. 1e9 itself fits an int, but four points
         // times 1e9 steps is 4e9, beyond the limit of 2147483647.
         Body::axisRevolution(kSquare, nullptr, 4, Vector3d::kZDir, lineAlong({-1, 0, 0}, {0, 1, 0}), 1, 1000000000);
     }},
    {"extrusionAlongPath", "NaN path point", eBadPolygon,
     [](Body&) { sweepSquareAlong(kNaNPath, kPath[0]); }},
    {"extrusionAlongPath", "null path", ePathPolygonPointerIsNull,
     [](Body&) { sweepSquareAlong(nullptr, kPath[0]); }},
    {"extrusionAlongPath", "NaN fixed point", eBadInput,
     [](Body&) { sweepSquareAlong(kPath, {kNaN, 0, 0}); }},
    {"skin", "null profile array", eBodyPointerIsNull,
     [](Body&) { Body::skin(nullptr, 2, false, false, nullptr, false, true); }},
    {"skin", "null profile", eBodyPointerIsNull,
     [](Body&) {
         Body square;
         addPolygon(square, {kSquare[0], kSquare[1], kSquare[2], kSquare[3]});
         // The first profile is sound and the second null, so checking the array pointer, or its
         // first entry, is not enough to refuse this.
         Body* const profiles[] = {&square, nullptr};
         Body::skin(profiles, 2, false, false, nullptr, false, true);
     }},
    {"convexHull", "NaN point", eAtLeast4NonCoplanarPointsRequired,
     [](Body&) {
         // The first four points already span a tetrahedron, so there are enough that are not
         // coplanar. It is the fifth, with its NaN, that must cause the refusal, and not be
         // quietly left out of the hull.
         const Point3d points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {kNaN, 1, 1}};
         Body::convexHull(points, 5);
     }},
    {"convexHull", "null points", eAtLeast4NonCoplanarPointsRequired, [](Body&) { Body::convexHull(nullptr, 5); }},
    {"makeEdgeLoop", "NaN circle radius", eCircleIsNotValid,
     [](Body&) {
         // The new Face is not deleted here. It is made with a pointer to disc, and the row passes
         // only if disc frees it when the exception unwinds this scope.
         Body disc;
         makeEdgeLoop({Line3d::kZAxis, kNaN}, kLoopForward, 8, new Face(&disc), nullptr, &disc);
     }},
    {"Face from a circle", "approximation 1e9", eBadInput,
     [](Body&) {
         // Here the constructor itself throws. The language then returns the storage of the Face,
         // so if the constructor has already linked the Face into disc it must unlink it again, or
         // disc would be left pointing at freed memory.
         Body disc;
         new Face(Circle3d(Line3d::kZAxis, 1), kLoopForward, 1000000000, &disc);
     }},

    // ---- Transforms
    {"translate", "NaN offset", eBadInput, [](Body& cube) { cube.translate({kNaN, 0, 0}); }},
    {"rotate", "infinite angle", eBadInput, [](Body& cube) { cube.rotate(Line3d::kZAxis, kInf); }},
    {"rotate", "NaN axis", eBadAxis, [](Body& cube) { cube.rotate(lineAlong({0, 0, kNaN}, {0, 0, 1}), 1); }},
    {"scale", "factor 1e300", eScaleFactorMustBePositive, [](Body& cube) { cube.scale({0, 0, 0}, kHuge); }},
    {"scale", "NaN centre", eBadInput, [](Body& cube) { cube.scale({kNaN, 0, 0}, 2); }},
    {"scale", "result beyond the valid range", eBadInput,
     [](Body& cube) { cube.scale({-1, 0, 0}, 9e29); }},
    {"stretch", "infinite line", eBadAxis, [](Body& cube) { cube.stretch(lineAlong({0, 0, 0}, {kInf, 0, 0})); }},
    {"mirror", "NaN offset", eBadPlane, [](Body& cube) { cube.mirror({{1, 0, 0}, kNaN}); }},
    {"align", "NaN source point", eSourceArgumentsAreColinearOrCoincident,
     [](Body& cube) { cube.align(Point3d(kNaN, 0, 0), Point3d(1, 0, 0), Point3d(0, 1, 0), Point3d(0, 0, 0), Point3d(1, 0, 0),
                Point3d(0, 1, 0)); }},
    {"align", "infinite destination direction", eDestinationArgumentsAreColinearOrCoincident,
     [](Body& cube) { cube.align(Point3d(0, 0, 0), Vector3d(1, 0, 0), Point3d(0, 0, 0), Vector3d(kInf, 0, 0)); }},
    {"transform", "NaN entry", eBadTransform, [](Body& cube) { cube.transform(withEntry(0, 1, kNaN)); }},
    {"transform", "result beyond the valid range", eBadInput,
     [](Body& cube) { cube.transform(Transf3d::translation({9e29, 0, 0}) * Transf3d::scaling({0, 0, 0}, 9e29)); }},

    // ---- Settings, measures and maps
    {"setEpsAbs", "infinite tolerance", eEpsilonMustBePositive, [](Body&) { setEpsAbs(kInf); }},
    {"setEpsNor", "NaN tolerance", eEpsilonMustBePositive, [](Body&) { setEpsNor(kNaN); }},
    {"setMaxEpsAbs", "infinite bound", eEpsilonMustBePositive, [](Body&) { setMaxEpsAbs(kInf); }},
    {"interval", "NaN margin", eBadInput,
     [](const Body& cube) {
         cube.modified();
         cube.interval(kNaN);
     }},
    {"MorphingMap::createFromTwoPointLoops", "NaN point", eBadInput,
     [](Body&) { MorphingMap().createFromTwoPointLoops({{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {kNaN, 0}, {0, 1}}); }},
    {"checkFaceAgainstAxis", "NaN axis", eBadAxis,
     [](Body& cube) { checkFaceAgainstAxis(cube.faceList(), lineAlong({kNaN, 0, 0}, {0, 0, 1})); }},

    // ---- Booleans, queries and edits
    {"section", "NaN offset", eBadPlane, [](Body& cube) { cube.section({{0, 0, 1}, kNaN}, false); }},
    {"section", "NaN point", eBadInput, [](Body& cube) { cube.section({{0, 0, 1}, -0.5}, {kNaN, 0, 0}, false); }},
    {"operator-", "NaN plane", eBadPlane, [](Body& cube) { cube -= Plane({kNaN, 0, 1}, 0); }},
    {"slice", "infinite offset", eBadPlane,
     [](const Body& cube) {
         std::vector<Point3d> points;
         std::vector<int> loops;
         cube.slice({{0, 0, 1}, -kInf}, points, loops);
     }},
    {"contains", "NaN point", eBadInput, [](const Body& cube) { cube.contains({kNaN, 0.5, 0.5}); }},
    {"rayIntersection", "infinite direction", eBadLine,
     [](const Body& cube) {
         Entity* entity;
         cube.rayIntersection(lineAlong({-1, 0.5, 0.5}, {kInf, 0, 0}), 1e-6, entity);
     }},
    {"rayIntersection", "NaN tolerance", eToleranceMustBePositive,
     [](const Body& cube) {
         // This ray has a finite direction. It starts one unit before the cube and runs through
         // its middle, so it would meet the cube at x = 0, and nothing but the tolerance can be
         // refused.
         Entity* entity;
         cube.rayIntersection(lineAlong({-1, 0.5, 0.5}, {1, 0, 0}), kNaN, entity);
     }},
    {"closestPointOnBody", "NaN point", eBadInput,
     [](const Body& cube) {
         Entity* entity;
         cube.closestPointOnBody({kNaN, 0, 0}, entity);
     }},
    {"classifyLineSegment", "infinite end", eBadInput,
     [](const Body& cube) {
         std::vector<Point3d> points;
         std::vector<PointInBodyLocation> locations;
         cube.classifyLineSegment({-1, 0.5, 0.5}, {kInf, 0.5, 0.5}, points, locations);
     }},
    {"planeIntersectsBody", "NaN plane", eBadInput,
     [](const Body& cube) { cube.planeIntersectsBody({{0, 0, 1}, kNaN}); }},
    {"findVertex", "NaN point", eBadInput, [](const Body& cube) { findVertex(cube, {kNaN, 0, 0}); }},
    {"findEdge", "infinite end", eBadInput, [](const Body& cube) { findEdge(cube, {0, 0, 0}, {kInf, 0, 0}); }},
    {"findFace", "NaN plane", eBadInput,
     [](const Body& cube) {
         Darray faces;
         findFace(cube, {{kNaN, 0, 1}, 0}, faces);
     }},
    {"breakEdge", "NaN point", eBadInput, [](Body& cube) { breakEdge(cube, {0.5, 0, kNaN}); }},
    {"isBodySelfIntersecting", "null body", ePointerIsNull, [](Body&) { isBodySelfIntersecting(nullptr); }},
    {"extremeVertices", "NaN direction", eNullVector,
     [](const Body& cube) {
         Vertex *lowest, *highest;
         extremeVertices(cube, {0, kNaN, 1}, lowest, highest);
     }},
    {"moveFace", "NaN vector", eInvalidVector,
     [](Body& cube) {
         // An output, left unset when the call throws. If the face had been moved in part before
         // the refusal, the test's look at the corners would show it.
         Face* moved;
         cube.moveFace(cube.faceList(), {0, 0, kNaN}, true, false, moved);
     }},
    {"makeArcTessellationsInExtrusionsCoincide", "NaN direction", eNullVector,
     [](Body&) {
         Body a = Body::cylinder(Line3d::kZAxis, 1, 8), b = Body::cylinder(Line3d::kXAxis, 1, 8);
         bool changed, ok;
         a.makeArcTessellationsInExtrusionsCoincide(b, {0, 0, kNaN}, changed, ok);
     }},
    {"convertToTerrainBody", "infinite height", eHeightMustBePositive,
     [](Body& cube) {
         std::vector<Face*> bottoms;
         cube.convertToTerrainBody(kInf, false, bottoms);
     }},
    {"generateUnspecifiedSurfaces", "NaN angle", eAngleMustBePositive,
     [](Body& cube) { cube.generateUnspecifiedSurfaces(kNaN, 2); }},

    // ---- Hidden lines and picking
    {"hideDisplay", "chain that loops", eBadInput,
     [](Body&) {
         Loop loop;
         Drawing drawing;
         try {
             loop.a.hideDisplay(Transf3d::kTopView, &drawing, true, kPolylines);
         } catch (ErrorCode) {
             // This must be checked here, since the drawing is gone once the exception leaves the
             // lambda. It requires that the loop is found before the first piece is put out, not
             // after some have been drawn. The bare throw then passes the same exception on, so
             // the test still sees its code.
             EXPECT_TRUE(drawing.pieces.empty() && drawing.arcs.empty());
             throw;
         }
     }},
    {"hideDisplay", "NaN view", eBadInput,
     [](Body& cube) {
         Drawing drawing;
         cube.hideDisplay(withEntry(1, 1, kNaN), &drawing, true, kSeparatePieces);
     }},
    {"pickFace", "chain that loops", eBadInput,
     [](Body&) {
         Loop loop;
         const HideIntegerTransform transform = drawingTransform(loop.b);  // b alone, before the loop closes
         loop.a.pickFace({0.5, 0.5, 0}, 0.1, transform);
     }},
    {"pickVertex", "NaN point", eBadInput,
     [](Body& cube) { cube.pickVertex({kNaN, 0, 0}, 0.1, drawingTransform(cube)); }},
    {"pickEdge", "infinite aperture", eBadInput,
     [](Body& cube) { cube.pickEdge({0, 0, 0}, kInf, drawingTransform(cube)); }},
    {"pickBody", "NaN image transform", ePickingNotPossible,
     [](Body& cube) {
         // A good transform with one field spoilt, made anew on each run.
         HideIntegerTransform transform = drawingTransform(cube);
         transform.xOffset = kNaN;
         cube.pickBody({0, 0, 0}, 0.1, transform);
     }},

    // ---- Null pointers
    {"triangulate", "null callback", eCallbackObjectPointerIsNull,
     [](const Body& cube) { cube.triangulate(nullptr, kTriangles, false); }},
    {"hideDisplay", "null callback", eCallbackObjectPointerIsNull,
     [](Body& cube) { cube.hideDisplay(Transf3d::kTopView, nullptr, true, kSeparatePieces); }},
    {"save", "null callback", eCallbackObjectPointerIsNull,
     [](const Body& cube) { cube.save(static_cast<SaveRestoreCallback*>(nullptr)); }},
    {"save", "null file", eFilePointerIsNull, [](const Body& cube) { cube.save(static_cast<std::FILE*>(nullptr)); }},
    {"save", "null name", eFileNameIsNull, [](const Body& cube) { cube.save(static_cast<const wchar_t*>(nullptr)); }},
    {"restore", "null callback", eCallbackObjectPointerIsNull,
     [](Body&) { Body::restore(static_cast<SaveRestoreCallback*>(nullptr)); }},
    {"restore", "null file", eFilePointerIsNull, [](Body&) { Body::restore(static_cast<std::FILE*>(nullptr)); }},
    {"restore", "null name", eFileNameIsNull, [](Body&) { Body::restore(static_cast<const wchar_t*>(nullptr)); }},
    {"saveToSat", "null callback", eCallbackObjectPointerIsNull,
     [](const Body& cube) { cube.saveToSat(static_cast<SaveToSatCallback*>(nullptr), false); }},
    {"saveToSat", "null file", eFilePointerIsNull,
     [](const Body& cube) { cube.saveToSat(static_cast<std::FILE*>(nullptr), false); }},
    {"saveToSat", "null name", eFileNameIsNull,
     [](const Body& cube) { cube.saveToSat(static_cast<const wchar_t*>(nullptr), false); }},
    {"hideDisplayDxf", "null name", eFileNameIsNull,
     [](Body& cube) { cube.hideDisplayDxf(Transf3d::kTopView, nullptr, true, kPolylines); }},
    {"triangulateDxf", "null name", eFileNameIsNull,
     [](const Body& cube) { cube.triangulateDxf(nullptr, kTriangles, false); }},
    {"dxfPolylineToAugmentedPolygon", "null file", eFilePointerIsNull,
     [](Body&) {
         Point3d* points;
         PolygonVertexData** data;
         int count;
         Vector3d normal;
         dxfPolylineToAugmentedPolygon(nullptr, 8, points, data, count, normal);
     }},
    {"SaveRestoreToFileCallback", "null file", eFilePointerIsNull, [](Body&) { SaveRestoreToFileCallback(nullptr); }},
    {"SaveToSatFileCallback", "null file", eFilePointerIsNull, [](Body&) { SaveToSatFileCallback(nullptr); }},
    {"checkFaceAgainstAxis", "null face", eFacePointerIsNull,
     [](Body&) { checkFaceAgainstAxis(nullptr, Line3d::kZAxis); }},
    {"moveFace", "null face", eFaceHasNoEdges,
     [](Body& cube) {
         Face* moved;
         cube.moveFace(nullptr, {0, 0, 1}, true, false, moved);
     }},
    {"mergeCoplanarFaces", "null edge", eManifoldEdgeExpected, [](Body& cube) { cube.mergeCoplanarFaces(nullptr); }},
    {"Edge::split", "null vertex", eVertexPointerIsNull,
     [](Body& cube) { cube.faceList()->edgeLoop()->split(nullptr); }},
    {"Face::insertHoles", "null body", eBodyPointerIsNull,
     [](Body& cube) {
         // An output list. The list of holes in the call is empty, so the null body has to be
         // refused even though there is nothing to insert.
         std::vector<Face*> faces;
         cube.faceList()->insertHoles({}, nullptr, faces);
     }},
    {"me", "null vertex", ePointerIsNull,
     [](Body&) {
         // The two faces and the vertex are made with a pointer to body and are not deleted here,
         // so the leak count holds only if body frees them as the exception passes.
         Body body;
         me(new Face(&body), new Face(&body), new Vertex({0, 0, 0}, &body), nullptr);
     }},
    {"makeEdgeLoop", "null vertices", ePointerIsNull,
     [](Body&) {
         Body body;
         makeEdgeLoop(nullptr, nullptr, nullptr, 3, kLoopForward, new Face(&body), nullptr);
     }},
    {"getAllConnectedEdgesSharingVertex", "null edge", ePointerIsNull,
     [](Body&) {
         Darray edges;
         getAllConnectedEdgesSharingVertex(nullptr, edges);
     }},
    {"appendDxfExtension", "null name", ePointerIsNull,
     [](Body&) {
         wchar_t out[16];
         appendDxfExtension(nullptr, out);
     }},
    {"triangulateFace", "null face", ePointerIsNull, [](Body& cube) { cube.triangulateFace(nullptr); }},
    {"changeVertexCoordinates", "null arrays", ePointerIsNull,
     [](Body& cube) { cube.changeVertexCoordinates(nullptr, nullptr, 2, false); }},
    {"changeVertexCoordinates", "NaN point", eBadInput,
     [](Body& cube) {
         // A real vertex of the cube, paired with one bad point. If the point were stored before
         // it was checked, the cube would keep a NaN corner, and the test would find it, because
         // no comparison with NaN comes out equal.
         Vertex* const vertices[] = {cube.vertexList()};
         const Point3d points[] = {{kNaN, 0, 0}};
         cube.changeVertexCoordinates(vertices, points, 1, true);
     }},
    {"polylineLength", "null points", ePointerIsNull, [](Body&) { polylineLength(nullptr, 3, true); }},
    {"isPolygonSelfIntersecting", "null points", ePointerIsNull,
     [](Body&) { isPolygonSelfIntersecting(nullptr, 4, 0, 1); }},
    {"checkPolygon", "null points", ePointerIsNull,
     [](Body&) { checkPolygon(nullptr, 4, {Vector3d::kZDir, 0}, Vector3d::kZDir); }},
    {"Face::split", "null edges", ePointerIsNull,
     [](Body& cube) { cube.faceList()->split(nullptr, nullptr, &cube); }},
    {"Face::print", "null file", eFilePointerIsNull, [](const Body& cube) { cube.faceList()->print(nullptr); }},
    {"Edge::addAfter", "null predecessor", ePointerIsNull,
     [](Body&) {
         Edge edge;
         edge.addAfter(nullptr);
     }},
    {"Edge::mergeLoopsAddBridgeEdge", "null edge", ePointerIsNull,
     [](Body& cube) { cube.faceList()->edgeLoop()->mergeLoopsAddBridgeEdge(nullptr); }},
    {"VertexSurfaceData", "null edge", ePointerIsNull, [](Body&) { VertexSurfaceData data(nullptr); }},
    {"Vertex::vertexSurfaceData", "null edge", ePointerIsNull,
     [](Body& cube) { cube.vertexList()->vertexSurfaceData(nullptr); }},
    {"Callback::outputTriangle", "null corners", ePointerIsNull,
     [](Body&) { Callback(1).outputTriangle(nullptr, 3); }},
    {"OutputToDxfFileCallback::outputTriangle", "null corners", eEdgePointerIsNull,
     [](Body&) {
         // testing::TempDir() ends in a separator, so the file name can be joined on directly.
         // With a usable path, the null corners are the only bad argument of the two calls.
         const std::wstring path = toWide(testing::TempDir()) + L"bad_calls.dxf";
         OutputToDxfFileCallback(path.c_str()).outputTriangle(nullptr, 3);
     }},
    {"printEdge", "null edge", ePointerIsNull, [](Body&) { printEdge(nullptr); }},
    {"printFace", "null face", ePointerIsNull, [](Body&) { printFace(nullptr); }},
    {"printVertex", "null vertex", ePointerIsNull, [](Body&) { printVertex(nullptr); }},
    {"dbgPrintFaceAsLisp", "null face", ePointerIsNull,
     [](Body&) { dbgPrintFaceAsLisp(nullptr, L"never written.lsp"); }},
    {"dbgPrintPolygonAsLisp", "null points", ePointerIsNull,
     [](Body&) { dbgPrintPolygonAsLisp(nullptr, 3, true, L"never written.lsp"); }},
    {"Face from points", "null points", ePointerIsNull,
     [](Body&) {
         // The cast gives the null pointer its type, so that the constructor taking points is the
         // one chosen.
         Body body;
         new Face(static_cast<const Point3d*>(nullptr), 4, kLoopForward, false, &body);
     }},
    {"Face from points", "NaN point", eBadInput,
     [](Body&) {
         // Unlike the null pointer above, the bad value sits in the third point, so a constructor
         // that checks as it builds must also undo the edges it has made and leave body without a
         // half-built face.
         Body body;
         new Face(kNaNSquare, 4, kLoopForward, false, &body);
     }},
    {"Circle3d::tessellate", "null output", ePointerIsNull,
     [](Body&) { Circle3d(Line3d::kZAxis, 1).tessellate(8, true, {1, 0, 0}, {0, 1, 0}, nullptr); }},
    {"SaveRestoreToFileCallback::saveBytes", "null buffer", ePointerIsNull,
     [](Body&) { SaveRestoreToFileCallback(stdout).saveBytes(nullptr, 4); }},
    // Ignored, as a null face or vertex is.
    {"addSurface", "null surface", eOk, [](Body& cube) { cube.addSurface(nullptr); }},
    {"addCurve", "null curve", eOk, [](Body& cube) { cube.addCurve(nullptr); }},
};

/// A DLL does not use the program's allocation functions, so there its blocks cannot be counted.
#ifdef _WIN32
constexpr bool kCountsTheLibrarysBlocks = false;
#else
// Where this is false, only the two comparisons of block counts are dropped. The code thrown and
// the state of the cube are still checked.
constexpr bool kCountsTheLibrarysBlocks = true;
#endif

/// The blocks still in use after the call, less those before it. A first call may fill caches that last, so the
/// second one counts.
int blocksLeftBy(const std::function<void()>& call) {
    call();
    // Suppose 100 blocks are in use, and the first call fills a cache of 3 and leaks 1. This reads
    // 104, the second call leaks one more, and the result is 1: the leak without the cache.
    const int before = gBlocksInUse;
    call();
    return gBlocksInUse - before;
}

TEST(BadCalls, ThrowANamedCodeLeakNothingAndChangeNothing) {
    for (const BadCall& bad : kBadCalls) {
        // This comes before the count is taken, for the string and the trace may allocate and last
        // until the end of the round. Taken the other way about, they would look like a leak.
        SCOPED_TRACE(std::string(bad.call) + " with " + bad.argument);
        const int blocksBefore = gBlocksInUse;
        {
            // The inner scope destroys the cube before the last comparison, so what a refused edit
            // attached to the cube, and the cube failed to free, is counted too.
            Body cube = unitCube();
            ErrorCode thrown = eOk;
            // The std::function made from the outer lambda may need a block for its captures, but
            // it takes it before the first call and gives it back after the return, so the count
            // inside is not disturbed. `thrown` is set by both calls, and the second one's code is
            // the one compared.
            const int blocksLeft = blocksLeftBy([&] { thrown = codeThrownBy([&] { bad.run(cube); }); });
            if (kCountsTheLibrarysBlocks) {
                EXPECT_EQ(blocksLeft, 0);
            }
            EXPECT_EQ(thrown, bad.code);
            // Comes after two refused calls on the same cube, so damage that builds up shows as
            // well. Volume and validity do not notice a cube that was merely shifted or turned,
            // hence the look at the corners that follows.
            EXPECT_THAT(cube, IsValidSolidOfVolume(1.0));
            // Every coordinate of a unit cube's corner is 0 or 1, exactly 0.5 from 0.5, and these
            // differences carry no rounding error, so == is right here. A corner moved to x = 1.1
            // gives about 0.6 and fails. An empty list would pass, but the volume above rules that
            // out.
            EXPECT_TRUE(std::ranges::all_of(verticesOf(cube), [](const Vertex* vertex) {
                const Point3d& p = vertex->point();
                return std::abs(p.x - 0.5) == 0.5 && std::abs(p.y - 0.5) == 0.5 && std::abs(p.z - 0.5) == 0.5;
            }));
        }
        if (kCountsTheLibrarysBlocks) {
            // Spans the whole row, with the first call and the life of the cube. A cache filled by
            // the first call is therefore allowed only if it goes away along with the cube.
            EXPECT_EQ(gBlocksInUse, blocksBefore);
        }
    }
}

// ---- Out of memory

struct Operation {
    // `run` takes nothing and must build all it needs, since it is started again for every
    // allocation that is made to fail, and must free all of it by the time it returns or throws.
    const char* name;
    std::function<void()> run;
};

/// Public operations beyond the primitives, the Booleans and the triangle cache, which have tests of their own.
const Operation kOperations[] = {
    {"extrusion with an arc",
     [] {
         // The same arc as in extrudeWithArc, left unedited, so that the extrusion succeeds once
         // it is given memory enough.
         PolygonVertexData arc(PolygonVertexData::kArcByBulge, 0.5, 8);
         PolygonVertexData* data[] = {&arc, nullptr, nullptr, nullptr};
         Body::extrusion(kSquare, data, 4, Vector3d::kZDir, {0, 0, 1});
     }},
    {"convex hull",
     [] {
         // The first five points are corners of the hull. The sixth lies inside it: its
         // coordinates add up to 0.6, under the 1 of the slanting face of the first four.
         const Point3d points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0.2, 0.2, 0.2}};
         Body::convexHull(points, 6);
     }},
    {"slice",
     [] {
         std::vector<Point3d> points;
         std::vector<int> loops;
         // The plane passes 0.1 from the centre of a sphere of radius 1, so it cuts well through
         // the body and the outputs have something to hold.
         Body::sphere({0, 0, 0}, 1, 8).slice({{0, 0, 1}, 0.1}, points, loops);
     }},
    {"hidden lines",
     [] {
         Body body = Body::cylinder(Line3d::kZAxis, 1, 8);
         Drawing drawing;
         body.hideDisplay(Transf3d::kIsometricView, &drawing, true, kPolylinesAndArcs);
     }},
    {"save and restore",
     [] {
         // Save and restore share one channel, so the bytes written are those read back. If either
         // fails, unwinding frees the channel with whatever it holds, and a body that is restored
         // is a temporary that goes at once.
         MemoryChannel channel;
         Body::sphere({0, 0, 0}, 1, 6).save(&channel);
         Body::restore(&channel);
     }},
    {"classify a segment",
     [] {
         std::vector<Point3d> points;
         std::vector<PointInBodyLocation> locations;
         // The segment runs from x = -1 to 2 through the middle of the cube, so it enters at x = 0
         // and leaves at x = 1, and has parts both outside and inside.
         unitCube().classifyLineSegment({-1, 0.5, 0.5}, {2, 0.5, 0.5}, points, locations);
     }},
};

// Runs each operation again and again, letting one more allocation succeed each time, until it
// gets through. Every allocation in turn is thus the one that fails, and each time the operation
// must throw eFail and give back all it took.
TEST(BadCalls, RunningOutOfMemoryThrowsACodeAndLeaksNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "a DLL does not use the program's allocation functions";
#endif
    for (const auto& [name, run] : kOperations) {
        SCOPED_TRACE(name);
        bool done = false;
        int failures = 0;
        // `failures` is both the number of the round and the allocations allowed in it. An
        // operation needing 20 fails in rounds 0 to 19 and succeeds in round 20. The increment
        // still runs after that round, so the count ends at 21.
        for (; !done; ++failures) {
            const int blocksBefore = gBlocksInUse;
            // From here until the limit is lifted, any allocation counts against it, so nothing of
            // the test's own that might allocate belongs in between.
            gAllocationsLeft = failures;
            ErrorCode code = eOk;
            bool threwAnotherException = false;
            try {
                run();
            } catch (ErrorCode thrown) {
                code = thrown;
            } catch (...) {
                // Catching everything makes sure that the limit below is lifted. An exception that
                // left the test from here would leave the limit in force for whatever runs next.
                threwAnotherException = true;
            }
            // Lifts the limit before any assertion, since building a failure message needs memory
            // itself.
            gAllocationsLeft = -1;
            // Must come before `done` is worked out: after a foreign exception, such as
            // std::bad_alloc, `code` is still eOk and the round would pass for a success. An
            // ASSERT leaves the test at the first failure, where an EXPECT would let the loop go
            // on.
            ASSERT_FALSE(threwAnotherException) << "after " << failures << " allocations";
            done = code == eOk;
            // Any other code would mean that the lack of memory was taken for a bad argument.
            ASSERT_TRUE(done || code == eFail) << "threw " << errorString(code) << " after " << failures;
            // Holds for the successful round too, so an operation listed above may not leave a
            // cache behind that outlives its bodies.
            ASSERT_EQ(gBlocksInUse, blocksBefore) << "after " << failures << " allocations";
        }
        // Guards against a loop that proves nothing, as when the allocations are not being
        // counted. As the count ends one above the allocations needed, more than 5 means that the
        // operation made at least five.
        EXPECT_GT(failures, 5);
    }
}

/// Whether this process may use only so much memory that filling it is quick, as tests/CMakeLists.txt sees to.
bool limitsAddressSpace() {
#ifdef _WIN32
    return false;
#else
    rlimit limit{};
    // The soft limit, in bytes, may be at most 8 GiB, that is 8589934592, which is too large for
    // an int and so is shifted as an rlim_t. An unlimited process reports a huge value and gives
    // false, and so does a failed query, so in doubt the large calls are not run.
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur <= (rlim_t{8} << 30);
#endif
}

/// Whether the address sanitizer refuses large blocks, as tests/CMakeLists.txt asks it to.
bool limitsEachBlock() {
    const char* options = std::getenv("ASAN_OPTIONS");
    // Only the name of the option is looked for, not its value. The null test comes first, since a
    // string_view must not be made from a null pointer.
    return options && std::string_view(options).find("max_allocation_size_mb") != std::string_view::npos;
}

// Last, for an allocator may keep what was freed. Approximations whose counts fit an int, but not the memory limit.
TEST(BadCalls, ApproximationsThatFillTheMemoryLimitThrowACode) {
    const struct {
        const char* name;
        bool canRun;  // else it would take all the memory there is
        void (*run)();
    } calls[] = {
        {"sphere of approximation 1e4, in small blocks", limitsAddressSpace(),
         [] {
             // The radius is 1000 because kBadCalls shows the same approximation refused with
             // eBadInput for radius 1, where vertices would coincide. That refusal would come
             // before memory ran short.
             Body::sphere({0, 0, 0}, 1000, 10000);
         }},
        {"cylinder of approximation 1e8, in a large block", limitsAddressSpace() || limitsEachBlock(),
         [] {
             // The circle is about 6283 round, so each of the 1e8 sides is some 6e-5 long. The
             // large radius and the count, which is within an int, leave the shortage of memory as
             // the reason to fail.
             Body::cylinder(lineAlong({0, 0, 0}, {0, 0, 1000}), 1000, 100000000);
         }},
    };
    int ran = 0;
    for (const auto& [name, canRun, run] : calls) {
        if (!canRun) continue;
        SCOPED_TRACE(name);
        const int blocksBefore = gBlocksInUse;
        // Expects the same code as for an allocation made to fail on purpose. eBadInput here would
        // mean that the arguments were refused and memory was never put to the test.
        EXPECT_EQ(codeThrownBy(run), eFail);
        EXPECT_EQ(gBlocksInUse, blocksBefore);
        ++ran;
    }
    // Skips only if neither call could run. Where just the large block is limited, the cylinder
    // alone runs and decides the result.
    if (ran == 0) GTEST_SKIP() << "needs a limit on memory";
}

}  // namespace
}  // namespace Trivolex

/*
 * Feeds the DXF reader small texts and checks the corners, bulges, normal or error code that come
 * back. PolygonFrom writes a text to a temporary file and reads it at once, keeping the thrown
 * code beside the results. The valid cases compare places in space, or the solid extruded from
 * them; the failing ones check that nothing is left behind.
 */
#include "exchange/dxf_polygon.h"
#include "support/checks.h"
#include "support/shapes.h"
#include "support/system.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;

// Keeps the code of a failed read instead of letting it out of the constructor, so a test can look
// at the code and at what the reader left. The base class frees the arrays.
struct PolygonFrom : DxfPolygon {
    explicit PolygonFrom(const std::string& text, int approx = 16) {
        // The file is binary, so that line ends arrive as they are on every platform.
        const TemporaryFile file;
        file.write(text);
        // The handle returned by open() lives until the end of the full expression, so the file
        // stays open for the whole read.
        code = codeThrownBy([&] { read(file.open("rb").get(), approx); });
    }

    // After a failed read points is null and count is 0, which gives an empty list.
    std::vector<Point3d> corners() const { return {points, points + count}; }

    ErrorCode code;
};

auto IsTheSquare() { return ElementsAre(IsAt(0, 0, 0), IsAt(2, 0, 0), IsAt(2, 2, 0), IsAt(0, 2, 0)); }

// The direction (2, 4, 4) has length 6 and becomes (1, 2, 2) / 3, and group 30 lifts the outline
// by 6 along it. A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle.
TEST(DxfReader, ATiltedPolylineWithBulgesExtrudesToTheExpectedSolid) {
    PolygonFrom slot(dxfPolyline("8 LAYER 70 1 30 6 210 2 220 4 230 4", kSlotVertices));
    ASSERT_EQ(slot.count, 4);
    EXPECT_EQ(slot.data[0], nullptr);
    EXPECT_EQ(slot.data[1]->type, PolygonVertexData::kArcByBulge);
    EXPECT_EQ(slot.data[1]->bulge, 1);
    EXPECT_EQ(slot.data[1]->approx, 16);

    // The axes by the arbitrary-axis rule.
    const Vector3d x = Vector3d(-2, 1, 0) / std::sqrt(5), y = Vector3d(-2, -4, 5) / std::sqrt(45),
                   z = Vector3d(1, 2, 2) / 3;
    EXPECT_THAT(slot.normal, IsAt(z));
    EXPECT_THAT(slot.points[1], IsAt(Point3d::kNull + x * 4.5 - y + z * 6));

    const Body solid = slot.extruded(3);
    // The rectangle of 4 by 2 and two halves of a 16-gon of radius 1, times the height 3. The
    // centroid lies midway between 0.5 and 4.5 along x, and at 6 + 3 / 2 = 7.5 along z.
    EXPECT_THAT(solid, IsValidSolidOfVolume(3 * (4 * 2 + polygonArea(1, 16))));
    double area, volume;
    Point3d centroid, moments, products;
    solid.massProperties(area, volume, centroid, moments, products);
    EXPECT_THAT(centroid, IsAt(Point3d::kNull + x * 2.5 + z * 7.5));
}

// Once a component is given, the missing ones count as 0: 210 3 alone gives (1, 0, 0). A direction
// that is almost null or not a number falls back to (0, 0, 1). With 230 -1 the x axis turns round
// as well, so (2, 2) at the height 5 lands on (-2, 2, -5).
TEST(DxfReader, TheExtrusionDirectionChoosesThePlane) {
    const struct {
        const char* header;
        Vector3d normal;
        Point3d thirdCorner;
    } cases[] = {
        {"70 1 30 5", {0, 0, 1}, {2, 2, 5}},    {"70 1 30 5 230 -1", {0, 0, -1}, {-2, 2, -5}},
        {"70 129 210 3", {1, 0, 0}, {0, 2, 2}}, {"70 1 210 1e-11", {0, 0, 1}, {2, 2, 0}},
        {"70 1 210 nan", {0, 0, 1}, {2, 2, 0}},
    };
    for (const auto& [header, normal, thirdCorner] : cases) {
        const PolygonFrom square(dxfPolyline(header, kSquareVertices));
        ASSERT_EQ(square.count, 4) << header;
        EXPECT_THAT(square.normal, IsAt(normal)) << header;
        EXPECT_THAT(square.points[2], IsAt(thirdCorner)) << header;
    }
}

TEST(DxfReader, SkipsWhatIsNoCornerOfTheFirstPolyline) {
    // Junk and 1e-999 read as 0, "mm" after a number is dropped, and a vertex's own group 30 has
    // no effect. The vertex with flag 16, the attrib, the polyline in the blocks section and the
    // second polyline add no corners.
    const std::string text =
        dxfLines("0 section 2 blocks 0 polyline 70 8 0 endsec 0 section 2 entities 0 line 1 polyline 0 polyline 70 1") +
        dxfLines("0 vertex 10 junk 30 9 0 vertex 10 7 70 16 0 attrib 10 8 0 vertex 10 +2e0 20 1e-999 70 8") +
        " \t0\nVertex\n 10\n  2.\n+20\n.2E1mm\n" + dxfLines("0 vertex 20 2 0 seqend 0 polyline 70 0");
    EXPECT_THAT(PolygonFrom(text).corners(), IsTheSquare());
}

TEST(DxfReader, CopesWithCarriageReturnsAndLinesOfAnyLength) {
    // With the NUL and the line end, the lengths from 997 to 1000 make lines of 999 to 1003
    // characters.
    for (const int length : {1, 997, 998, 999, 1000, 5000})
        for (const char* lineEnd : {"\n", "\r\n"}) {
            std::string text;
            const std::string comment = std::string(length, 'x') + '\0';
            for (const char c : dxfPolyline("999 " + comment + " 70 1", kSquareVertices))
                text += c == '\n' ? lineEnd : std::string(1, c);
            EXPECT_THAT(PolygonFrom(text).corners(), IsTheSquare()) << length;
        }
}

// Bit 1 of group 70 closes the polyline; 9, 17 and 65 have it too but are refused for their other
// bit. A number too large is an error, unlike one too small.
TEST(DxfReader, EachFailureHasItsCodeAndLeavesNothing) {
    const std::string entities = "0 SECTION 2 ENTITIES ";
    const struct {
        std::string text;
        ErrorCode code;
        int approx = 16;
    } cases[] = {
        {"", eEntitiesSectionNotFoundInDxfFile},
        {dxfLines("2 ENTITIES 0 SECTION 2 HEADER 0 POLYLINE"), eEntitiesSectionNotFoundInDxfFile},
        {dxfLines(entities + "0 LWPOLYLINE 70 1 0 EOF"), ePolylineEntityNotFoundInDxfFile},
        {dxfPolyline("70 8", kSquareVertices), ePolylineMustBeClosed},
        {dxfPolyline("66 1", kSquareVertices), ePolylineMustBeClosed},
        {dxfPolyline("70 1", "0 VERTEX"), ePolylineMustBeClosed},
        {dxfPolyline("70 9", kSquareVertices), e3dPolylineOrMeshNotAllowed},
        {dxfPolyline("70 17", kSquareVertices), e3dPolylineOrMeshNotAllowed},
        {dxfPolyline("70 65", kSquareVertices), e3dPolylineOrMeshNotAllowed},
        {dxfLines(entities + "0 POLYLINE 70"), eBadDxfFile},
        {dxfLines(entities + "0 POLYLINE 70 1 0"), eBadDxfFile},
        {dxfLines(entities + "0 POLYLINE 70 1 " + kSquareVertices), eBadDxfFile},
        {dxfPolyline("70 1", "0 VERTEX 0 VERTEX 10 1e999"), eBadDxfFile},
        {dxfPolyline("70 1", "0 VERTEX 0 VERTEX 10 1 42 nan"), eBadDxfFile},
        {dxfPolyline("70 1", kSlotVertices), eApproximationMustBeAtLeastFour, 3},
    };
    for (const auto& [text, code, approx] : cases) {
        const PolygonFrom polygon(text, approx);
        EXPECT_EQ(polygon.code, code) << text;
        // DxfPolygon starts with a count of -1 and a normal along x, so the zeros seen here were
        // written by the reader even though it failed.
        EXPECT_TRUE(!polygon.points && !polygon.data && polygon.count == 0 && polygon.normal.isExactNull()) << text;
    }
}

}  // namespace
}  // namespace Trivolex

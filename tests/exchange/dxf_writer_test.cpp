/*
 * Checks the DXF files written for facets, strips and line drawings. Files are turned back into
 * groups, then into entities, and for solids into a Mesh whose volume and drawn edge length must
 * match the body. The fixture DxfSquare calls the writer directly to pin down single entities,
 * while the last tests cover when a file is completed and how copies of a writer share it. A file
 * can be read back only after its writer has ended it.
 */
#include "exchange/solids.h"
#include "model/traversal.h"
#include "support/checks.h"
#include "support/system.h"

#include <map>
#include <sstream>

namespace Trivolex {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::SizeIs;

constexpr std::string_view kOpening =
    "999\nThis file was produced by Trivolex facetted solid modeler\n  0\nSECTION\n  2\nENTITIES\n";
constexpr std::string_view kEnding = "  0\nENDSEC\n  0\nEOF\n";

/// The groups between the opening and the ending of the file, with blanks for line ends.
std::string groupsIn(const TemporaryFile& file) {
    const std::string text = file.readText();
    EXPECT_TRUE(text.starts_with(kOpening) && text.ends_with(kEnding)) << text;
    std::istringstream lines(text.substr(kOpening.size(), text.size() - kOpening.size() - kEnding.size()));
    std::string groups;
    // Groups are pairs of lines, a code and its value. The code is padded to three characters,
    // which stoi() skips, so the lines "  8" and "0" become "8 0".
    for (std::string code, value; std::getline(lines, code) && std::getline(lines, value);) {
        EXPECT_EQ(code.size(), 3u);
        groups += (groups.empty() ? "" : " ") + std::to_string(std::stoi(code)) + " " + value;
    }
    return groups;
}

std::string groupsWrittenBy(auto output) {
    const TemporaryFile file(u8"drawing.dxf");
    {
        // The inner block destroys the writer before the file is read, since the ending is written
        // when the last copy goes.
        OutputToDxfFileCallback writer(file.name());
        output(writer);
    }
    return groupsIn(file);
}

// The groups of one entity by code; a repeated code keeps its last value. A missing number reads
// as 0, so a vertex without group 42 is straight. point(11) takes its coordinates from groups 11,
// 21 and 31.
struct DxfEntity {
    std::map<int, std::string> groups;

    const std::string& name() const { return groups.at(0); }
    double real(int code) const { return groups.contains(code) ? std::stod(groups.at(code)) : 0; }
    int integer(int code) const { return static_cast<int>(real(code)); }
    Vector3d point(int code) const { return {real(code), real(code + 10), real(code + 20)}; }
};

std::vector<DxfEntity> entitiesIn(const TemporaryFile& file) {
    std::istringstream words(groupsIn(file));
    std::vector<DxfEntity> entities;
    int code = 0;
    for (std::string value; words >> code >> value;) {
        // A group 0 starts an entity. The first group of the file has to be one, since back()
        // needs an entity to write to. Values must hold no blanks, because the groups are split at
        // them.
        if (code == 0) entities.emplace_back();
        entities.back().groups[code] = value;
    }
    return entities;
}

/// What a viewer makes of 3DFACE entities and polyface meshes.
struct Mesh {
    explicit Mesh(const std::vector<DxfEntity>& entities) {
        std::vector<Vector3d> points;
        int facesToCome = 0;
        for (const DxfEntity& entity : entities) {
            EXPECT_EQ(entity.groups.at(8), "0");
            if (entity.name() == "3DFACE") {
                add({entity.point(10), entity.point(11), entity.point(12), entity.point(13)}, entity.integer(70));
            } else if (entity.name() == "POLYLINE") {
                points.clear();
                // Group 72 announces the number of faces. Each face record counts it down, and
                // SEQEND expects to find 0.
                facesToCome = entity.integer(72);
            } else if (entity.name() == "SEQEND") {
                EXPECT_EQ(facesToCome, 0);
            } else if (entity.integer(70) == 192) {
                points.push_back(entity.point(10));
            } else {
                // Corners are numbered from 1, and a minus sign hides the side that starts there.
                // Thus 1, -2, 3 gives the mask 2, which hides the side from the second corner to
                // the third.
                const int a = entity.integer(71), b = entity.integer(72), c = entity.integer(73);
                add({points.at(std::abs(a) - 1), points.at(std::abs(b) - 1), points.at(std::abs(c) - 1)},
                    (a < 0) + 2 * (b < 0) + 4 * (c < 0));
                --facesToCome;
            }
        }
    }

    // Bit i of the mask belongs to the side from corner i to the next. A 3DFACE made from a
    // triangle repeats its last corner, which adds neither volume nor length.
    void add(const std::vector<Vector3d>& corners, int invisible) {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Vector3d &from = corners[i], &to = corners[(i + 1) % corners.size()];
            // Adds the signed tetrahedron of the origin, the first corner and this side. Sides
            // that touch the first corner give zero, so a triangle adds one term and a quad two.
            // Over a closed mesh the sum is the enclosed volume, wherever the origin lies.
            volume += corners[0] % (from * to) / 6;
            if (!(invisible >> i & 1)) drawnLength += from.dist(to);
        }
    }

    double volume = 0, drawnLength = 0;
};

Mesh meshOf(const Body& body, TriangulationType type, bool caching) {
    const TemporaryFile file(u8"mesh.dxf");
    body.triangulateDxf(file.name(), type, caching);
    return Mesh(entitiesIn(file));
}

void expectSameSolidAndEdges(const Body& body) {
    double edgeLength = 0;
    // Both sums count an edge twice, here by its two half-edges and in the mesh by the facets on
    // its two sides. Bridges must stay hidden, so they add nothing.
    for (const Edge* edge : edgesOf(body)) edgeLength += edge->isBridge() ? 0 : edge->vector().length();
    for (const TriangulationType type : {kTriangles, kTrianglesAndQuads, kTriangleStrips}) {
        // Strips are available only with caching; without it the call throws.
        const Mesh mesh = meshOf(body, type, type == kTriangleStrips);
        EXPECT_NEAR(mesh.volume, enclosedVolume(body), 1e-9) << type;
        EXPECT_NEAR(mesh.drawnLength, edgeLength, 1e-9) << type;
    }
}

TEST(DxfWriter, AViewerGetsEachSolidBackWithItsEdges) {
    for (const Solid& solid : kSolids) {
        SCOPED_TRACE(solid.name);
        expectSameSolidAndEdges(solid.make());
    }
    forEachSeed(10, [](Random& random) { expectSameSolidAndEdges(randomBlocks(random)); });
}

/// A face of colour 7 whose half-edges start at (0, 0), (1, 0), (1, 1) and (0, 1), at the height 0.1.
class DxfSquare : public testing::Test {
protected:
    DxfSquare() {
        const Point3d corners[] = {{0, 0, 0.1}, {1, 0, 0.1}, {1, 1, 0.1}, {0, 1, 0.1}};
        (new Face(corners, 4, kLoopForward, false, &body, edges))->setColor(7);
        // Different from the face's colour, so the output shows which of the two was used: facets
        // carry 7, lines and arcs carry 5.
        edges[0]->setColor(5, false);
    }

    std::string facet(std::vector<Edge*> corners) {
        return groupsWrittenBy([&](auto& writer) { writer.outputTriangle(corners.data(), int(corners.size())); });
    }
    std::string polyline(std::vector<double> bulges, bool closed, bool visible) {
        // The height 9 must not turn up in the output, since line drawings are flat. As many
        // points are used as there are bulges.
        const Point3d points[] = {{1, 2, 9}, {-3, 4.5, 9}, {1e-7, 1e20, 9}};
        return groupsWrittenBy([&](auto& writer) {
            writer.outputPolyline(edges, points, bulges.data(), int(bulges.size()), closed, visible);
        });
    }
    std::string arc(double start, double end) {
        return groupsWrittenBy([&](auto& writer) { writer.outputArc(edges[0], {1, 2, 9}, 3, start, end, true); });
    }

    Body body;
    Edge* edges[4];
};

TEST_F(DxfSquare, Facets) {
    const std::string z = " 0.10000000000000001 ";
    // The fourth corner repeats the third and takes over its flag. The side from edges[2] back to
    // edges[0] is the diagonal of the square, so bits 4 and 8 are both set, which makes 12. When
    // the diagonal comes first, only bit 1 is set.
    EXPECT_EQ(facet({edges[0], edges[1], edges[2]}), "0 3DFACE 8 0 62 7 10 0 20 0 30" + z + "11 1 21 0 31" + z +
                                                         "12 1 22 1 32" + z + "13 1 23 1 33" + z + "70 12");
    EXPECT_THAT(facet({edges[2], edges[0], edges[1]}), testing::EndsWith(" 70 1"));
    EXPECT_THAT(facet({edges, edges + 4}), testing::EndsWith(" 13 0 23 1 33" + z + "70 0"));
    edges[1]->setBridgeFlag(kOn);
    edges[3]->setColor(0xFFFFFFFF, false);
    // The bridge sets bit 2 and the edge without a colour bit 8, which makes 10.
    EXPECT_THAT(facet({edges, edges + 4}), testing::EndsWith(" 70 10"));
}

TEST_F(DxfSquare, Strips) {
    const auto strip = [](std::vector<Edge*> corners, bool flag) {
        return groupsWrittenBy([&](auto& writer) { writer.outputTriStrip(corners.data(), 4, flag); });
    };
    const auto corner = [](const std::string& xy) { return " 0 VERTEX 8 0 " + xy + " 30 0.10000000000000001 70 192"; };
    const std::string face = " 0 VERTEX 8 0 10 0 20 0 30 0 70 128 ";
    // The first triangle is 1, 2, 3 and the second is turned to 3, 2, 4, so both face the same
    // way. The minus signs hide the diagonal between corners 2 and 3 from either side. With the
    // flag off, the first triangle is the turned one.
    EXPECT_EQ(strip({edges[0], edges[1], edges[3], edges[2]}, true),
              "0 POLYLINE 8 0 66 1 70 64 71 4 72 2" + corner("10 0 20 0") + corner("10 1 20 0") + corner("10 0 20 1") +
                  corner("10 1 20 1") + face + "71 1 72 -2 73 3" + face + "71 -3 72 2 73 4 0 SEQEND 8 0");
    EXPECT_THAT(strip({edges[0], edges[3], edges[1], edges[2]}, false),
                testing::HasSubstr(face + "71 2 72 1 73 -3" + face + "71 -2 72 3 73 4"));
}

TEST_F(DxfSquare, LinesAndArcs) {
    const std::string shown = " 8 TRIVOLEX_VISIBLE 62 5", hidden = " 8 TRIVOLEX_HIDDEN 62 5";
    // Two points without a bulge make a LINE. Closing them or adding a bulge needs a POLYLINE,
    // where group 42 is written only for a bulge other than zero.
    EXPECT_EQ(polyline({0, 0}, false, false), "0 LINE" + hidden + " 10 1 20 2 11 -3 21 4.5");
    EXPECT_EQ(polyline({0, -0.5}, true, true), "0 POLYLINE" + shown + " 66 1 10 0 20 0 30 0 70 1 0 VERTEX" + shown +
                                                   " 10 1 20 2 0 VERTEX" + shown + " 10 -3 20 4.5 42 -0.5 0 SEQEND" +
                                                   shown);
    EXPECT_THAT(
        polyline({0, 0, 0}, false, true),
        testing::AllOf(testing::HasSubstr("30 0 0 VERTEX"), testing::HasSubstr("10 9.9999999999999995e-08 20 1e+20")));
    // Equal angles mean a full circle. Angles go in as radians and come out as degrees.
    EXPECT_EQ(arc(1, 1), "0 CIRCLE" + shown + " 10 1 20 2 40 3");
    EXPECT_EQ(arc(0, kHalfPi), "0 ARC" + shown + " 10 1 20 2 40 3 50 0 51 90");

    edges[0]->setColor(0xFFFFFFFF, false);
    // An edge of the colour 0xFFFFFFFF is not drawn at all, whereas a missing edge is an error.
    EXPECT_EQ(polyline({0, 0}, false, true) + arc(0, 1), "");
    edges[0] = nullptr;
    EXPECT_THROWS_CODE(eEdgePointerIsNull, polyline({0, 0}, false, true));
    EXPECT_THROWS_CODE(eEdgePointerIsNull, arc(0, 1));
}

std::vector<DxfEntity> drawingOf(Body body, const Transf3d& view, HiddenLineDrawingImprove improve) {
    const TemporaryFile file(u8"view.dxf");
    body.hideDisplayDxf(view, file.name(), true, improve);
    return entitiesIn(file);
}

TEST(DxfWriter, HiddenLinesGetTheirLayersAndColours) {
    Body cube = unitCube();
    cube.setColor(5);
    cube.setHiddenLineParams(kMarkHiddenLines, false, false);
    std::map<std::string, double> lengthOnLayer;
    for (const DxfEntity& line : drawingOf(cube, Transf3d::kIsometricView, kSeparatePieces)) {
        EXPECT_EQ(line.name(), "LINE");
        EXPECT_EQ(line.integer(62), 5);
        // In the isometric view each edge of the unit cube shrinks to the square root of 2/3,
        // about 0.816. Dividing by that gives back whole edges: nine visible and three hidden.
        lengthOnLayer[line.groups.at(8)] += line.point(10).dist(line.point(11)) / std::sqrt(2.0 / 3);
    }
    EXPECT_THAT(lengthOnLayer, ElementsAre(testing::Pair("TRIVOLEX_HIDDEN", DoubleNear(3, 1e-6)),
                                           testing::Pair("TRIVOLEX_VISIBLE", DoubleNear(9, 1e-6))));
}

TEST(DxfWriter, RimsComeOutAsCirclesBulgesAndArcs) {
    const auto disc = [] { return Body::cylinder(Line3d::kZAxis, 2, 16); };
    // Keeps the half where x is negative, with a straight chord from y = -2 to y = 2.
    const auto half = [&] { return disc() - planeThrough(Point3d::kNull, Vector3d::kXDir); };
    const auto fromAbove = [](Body body) { return drawingOf(body, Transf3d::kIdentity, kPolylinesAndArcs); };

    const auto circle = fromAbove(disc());
    ASSERT_THAT(circle, SizeIs(1));
    EXPECT_EQ(circle[0].name(), "CIRCLE");
    EXPECT_NEAR(circle[0].real(40), 2, 1e-6);

    const auto outline = fromAbove(half());
    // The polyline, its two vertices and the SEQEND. One vertex carries the half circle and the
    // other the chord, in an order that is left open.
    ASSERT_THAT(outline, SizeIs(4));
    EXPECT_EQ(outline[0].integer(70), 1);
    const DxfEntity& rim = outline[outline[1].real(42) != 0 ? 1 : 2];
    EXPECT_NEAR(rim.real(42), rim.real(20) / 2, 1e-6);  // counter-clockwise from y = 2, or clockwise from y = -2

    Body withoutChord = half();
    // Takes the colour from all edges in the plane x = 0, so only the rim remains. An open run of
    // arc comes out as an ARC, from 90 to 270 degrees.
    for (Edge* edge : edgesOf(withoutChord))
        if (std::abs(pointAlong(edge, 0.5).x) < 1e-9) edge->setColor(0xFFFFFFFF, true);
    const auto arc = fromAbove(withoutChord);
    ASSERT_THAT(arc, SizeIs(1));
    EXPECT_EQ(arc[0].name(), "ARC");
    EXPECT_NEAR(arc[0].real(50), 90, 1e-4);
    EXPECT_NEAR(arc[0].real(51), 270, 1e-4);
}

TEST(DxfWriter, TheFileIsCompletedEvenIfThereIsNothingOrTheWorkFails) {
    const TemporaryFile empty(u8"empty.dxf"), failed(u8"failed.dxf");
    Body().triangulateDxf(empty.name(), kTriangles, false);
    EXPECT_EQ(groupsIn(empty), "");
    EXPECT_THROWS_CODE(eTriStripsMayBeGeneratedOnlyWhenCachingTriangles,
                       unitCube().triangulateDxf(failed.name(), kTriangleStrips, false));
    // groupsIn() also checks the opening and the ending, so an empty result means a complete file
    // with nothing in it, although the call threw.
    EXPECT_EQ(groupsIn(failed), "");
}

TEST(DxfWriter, TheLastCopyCompletesTheFile) {
    const TemporaryFile first(u8"first.dxf"), second(u8"second.dxf");
    {
        OutputToDxfFileCallback survivor(second.name());
        {
            const OutputToDxfFileCallback writer(first.name());
            // The temporary copy writes to the shared file and goes, but the file stays open
            // because writer still holds it.
            OutputToDxfFileCallback(writer).g(1, "copy");
            // Assignment lets go of the second file. That was its last holder, so the file is
            // already complete in the next line, while survivor now keeps the first one open
            // beyond the life of writer.
            survivor = writer;
            EXPECT_EQ(groupsIn(second), "");
        }
        survivor.g(2, "assigned");
    }
    EXPECT_EQ(groupsIn(first), "1 copy 2 assigned");
}

TEST(DxfWriter, ClosingEndsTheFileForAllCopies) {
    EXPECT_EQ(groupsWrittenBy([](OutputToDxfFileCallback& writer) {
                  OutputToDxfFileCallback(writer).close();
                  EXPECT_THROWS_CODE(eFilePointerIsNull, writer.g(1, 2));
                  // The edge is null too, yet the code is that of the file, so the file is checked
                  // first. The empty result shows that the ending was written once and not again
                  // by the destructors.
                  EXPECT_THROWS_CODE(eFilePointerIsNull, writer.outputArc(nullptr, Point3d::kNull, 1, 0, 0, true));
              }),
              "");
}

}  // namespace
}  // namespace Trivolex

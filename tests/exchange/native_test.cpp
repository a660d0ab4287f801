/*
 * Checks the native format against files that are laid out byte by byte, without the library's own
 * saving code. A Layout collects the bytes and the offsets of named fields, and pyramidFile fills
 * one with a small solid that uses the kinds of record the tests need. The tests restore it whole,
 * with one integer replaced or cut short, and compare the topology, the geometry or the error
 * code. Further tests save bodies, restore them and save them again, which must give the same
 * bytes once the start of each loop is put back.
 */
#include "exchange/memory_channel.h"
#include "exchange/solids.h"
#include "model/traversal.h"
#include "support/checks.h"

#include <bit>
#include <map>

namespace Trivolex {
namespace {

using testing::ElementsAre;

/// Lays out bytes by hand, and remembers where the named fields are.
class Layout {
public:
    Layout& text(const std::string& characters) { return bytes += characters, *this; }
    Layout& byte(int value) { return lowBytes(value, 1); }
    Layout& ints(std::initializer_list<std::int64_t> values) {
        // Only the low 32 bits are kept, so that both -1 and 0x80000000 can be given as they are.
        for (const std::int64_t value : values) lowBytes(value, 4);
        return *this;
    }
    Layout& reals(std::initializer_list<double> values) {
        for (const double value : values) lowBytes(std::bit_cast<std::uint64_t>(value), 8);
        return *this;
    }
    /// Of several fields of one name the first counts.
    Layout& at(const std::string& name) { return offsets_.try_emplace(name, bytes.size()), *this; }

    /// The bytes with an integer replaced, so many integers after the named field.
    std::string with(const std::string& name, int after, std::int64_t value) const {
        // The copy keeps its length and the original stays whole. With the signature in bytes 0 to
        // 7 and the version in 8 to 11, the counts start at 12, so ("counts", 1, 14) replaces
        // bytes 16 to 19. A name that was never recorded throws.
        return std::string(bytes).replace(offsets_.at(name) + 4 * after, 4, Layout().ints({value}).bytes);
    }

    std::string bytes;

private:
    Layout& lowBytes(std::uint64_t value, int count) {
        // The lowest byte comes first whatever the machine: 0x80000000 becomes 00 00 00 80.
        for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> 8 * i);
        return *this;
    }

    std::map<std::string, std::size_t> offsets_;
};

// Only kCurrent has vertex normals and face attributes. kOldButSigned has the signature with
// version 7, while kUnsigned says 1000 like the current format and differs in its header by the
// missing signature alone.
enum class Format { kCurrent, kUnsigned, kOldButSigned };

/// A pyramid of volume 4, with a surface of each kind on its faces and a curve of each kind on its base. `turned`
/// starts each loop with its last half-edge.
Layout pyramidFile(Format format = Format::kCurrent, bool turned = false) {
    const bool current = format == Format::kCurrent;
    Layout file;
    if (format != Format::kUnsigned) file.at("signature").text("Trivolex");
    file.at("version").ints({format == Format::kOldButSigned ? 7 : 1000});
    // The counts are of vertices, half-edges, faces, surfaces and curves, in the order in which
    // the records follow. The base has 4 half-edges and each of the four sides 3, which makes 16.
    file.at("counts").ints({5, 16, 5, 5, 2}).at("body flags").ints({kBodyShowBridgeEdges});

    for (const Point3d p : {Point3d(0, 0, 0), {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 3}}) {
        file.at("vertex").reals({p.x, p.y, p.z});
        // The apex has two normals. A byte of 1 announces a normal, its surface's index and four
        // bytes of padding; a byte of 0 ends the list, and is all that the other vertices have.
        if (current && p.z == 3) {
            file.byte(1).reals({0, 0, 1}).at("normal's surface").ints({3, 0});
            file.byte(1).reals({0.6, 0, 0.8}).ints({1, 0});
        }
        if (current) file.byte(0);
    }

    // Each edge must occur once in each direction: the base runs from 3 to 2, the side on it from
    // 2 to 3. Seen from above the base is clockwise, so that it faces down.
    for (std::vector<int> loop : {std::vector{3, 2, 1, 0}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}) {
        // The last element moves to the front: 3 2 1 0 becomes 0 3 2 1.
        if (turned) std::rotate(loop.begin(), loop.end() - 1, loop.end());
        for (const int vertex : loop) {
            const int curve = loop.size() == 4 && vertex < 2 ? vertex : -1;
            // The top bit marks the last half-edge of a loop, which is how a reader finds the
            // loop's end. A curve of -1 means none.
            file.at("edge").ints({vertex == loop.back() ? 0x80000000 : 0, vertex, curve, 10 + vertex});
        }
    }
    for (int face = 0; face < 5; ++face) {
        file.at("face").ints({kFaceConvex, face, 20 + face});
        // The attributes run from -1 to 3, so that a negative one is covered too.
        if (current) file.ints({face - 1});
    }

    // A point, the direction of the axis and the start direction. The numbers that follow differ
    // from surface to surface, so that a mixed-up field shows.
    const std::initializer_list<double> frame{1, 2, 3, 0, 0, 1, 0, 1, 0};
    file.at("surface").ints({0});
    file.ints({1}).reals(frame).reals({1.5}).ints({8, 0});
    file.ints({2}).reals(frame).reals({2.5, 0.25}).ints({12, 0});
    file.ints({3}).reals(frame).reals({3.5}).ints({16, 0});
    file.ints({4}).reals(frame).reals({4.5, 0.5}).ints({20, 24});
    file.at("curve").ints({0});
    // The matrix is written row by row: its last column is the origin (4, 5, 6), its third the
    // axis (0, -1, 0).
    file.ints({1}).reals({1, 0, 0, 4, 0, 0, -1, 5, 0, 1, 0, 6, 0, 0, 0, 1}).reals({5.5}).ints({28, 0});
    return file;
}

TEST(NativeFormat, RestoresTheTopologyOfAHandWrittenFile) {
    // The file claims a valid interval but holds none, so the flag has to be off after restoring.
    const Body body = restoredFrom(pyramidFile().with("body flags", 0, kBodyShowBridgeEdges | kBodyIntervalValid));
    EXPECT_EQ(body.flags(), kBodyShowBridgeEdges);

    const auto surfaces = snapshot(surfacesOf(body));
    const auto vertices = snapshot(verticesOf(body));
    int position = 0;
    for (const Face* face : facesOf(body)) {
        EXPECT_EQ(face->flags(), kFaceConvex);
        EXPECT_EQ(face->surface(), surfaces[position]);
        EXPECT_EQ(face->color(), 20u + position);
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(face->attrib()), position++ - 1);
    }
    // The loop was written as 3 2 1 0, and its head is now the last half-edge, the one from vertex
    // 0. Hence next() leads to vertex 3 with color 10 + 3, and prev() to vertex 1 with the second
    // curve.
    const Edge* head = body.faceList()->edgeLoop();
    EXPECT_EQ(head->vertex(), vertices[0]);
    EXPECT_EQ(head->flags(), 0x80000000);
    EXPECT_EQ(head->curve(), body.curveList());
    EXPECT_EQ(head->prev()->curve(), body.curveList()->next());
    EXPECT_EQ(head->next()->color(), 13u);
    EXPECT_EQ(head->partner()->curve(), nullptr);

    const auto normals = snapshot(recordsOf(vertices[4]));
    ASSERT_EQ(normals.size(), 2u);
    EXPECT_EQ(normals[0]->surface(), surfaces[3]);
    EXPECT_THAT(normals[1]->normal(), IsAt(0.6, 0, 0.8));
    EXPECT_THAT(body, IsValidSolidOfVolume(4));
}

TEST(NativeFormat, RestoresTheGeometryOfAHandWrittenFile) {
    const Body body = restoredFrom(pyramidFile().bytes);
    const auto surfaces = snapshot(surfacesOf(body));
    EXPECT_EQ(surfaces[0]->type(), Surface::kUnspecified);
    const auto& cylinder = dynamic_cast<CylinderSurface&>(*surfaces[1]);
    const auto& cone = dynamic_cast<ConeSurface&>(*surfaces[2]);
    const auto& sphere = dynamic_cast<SphereSurface&>(*surfaces[3]);
    const auto& torus = dynamic_cast<TorusSurface&>(*surfaces[4]);
    const auto& circle = dynamic_cast<CircleCurve&>(*body.curveList()->next());

    EXPECT_THAT(cylinder.axis().point, IsAt(1, 2, 3));
    EXPECT_THAT(cylinder.axis().dir, IsAt(0, 0, 1));
    EXPECT_THAT(cylinder.startDir(), IsAt(0, 1, 0));
    EXPECT_THAT(circle.origin(), IsAt(4, 5, 6));
    EXPECT_THAT(circle.axis().dir, IsAt(0, -1, 0));
    EXPECT_THAT((std::array{cylinder.radius(), cone.radius(), cone.tanAngle(), sphere.radius(), torus.majorRadius(),
                            torus.minorRadius(), circle.radius()}),
                ElementsAre(1.5, 2.5, 0.25, 3.5, 4.5, 0.5, 5.5));
    EXPECT_THAT((std::array{cylinder.approx(), cone.approx(), sphere.approx(), torus.majorApprox(), torus.minorApprox(),
                            circle.approx()}),
                ElementsAre(8, 12, 16, 20, 24, 28));
}

TEST(NativeFormat, SavesExactlyTheHandWrittenBytesAndZeroesThePadding) {
    // The -1 goes into the padding behind the surface's index. Restoring must ignore it and saving
    // must write 0 again.
    const Body body = restoredFrom(pyramidFile().with("normal's surface", 1, -1));
    // Restoring makes the last half-edge the head, and saving starts from the head, so the turned
    // file is expected.
    EXPECT_EQ(bytesOf(body), pyramidFile(Format::kCurrent, true).bytes);

    const std::string empty = Layout().text("Trivolex").ints({1000, 0, 0, 0, 0, 0, 0}).bytes;
    EXPECT_EQ(bytesOf(Body()), empty);
    EXPECT_TRUE(restoredFrom(empty).isNull());
}

TEST(NativeFormat, OlderVersionsHaveNoNormalsOrAttributes) {
    for (const Format format : {Format::kUnsigned, Format::kOldButSigned}) {
        const Body body = restoredFrom(pyramidFile(format).bytes);
        for (const Face* face : facesOf(body)) EXPECT_EQ(face->attrib(), nullptr);
        for (const Vertex* vertex : verticesOf(body)) EXPECT_EQ(vertex->vertexSurfaceDataList(), nullptr);
        // The second face's color is right only if nothing was read for the attribute that the
        // first one lacks.
        EXPECT_EQ(body.faceList()->next()->color(), 21u);
        EXPECT_THAT(body, IsValidSolidOfVolume(4));
    }
}

TEST(NativeFormat, RefusesDamagedFiles) {
    constexpr ErrorCode kNewer = eFileIsNewerThanCurrentVersionOfModeler, kBad = eBadDataRestored;
    // Each row replaces one integer, counted from the named field. In an edge, 1 is the vertex,
    // which may not be missing, and 2 the curve, where -1 means none and -2 is therefore the first
    // bad value. In a vertex, 1 is the upper half of x.
    const struct {
        const char* field;
        int after, value;
        ErrorCode code;
    } cases[] = {
        {"signature", 0, 999, eIncorrectFile},
        {"signature", 1, 1000, eIncorrectFile},
        {"version", 0, 1001, kNewer},
        {"version", 0, 0, kNewer},
        {"counts", 0, 0, kBad},
        {"counts", 0, -1, kBad},
        {"counts", 0, 10'000'000, kBad},
        {"counts", 1, 14, kBad},
        {"counts", 1, 15, kBad},
        {"counts", 1, 17, kBad},
        {"counts", 2, 0, kBad},
        {"counts", 3, 6, kBad},
        {"counts", 4, 17, kBad},
        {"vertex", 1, 0x7ff80000, kBad},  // not a number
        {"normal's surface", 0, -1, kBad},
        {"normal's surface", 0, 5, kBad},
        {"edge", 1, -1, kBad},
        {"edge", 1, 5, kBad},
        {"edge", 2, -2, kBad},
        {"edge", 2, 2, kBad},
        {"face", 1, -2, kBad},
        {"face", 1, 5, kBad},
        {"surface", 0, 5, kBad},
        {"curve", 0, 2, kBad},
    };
    const Layout file = pyramidFile();
    for (const auto& [field, after, value, code] : cases) {
        // Each row starts from the undamaged file, so the damages do not add up.
        const std::string bytes = file.with(field, after, value);
        EXPECT_THROWS_CODE(code, restoredFrom(bytes)) << field << " + " << after << " = " << value;
    }
}

// The channel's exception must come through as it is, not turned into eBadDataRestored. The size
// stops one short of the whole file, which would succeed.
TEST(NativeFormat, EveryTruncationPassesOnTheCodeOfTheChannel) {
    for (const Format format : {Format::kCurrent, Format::kUnsigned}) {
        const std::string bytes = pyramidFile(format).bytes;
        for (std::size_t size = 0; size < bytes.size(); ++size)
            EXPECT_THROWS_CODE(eRestoreError, restoredFrom(bytes.substr(0, size))) << size;
    }
}

// The sizes are in the order of the half-edges, so comparing two bodies' lists compares them edge
// by edge.
std::vector<int> ringSizes(const Body& body) {
    std::vector<int> sizes;
    for (const Edge* edge : edgesOf(body)) sizes.push_back(countOf(ringOf(edge)));
    return sizes;
}

void expectRoundTrip(const Body& body) {
    const std::string bytes = bytesOf(body);
    Body restored = restoredFrom(bytes);
    // Restoring has moved each head to the loop's last half-edge; one step on is the first one
    // again, without which the bytes would differ.
    for (Face* face : facesOf(restored)) face->setEdgeLoop(face->edgeLoop()->next());
    // Saved flags include this one, but restoring clears it, so it is copied for the comparison of
    // the bytes.
    restored.setFlag(kBodyIntervalValid, body.isFlagOn(kBodyIntervalValid));
    EXPECT_EQ(bytesOf(restored), bytes);
    restored.modified();
    EXPECT_EQ(ringSizes(restored), ringSizes(body));
    EXPECT_THAT(restored, IsValidSolidOfVolume(enclosedVolume(body)));
}

TEST(NativeFormat, RoundTripsKeepListsRingsAndVolume) {
    for (const Solid& solid : kSolids) {
        SCOPED_TRACE(solid.name);
        expectRoundTrip(solid.make());
    }
    expectRoundTrip(-unitCube());
    forEachSeed(30, [](Random& random) { expectRoundTrip(randomBlocks(random)); });
}

TEST(NativeFormat, ABridgeDoesNotJoinAnEdgeBetweenTheSameVertices) {
    Body body;
    const auto at = [&](double x, double y, double z) { return new Vertex({x, y, z}, &body); };
    // Four half-edges join a and b: the first loop goes there and back along a bridge, and the
    // other two loops share a real edge.
    Vertex *a = at(0, 0, 0), *b = at(1, 1, 0);
    for (const auto& loop :
         {std::vector{a, b, a, at(4, 0, 0), at(0, 4, 0)}, {a, b, at(0, 0, 1)}, {b, a, at(1, 0, 1)}}) {
        Face* face = new Face(&body);
        for (Vertex* vertex : loop) new Edge(vertex, face, nullptr, nullptr, nullptr);
        if (loop.size() == 5) face->edge(1)->setFlagOn(kEdgeBridge), face->edge(2)->setFlagOn(kEdgeBridge);
    }
    const Body restored = restoredFrom(bytesOf(body));
    // Two pairs give four half-edges with a ring of 2. Joined by their vertices alone, all four
    // would be in one ring of 4. The remaining half-edges have no partner.
    EXPECT_EQ(std::ranges::count(ringSizes(restored), 2), 4);
}

TEST(NativeFormat, ANormalWithoutASurfaceDoesNotSpoilTheFile) {
    const Body body = unitCube();
    // This normal has no surface, and restoring refuses a normal with the index -1, so saving must
    // not write it that way.
    body.vertexList()->setVertexSurfaceDataList(new VertexSurfaceData);
    EXPECT_THAT(restoredFrom(bytesOf(body)), IsValidSolidOfVolume(1));
}

// Unlike a body, which throws for a null channel, a transform does nothing. Comparing the saved
// bytes shows that no number changed even in its last bit.
TEST(NativeFormat, ATransformIgnoresANullChannel) {
    Transf3d transform = awkwardMotion();
    transform.save(nullptr);
    transform.restore(nullptr);
    EXPECT_EQ(bytesOf(transform), bytesOf(awkwardMotion()));
}

}  // namespace
}  // namespace Trivolex

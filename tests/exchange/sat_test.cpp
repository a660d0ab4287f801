/*
 * Exports bodies as SAT text and reads it back with a small reader that shares no code with the
 * exporter. Constructing a SatFile splits the lines into records and then walks from the body
 * through lumps, shells, faces and loops to the coedges, checking links, orientation and geometry
 * and adding up a volume for each shell. A broken link therefore fails in any test that builds a
 * SatFile, and the tests themselves compare counts, volumes or exact text. The records must all be
 * loaded before the walk, as links may point forward.
 */
#include "exchange/solids.h"
#include "support/checks.h"
#include "support/random.h"
#include "support/system.h"

#include <set>
#include <sstream>

namespace Trivolex {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

std::string satOf(const Body& body, bool colors = false) {
    return textWrittenBy([&](std::FILE* file) { body.saveToSat(file, colors); });
}

/// Reads SAT text as a foreign program would: from the body down, checking every link both ways.
class SatFile {
public:
    /// The keyword, and then the fields from 1 on.
    using Words = std::vector<std::string>;

    explicit SatFile(const std::string& text) {
        std::istringstream lines(text);
        // The three header lines are kept apart, so that the first record gets index 0 and $n
        // refers to records[n].
        for (std::string& line : header) std::getline(lines, line);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            records.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
            EXPECT_EQ(records.back().back(), "#");
        }
        EXPECT_EQ(header[0], "400 " + std::to_string(records.size()) + " 1 0");
        EXPECT_EQ(records.at(0)[0], "body");
        // The numbers are field positions: the body's field 2 holds its first lump, and a lump's
        // field 4 leads back to the body.
        for (const int lump : chain(0, 2, "lump", 4)) {
            // The entry comes first, so that even a lump without shells would be counted.
            shellVolumes.emplace_back();
            for (const int shell : chain(lump, 3, "shell", 6)) shellVolumes.back().push_back(volumeOfShell(shell));
        }
    }

    std::vector<int> all(const std::string& keyword) const {
        std::vector<int> found;
        for (int i = 0; i < std::ssize(records); ++i)
            if (records[i][0] == keyword) found.push_back(i);
        return found;
    }
    int count(const std::string& keyword) const { return static_cast<int>(all(keyword).size()); }
    /// The record that a field refers to, which must be of this kind; -1 for none.
    int follow(int record, int field, const std::string& keyword) const {
        const std::string& word = records.at(record).at(field);
        EXPECT_EQ(word[0], '$');
        // The dollar sign is cut off: $12 gives 12, and $-1 gives -1.
        const int target = std::stoi(word.substr(1));
        EXPECT_TRUE(target == -1 || records.at(target)[0] == keyword) << "record " << record << ", field " << field;
        return target;
    }
    double volume() const {
        double sum = 0;
        for (const auto& lump : shellVolumes)
            for (const double shell : lump) sum += shell;
        return sum;
    }

    std::string header[3];
    std::vector<Words> records;
    std::vector<std::vector<double>> shellVolumes;  ///< lump by lump

private:
    // Lumps, shells, faces and loops are linked lists with the next member in field 2. Each member
    // must also name the owner from which the list was reached.
    std::vector<int> chain(int owner, int firstField, const std::string& keyword, int ownerField) const {
        std::vector<int> members;
        for (int at = follow(owner, firstField, keyword); at != -1; at = follow(at, 2, keyword)) {
            EXPECT_EQ(follow(at, ownerField, records[owner][0]), owner);
            members.push_back(at);
        }
        return members;
    }
    /// The coedges that this field leads round.
    std::vector<int> cycle(int first, int field) const {
        std::vector<int> members{first};
        // The limit ends the walk even where the links run into a circle that never comes back to
        // the first coedge.
        for (int at = first; (at = follow(at, field, "coedge")) != first && members.size() <= records.size();)
            members.push_back(at);
        return members;
    }

    Vector3d triple(int record, int field) const {
        const Words& words = records.at(record);
        return {std::stod(words.at(field)), std::stod(words.at(field + 1)), std::stod(words.at(field + 2))};
    }
    bool isForward(int coedge) const { return records.at(coedge)[6] == "forward"; }
    int edgeOf(int coedge) const { return follow(coedge, 5, "edge"); }
    // An edge has its start in field 2 and its end in field 3; a reversed coedge runs along it
    // backwards and swaps them.
    int startOf(int coedge) const { return follow(edgeOf(coedge), isForward(coedge) ? 2 : 3, "vertex"); }
    int endOf(int coedge) const { return follow(edgeOf(coedge), isForward(coedge) ? 3 : 2, "vertex"); }
    Vector3d position(int vertex) const { return triple(follow(vertex, 3, "point"), 2); }
    int planeOf(int coedge) const { return follow(follow(follow(coedge, 7, "loop"), 4, "face"), 6, "plane-surface"); }
    // Here * is the cross product and % the dot product. With the normal (0, 0, 1) and a coedge
    // along (1, 0, 0) this is (0, 1, 0), to the left of the coedge, where the face lies.
    Vector3d intoFace(int coedge) const {
        return triple(planeOf(coedge), 5) * (position(endOf(coedge)) - position(startOf(coedge))).normalize();
    }

    // Adds up the pyramids from the origin to each face. Of a unit cube at the origin, three faces
    // lie in planes through it and give 0, the others 1 * 1 / 3 each, together 1. A cavity's faces
    // point inwards, so its volume is negative.
    double volumeOfShell(int shell) const {
        double volume = 0;
        for (const int face : chain(shell, 4, "face", 4)) {
            const int plane = follow(face, 6, "plane-surface");
            const Vector3d root = triple(plane, 2), normal = triple(plane, 5);
            EXPECT_NEAR(normal % triple(plane, 8), 0, 1e-12);
            double area = 0;
            // Each coedge adds the signed area of its triangle with the root. Loops round holes
            // run the other way and are thereby subtracted.
            for (const int loop : chain(face, 3, "loop", 4))
                for (const int coedge : cycle(follow(loop, 3, "coedge"), 2)) {
                    checkCoedge(coedge, loop);
                    const Vector3d from = position(startOf(coedge)) - root, to = position(endOf(coedge)) - root;
                    EXPECT_NEAR(from % normal, 0, 1e-9);
                    area += normal % (from * to) / 2;
                }
            // The area is positive only if the loops run counter-clockwise about the plane's
            // normal.
            EXPECT_GT(area, 0);
            volume += area * (root % normal) / 3;
        }
        return volume;
    }

    void checkCoedge(int coedge, int loop) const {
        const int next = follow(coedge, 2, "coedge");
        EXPECT_EQ(follow(next, 3, "coedge"), coedge);
        EXPECT_EQ(follow(coedge, 7, "loop"), loop);
        EXPECT_EQ(endOf(coedge), startOf(next));
        // The starts are enough: in a closed loop each end is the start of the next coedge.
        checkVertex(startOf(coedge));
        checkEdge(edgeOf(coedge), coedge);
    }

    /// The partners alternate in sense and go once round the edge, counter-clockwise.
    void checkEdge(int edge, int coedge) const {
        const int curve = follow(edge, 5, "straight-curve");
        const Vector3d start = position(follow(edge, 2, "vertex")), direction = triple(curve, 5);
        EXPECT_THAT(triple(curve, 2), IsAt(start));
        EXPECT_THAT((position(follow(edge, 3, "vertex")) - start).normalize(), IsAt(direction));

        const std::vector<int> ring = cycle(coedge, 4);
        // The edge names a single coedge, and any one in the ring will do.
        EXPECT_THAT(ring, testing::Contains(follow(edge, 4, "coedge")));
        double turned = 0;
        for (const int member : ring) {
            const int partner = follow(member, 4, "coedge");
            EXPECT_EQ(edgeOf(member), edge);
            EXPECT_NE(isForward(member), isForward(partner));
            const Vector3d from = intoFace(member), to = intoFace(partner);
            // This is the counter-clockwise angle from one face to the next, between 0 and a full
            // turn. For a quarter turn atan2(-1, 0) + pi is pi / 2; a plain atan2 would make three
            // quarters negative.
            turned += std::atan2(-(direction % (from * to)), -(from % to)) + kPi;
        }
        // At a cube's edge this is 90 + 270 degrees. With four or more faces, partners in the
        // wrong order would need more than one turn.
        EXPECT_NEAR(turned, kTwoPi, 1e-9);
    }

    /// It has an edge that ends in it, or else a list of several.
    void checkVertex(int vertex) const {
        const int list = follow(vertex, 1, "vertedge-sys-attrib");
        std::vector<int> edges{follow(vertex, 2, "edge")};
        if (list != -1) {
            // A vertex with a list leaves its own edge field empty.
            EXPECT_THAT(edges, ElementsAre(-1));
            EXPECT_EQ(follow(list, 4, "vertex"), vertex);
            edges.resize(std::stoi(records[list][5]));
            // Six words come before the edges and the closing # after them.
            EXPECT_EQ(records[list].size(), edges.size() + 7);
            for (int i = 0; i < std::ssize(edges); ++i) edges[i] = follow(list, 6 + i, "edge");
        }
        for (const int edge : edges)
            EXPECT_TRUE(follow(edge, 2, "vertex") == vertex || follow(edge, 3, "vertex") == vertex);
    }
};

auto IsAbout(double volume) { return testing::DoubleNear(volume, 1e-9); }

void expectSameSolid(const SatFile& file, const Body& body) {
    EXPECT_THAT(file.volume(), IsAbout(enclosedVolume(body)));
    EXPECT_EQ(file.count("face"), body.faceCount());
    EXPECT_EQ(file.count("vertex"), body.vertexCount());
}

TEST(SatExport, AReaderGetsEachSolidBack) {
    for (const Solid& solid : kSolids) {
        SCOPED_TRACE(solid.name);
        const Body body = solid.make();
        const SatFile file(satOf(body));
        expectSameSolid(file, body);
        EXPECT_EQ(std::ssize(file.shellVolumes), solid.lumps);
        EXPECT_EQ(file.count("shell"), solid.shells);
        // The body is also checked against the volume from the file, so the export must have left
        // it valid.
        EXPECT_THAT(body, IsValidSolidOfVolume(file.volume()));
    }
}

TEST(SatExport, AReaderGetsBackBlocksThatTouchInEveryWay) {
    forEachSeed(30, [](Random& random) {
        const Body body = randomBlocks(random);
        expectSameSolid(SatFile(satOf(body)), body);
    });
}

TEST(SatExport, WritesTheHeaderAndEachKindOfLineExactly) {
    Body body = boxBetween({0, 0, 0.1}, {1, 1, 1.1 + 1 / 3.0});
    // Colors are written as signed integers, so this one appears as -2.
    body.setColor(0xFFFFFFFE);
    const std::string text = satOf(body, true);
    const SatFile file(text);
    // A cube takes 85 records, and the color adds one for each of its 6 faces and 12 edges.
    EXPECT_EQ(file.header[0], "400 103 1 0");
    EXPECT_THAT(file.header[1], testing::StartsWith("17 Quorvane Trivolex 13 Nox 7.0.2 NT 24 "));
    // The start has 40 characters. Of the 24 that its last number announces, only the length is
    // checked.
    EXPECT_EQ(file.header[1].size(), 40u + 24);
    EXPECT_EQ(file.header[2], " 1 1e-06 1e-10");

    // In the order of the file.
    std::size_t position = 0;
    // The indices follow from the order of the records: faces from 3, loops from 9, edges from 15,
    // coedges from 27, vertices from 51, planes from 59, straight curves from 65, points from 77
    // and colors from 85.
    for (const char* fragment :
         {"\nbody $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n",
          "face $85 $4 $9 $2 $-1 $59 forward single #\n", "loop $-1 $-1 $27 $3 #\n", "edge $86 ",
          " $27 $65 forward #\n", "coedge $-1 $28 $30 ", " $15 forward $9 $-1 #\n", " reversed ", "\nvertex $-1 ",
          " $77 #\n", "plane-surface $-1 ", " forward_v I I I I #\nstraight-curve $-1 ", " I I #\npoint $-1 ",
          " 1.433333333333333 #\n",
          "color-vesko-attrib $-1 $-1 $-1 $3 -2 #\ncolor-vesko-attrib $-1 $-1 $-1 $15 -2 #\n"}) {
        // The search goes on from the start of the last match, not from its end, so neighboring
        // fragments may share characters.
        position = text.find(fragment, position);
        ASSERT_NE(position, text.npos) << fragment << " in\n" << text;
    }
    EXPECT_EQ(SatFile(satOf(body)).records.size(), 85u);
    EXPECT_THAT(SatFile(satOf(Body())).records, ElementsAre(ElementsAre("body", "$-1", "$-1", "$-1", "$-1", "#")));
}

TEST(SatExport, HolesAreLoopsAndBridgesVanish) {
    const SatFile file(satOf(plateWithTwoHoles()));
    // Each of the two holes opens on two faces, which gives 4 loops more than faces.
    EXPECT_EQ(file.count("loop"), file.count("face") + 4);
    EXPECT_EQ(file.count("edge") * 2, file.count("coedge"));
    // Euler's formula for one shell with two handles and four inner loops.
    EXPECT_EQ(file.count("vertex") - file.count("edge") + file.count("face") - 4, 2 - 2 * 2);
}

TEST(SatExport, ACavityBelongsToTheInnermostLumpAroundIt) {
    // The cubes have edges of 8, 6, 4 and 2. Each solid one takes the cavity directly within it,
    // so the smallest cavity goes to the lump of 64, although the one of 512 surrounds it too.
    EXPECT_THAT(SatFile(satOf(hollowInHollow())).shellVolumes,
                ElementsAre(ElementsAre(IsAbout(512), IsAbout(-216)), ElementsAre(IsAbout(64), IsAbout(-8))));
    EXPECT_THAT(SatFile(satOf(together(together(cubeAround(2), cubeAround(4)), cavity(cubeAround(1))))).shellVolumes,
                ElementsAre(ElementsAre(IsAbout(64), IsAbout(-8)), ElementsAre(IsAbout(512))));
}

TEST(SatExport, OfACavityInNoLumpOnlyTheVerticesRemain) {
    // The box is within the tetrahedron's bounding box but beyond its slanted face, as 7 + 7 + 7
    // is more than 9. A test of the bounds alone would take it for a cavity of this lump, whose
    // volume is 9 * 9 * 9 / 6 = 121.5.
    const Body wedge = Body::tetrahedron({0, 0, 0}, {9, 0, 0}, {0, 9, 0}, {0, 0, 9});
    const SatFile file(satOf(together(wedge, cavity(boxBetween({7, 7, 7}, {8, 8, 8})))));
    EXPECT_THAT(file.shellVolumes, ElementsAre(ElementsAre(IsAbout(121.5))));
    EXPECT_EQ(file.count("face"), 4);
    EXPECT_EQ(std::ranges::count_if(file.all("vertex"), [&](int at) { return file.follow(at, 2, "edge") == -1; }), 8);
}

TEST(SatExport, AVertexListsOneEdgeOfEachFan) {
    const SatFile file(satOf(threeTipsTogether()));
    ASSERT_EQ(file.count("vertedge-sys-attrib"), 1);
    const SatFile::Words& list = file.records[file.all("vertedge-sys-attrib")[0]];
    EXPECT_EQ(list[5], "3");
    // The edges lie between field 6 and the closing #, and the set shows that none is listed
    // twice.
    EXPECT_EQ(std::set(list.begin() + 6, list.end() - 1).size(), 3u);

    // Two cubes that touch in a corner have two separate fans there. Along a common edge, as in
    // the next line, the faces of both hang together round its ends, and no list is needed.
    EXPECT_EQ(SatFile(satOf(unitCube() + boxBetween({1, 1, 1}, {2, 2, 2}))).count("vertedge-sys-attrib"), 1);
    EXPECT_EQ(SatFile(satOf(unitCube() + boxBetween({1, 1, 0}, {2, 2, 1}))).count("vertedge-sys-attrib"), 0);
}

TEST(SatExport, AFreeCoedgeIsItsOwnPartner) {
    Body open = unitCube();
    Edge* edge = open.faceList()->edgeLoop()->next();
    // The edge becomes two, each with one coedge. Such a file is searched as text, since SatFile
    // expects partners of opposite sense.
    edge->removePartner();
    // That half-edge is the first coedge, which follows 1 body, 1 lump, 1 shell, 6 faces, 6 loops and 13 edges.
    EXPECT_THAT(satOf(open), HasSubstr("\ncoedge $-1 $29 $31 $28 $15 forward"));
}

TEST(SatExport, ManyCavitiesFindTheirLumps) {
    constexpr int kLumps = 3, kCavities = 40;
    Body body;
    for (int lump = 0; lump < kLumps; ++lump) {
        const double y = 4 * lump;
        body = together(body, boxBetween({0, y, 0}, {2 * kCavities + 1, y + 3, 3}));
        // The lumps get 38, 39 and 40 cavities, each lump's outer shell coming on top. Different
        // numbers show when a cavity goes to the wrong lump. The cavities are 1 wide and 1 apart,
        // so they do not touch, and each is put before the body it belongs to.
        for (int i = 0; i < kCavities + lump - 2; ++i)
            body = together(cavity(Body::box({1.0 + 2 * i, y + 1, 1}, {1, 1, 1})), body);
    }
    const SatFile file(satOf(body));
    EXPECT_THAT(file.shellVolumes, ElementsAre(testing::SizeIs(39), testing::SizeIs(40), testing::SizeIs(41)));
}

TEST(SatExport, ACallbackGetsTypedValuesAndMayAbort) {
    struct Tracer : SaveToSatCallback {
        void saveRecordIndex(int) override { add('$'); }
        void saveString(const char*) override { add('s'); }
        void saveDouble(double) override { add('d'); }
        void saveInt(int) override { add('i'); }
        void add(char call) {
            // The 21st call throws, and the export must stop there and pass the code on.
            throwUnless(calls.size() < 20, eSaveError);
            calls += call;
        }
        std::string calls;
    } tracer;
    EXPECT_THROWS_CODE(eSaveError, hollowInHollow().saveToSat(&tracer, true));
    // The 20 calls are the three header lines, with the number of records as an integer, then the
    // whole body record, and the lump's record up to its last index.
    EXPECT_EQ(tracer.calls,
              "sis"
              "ss"
              "ddds"
              "s$$$$s"
              "s$$$$");
}

}  // namespace
}  // namespace Trivolex

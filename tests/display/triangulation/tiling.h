// An oracle for triangulations.
#pragma once

#include "model/traversal.h"
#include "support/checks.h"

#include <map>

namespace Trivolex {

using Corners = std::vector<Edge*>;

/// Keeps what it is given. Strips are also taken apart into pieces.
struct Recorder : OutputTriangleCallback {
    struct Strip {
        Corners entries;
        bool startsEven;
    };

    void outputTriangle(Edge* const* edges, int count) override { pieces.emplace_back(edges, edges + count); }
    void outputTriStrip(Edge* const* edges, int count, bool flag) override {
        strips.push_back({{edges, edges + count}, flag});
        for (int k = 0; k + 2 < count; ++k, flag = !flag)
            pieces.push_back({edges[flag ? k : k + 1], edges[flag ? k + 1 : k], edges[k + 2]});
    }

    std::vector<Corners> pieces;
    std::vector<Strip> strips;
};

inline Recorder triangulated(const Body& body, TriangulationType type, bool caching = false) {
    Recorder recorder;
    body.triangulate(&recorder, type, caching);
    return recorder;
}

/// Pieces tile a face exactly when each is convex and faces its way, and their sides cancel but for the face's loop.
/// A piece belongs to the face of its third corner.
inline void expectTiling(const Body& body, const std::vector<Corners>& pieces) {
    std::map<std::tuple<const Face*, const Vertex*, const Vertex*>, int> sides;
    const auto count = [&](const Face* face, const Vertex* from, const Vertex* to, int times) {
        std::less<>()(from, to) ? sides[{face, from, to}] += times : sides[{face, to, from}] -= times;
    };
    for (const Edge* edge : edgesOf(body)) count(edge->face(), edge->vertex(), endOf(edge), -1);
    for (const Corners& piece : pieces) {
        const Face* face = piece[2]->face();
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const Edge *a = piece[i], *b = piece[(i + 1) % piece.size()], *c = piece[(i + 2) % piece.size()];
            count(face, a->vertex(), b->vertex(), 1);
            const double turn = tripleProduct(face->plane().normal, b->point() - a->point(), c->point() - b->point());
            // Rounding decides whether a quad gets a straight corner, but no triangle may be flat.
            ASSERT_GT(turn, piece.size() == 3 ? 1e-13 : -1e-12)
                << testing::PrintToString(std::vector{a->point(), b->point(), c->point()}) << " in "
                << testing::PrintToString(cornersOf(face));
        }
    }
    for (const auto& [side, excess] : sides) ASSERT_EQ(excess, 0);

    // The pieces weigh as much as the faces: area for area, and the volume that they enclose with the origin.
    std::map<const Face*, double> areas;
    double volume = 0;
    for (const Corners& piece : pieces)
        for (std::size_t i = 1; i + 1 < piece.size(); ++i) {
            const Point3d a = piece[0]->point(), b = piece[i]->point(), c = piece[i + 1]->point();
            areas[piece[2]->face()] += tripleProduct(piece[2]->face()->plane().normal, b - a, c - a) / 2;
            volume += tripleProduct(a.toVector3d(), b.toVector3d(), c.toVector3d()) / 6;
        }
    const double size = std::max(1.0, body.interval().length());
    bool isPlanar = true;
    for (const Face* face : facesOf(body)) {
        isPlanar &= face->isPlanar();
        ASSERT_NEAR(areas[face], face->area(), 1e-10 * sqr(size));
    }
    if (isPlanar) {
        ASSERT_NEAR(volume, body.volume(), 1e-10 * sqr(size) * size);
    }
}

/// For every kind of output.
inline void expectTilings(const Body& body) {
    for (TriangulationType type : {kTriangles, kTrianglesAndQuads}) {
        for (bool caching : {false, true}) {
            const std::vector<Corners> pieces = triangulated(body, type, caching).pieces;
            ASSERT_NO_FATAL_FAILURE(expectTiling(body, pieces));
            for (const Corners& piece : pieces)
                for (const Edge* corner : piece) ASSERT_EQ(corner->face(), piece[0]->face());
        }
    }
    for (TriangulationType type : {kTriangleStrips, kTriangleStripsPerSurface})
        expectTiling(body, triangulated(body, type, true).pieces);
}

}  // namespace Trivolex

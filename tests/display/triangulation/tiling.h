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

#include "display/triangulation/face_triangulator.h"
#include "model/traversal.h"

#include <trivolex/display.h>

#include <optional>

namespace Trivolex {
namespace {

void output(OutputTriangleCallback& callback, std::initializer_list<Edge*> corners) {
    callback.outputTriangle(corners.begin(), static_cast<int>(corners.size()));
}

void outputQuadrilateral(const Face& face, const PlaneProjection& project, bool wantsQuads,
                         OutputTriangleCallback& callback) {
    // By the sine of the turn, as for the corners of larger faces: a small square is as convex as a large one, and the
    // dent of a small dart is found wherever it lies in the loop.
    const auto isNotConvex = [&](const Edge* edge) {
        const Vector2d in = project(edge->prev()->vector()), out = project(edge->vector());
        return cross(in, out) <= gEpsNor * in.length() * out.length();
    };
    Edge* const dent = face.isFlagOn(kFaceConvex) ? nullptr : firstOf(loopOf(&face), isNotConvex);
    Edge* const head = face.edgeLoop();
    if (wantsQuads && !dent) return output(callback, {head, head->next(), head->next()->next(), head->prev()});

    // A convex face may still have a straight corner, where an edge was split. Cutting that off leaves no triangle.
    const auto liesOnChord = [&](const Edge* edge) {
        const Vector2d in = project(edge->prev()->vector()), chord = in + project(edge->vector());
        return isNearLine(in, chord);
    };
    Edge* const first = dent ? dent : liesOnChord(head->next()) || liesOnChord(head->prev()) ? head->next() : head;
    Edge* const opposite = first->next()->next();
    output(callback, {first, first->next(), opposite});
    output(callback, {opposite, first->prev(), first});
}

/// The least height of any triangle over its longest side; negative if one runs clockwise.
double leastHeight(const std::vector<Triangle>& triangles, const PlaneProjection& project) {
    double least = kMaxReal;
    for (const auto& [a, b, c] : triangles) {
        const Vector2d ab = project(b->point() - a->point()), ac = project(c->point() - a->point());
        const double longest = std::sqrt(std::max({ab.lengthSqrd(), ac.lengthSqrd(), ab.distSqrd(ac)}));
        least = std::min(least, longest > 0 ? cross(ab, ac) / longest : 0);
    }
    return least;
}

/// However a loop is cut, the signed triangles add up to it; so they tile the face exactly if none runs clockwise.
/// One may where the face has detail below the tolerance, such as a notch narrower than that, whose sides then pass for
/// one line. A finer tolerance then sees the detail.
std::vector<Triangle> trianglesOf(const Face& face, const PlaneProjection& project) {
    constexpr double kRefinements[] = {1, 1e-2, 1e-4, 1e-6};
    const double roundingNoise = gEpsAbs * 1e-6;

    std::vector<Triangle> best;
    double bestHeight = kMinReal;
    const auto offer = [&](std::vector<Triangle> triangles) {
        const double height = leastHeight(triangles, project);
        if (height <= bestHeight) return;
        best = std::move(triangles);
        bestHeight = height;
    };
    if (!face.isPlanar()) offer(FaceTriangulator::fan(ringAlong(face, project, gEpsAbs)));
    for (double refinement : kRefinements) {
        if (bestHeight > roundingNoise) break;
        offer(FaceTriangulator::decompose(regionsOf(face, project, gEpsAbs * refinement)));
    }
    return best;
}

/// The strictly convex quad that two triangles form across a diagonal, if they do.
std::optional<std::array<Edge*, 4>> quadOf(const Triangle& earlier, const Triangle& later,
                                           const PlaneProjection& project) {
    const auto turnsLeft = [&](const Edge* corner, const Edge* from, const Edge* to) {
        return cross(project(from->point() - corner->point()), project(to->point() - corner->point())) > 0;
    };
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            Edge *const start = later[i], *const end = later[(i + 1) % 3];
            if (start != earlier[(k + 1) % 3] || end != earlier[k]) continue;
            Edge *const left = later[(i + 2) % 3], *const right = earlier[(k + 2) % 3];
            const bool isDiagonal = start->next() != end && end->next() != start;
            if (!isDiagonal || !turnsLeft(start, right, left) || !turnsLeft(end, left, right)) return {};
            return {{end, left, start, right}};
        }
    }
    return {};
}

}  // namespace

void Face::triangulate(OutputTriangleCallback* callback, TriangulationType type) const {
    throwUnless(callback, eCallbackObjectPointerIsNull);
    if (!loop_ || loop_->next()->next() == loop_ || !plane().isValid()) return;
    const Edge* third = loop_->next()->next();
    if (third == loop_->prev()) return output(*callback, {loop_, loop_->next(), loop_->prev()});

    const PlaneProjection project(plane().normal);
    const bool wantsQuads = type == kTrianglesAndQuads;
    if (third->next() == loop_->prev()) return outputQuadrilateral(*this, project, wantsQuads, *callback);

    const std::vector<Triangle> triangles = trianglesOf(*this, project);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const bool mayPair = wantsQuads && i + 1 < triangles.size();
        if (const auto quad = mayPair ? quadOf(triangles[i], triangles[i + 1], project) : std::nullopt) {
            callback->outputTriangle(quad->data(), 4);
            ++i;
        } else {
            callback->outputTriangle(triangles[i].data(), 3);
        }
    }
}

}  // namespace Trivolex

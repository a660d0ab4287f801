#include "display/triangulation/face_triangulator.h"

#include <algorithm>

namespace Trivolex {
namespace {

Edge2d* firstReflexFrom(Edge2d* start) {
    return firstFrom(start, [](const Edge2d* node) { return node->isReflex(); });
}

/// The start of the reflex run that holds the node, or else of the next one. Null if all nodes are reflex, or none.
Edge2d* startOfRun(Edge2d* node) {
    if (!node->isReflex()) return firstReflexFrom(node);
    Edge2d* first = node;
    while (first->prev->isReflex()) {
        first = first->prev;
        if (first == node) return nullptr;
    }
    return first;
}

Edge2d* endOfRun(Edge2d* node) {
    while (node->next->isReflex()) node = node->next;
    return node;
}

Edge2d* middleOfRun(Edge2d* first, const Edge2d* last) {
    for (; first != last && first->next != last; last = last->prev) first = first->next;
    return first;
}

bool runsStraight(Edge2d* from, const Edge2d* to) {
    return firstFrom(from->next, [](const Edge2d* node) { return node->corner != Corner::kStraight; }) == to;
}

bool isTriangle(const Edge2d* node) { return node->next->next == node->prev; }

/// The ring from the reflex node to the other end of the diagonal, then the ring from there back.
std::pair<Ring, Ring> splitAtDiagonal(Ring ring, Edge2d* reflex, Edge2d* other) {
    const bool otherWasReflex = other->isReflex();
    auto rings = Ring::split(std::move(ring), reflex, other);
    const auto classifyEnds = [&](const Ring& piece, Edge2d* atReflex, Edge2d* atOther) {
        piece.classify(atReflex);
        if (otherWasReflex)
            piece.classify(atOther);
        else
            atOther->corner = Corner::kConvex;
    };
    classifyEnds(rings.first, rings.first.start, rings.first.start->prev);
    classifyEnds(rings.second, rings.second.start->prev, rings.second.start);
    return rings;
}

}  // namespace

std::vector<Triangle> FaceTriangulator::decompose(std::vector<Ring> rings) {
    FaceTriangulator triangulator;
    std::vector<Ring>& waiting = triangulator.waiting_ = std::move(rings);
    std::reverse(waiting.begin(), waiting.end());
    while (!waiting.empty()) {
        Ring ring = std::move(waiting.back());
        waiting.pop_back();
        triangulator.cut(std::move(ring));
    }
    return std::move(triangulator.triangles_);
}

std::vector<Triangle> FaceTriangulator::fan(Ring ring) {
    FaceTriangulator triangulator;
    triangulator.cutFan(ring.start);
    return std::move(triangulator.triangles_);
}

void FaceTriangulator::cut(Ring ring) {
    Edge2d* const run = startOfRun(ring.start);
    if (!run) return cutConvex(ring, ring.start);
    Edge2d* const runEnd = endOfRun(run);
    Edge2d* const nextRun = firstReflexFrom(runEnd->next);
    if (nextRun == run) return cutAlongRun(ring, run);
    if (run == runEnd && firstReflexFrom(nextRun->next) == run)
        return cutBetweenLoneCorners(std::move(ring), run, nextRun);
    cutByDiagonal(std::move(ring), run, runEnd);
}

/// The only two reflex corners of a ring see each other, since a shortest path bends only at such corners.
void FaceTriangulator::cutBetweenLoneCorners(Ring ring, Edge2d* first, Edge2d* second) {
    if (runsStraight(first, second)) return cutAlongRun(ring, first);
    if (runsStraight(second, first)) return cutAlongRun(ring, second);
    auto [fromFirst, fromSecond] = splitAtDiagonal(std::move(ring), first, second);
    waiting_.push_back(std::move(fromSecond));
    waiting_.push_back(std::move(fromFirst));
}

void FaceTriangulator::cutByDiagonal(Ring ring, Edge2d* runStart, Edge2d* runEnd) {
    Edge2d* reflex = middleOfRun(runStart, runEnd);
    Edge2d* other = findDiagonal(ring, reflex);
    if (!other) {
        reflex = firstFrom(runStart, [&](const Edge2d* node) {
            if (node->isReflex()) other = findDiagonal(ring, node);
            return other != nullptr;
        });
    }
    if (!other) return cutFan(runStart);
    auto [fromReflex, fromOther] = splitAtDiagonal(std::move(ring), reflex, other);
    waiting_.push_back(std::move(fromReflex));
    waiting_.push_back(std::move(fromOther));
}

/// With a single run, the convex corner before it is an ear. Ears are cut until each node of the run has become convex.
void FaceTriangulator::cutAlongRun(Ring& ring, Edge2d* runStart) {
    Edge2d* node = runStart;
    while (!node->prev->isConvex()) {
        node = node->prev;
        if (node == runStart) return cutFan(runStart);
    }
    while (!node->isConvex() && !isTriangle(node)) {
        cutEar(ring, node->prev);
        ring.classify(node->prev);
        ring.classify(node);
        if (node->isConvex() || isTriangle(node)) node = node->next;
    }
    cutConvex(ring, node);
}

/// Cutting the ear before a straight node makes that convex, so no triangle gets three corners on a line.
void FaceTriangulator::cutConvex(Ring& ring, Edge2d* start) {
    Edge2d* convex = firstFrom(start, [](const Edge2d* node) { return node->isConvex(); });
    if (!convex) return cutFan(start);
    for (Edge2d* node = convex->next; node != convex && !isTriangle(node); node = node->next) {
        if (node->corner != Corner::kStraight) continue;
        if (node->prev == convex) convex = convex->prev;
        cutEar(ring, node->prev);
        node->corner = node->prev->corner = Corner::kConvex;
    }
    cutZigZag(convex);
}

void FaceTriangulator::cutZigZag(const Edge2d* start) {
    const Edge2d *back = start->prev, *tip = start, *front = start->next;
    for (bool forward = true; back != front; forward = !forward) {
        add(back, tip, front);
        tip = forward ? std::exchange(front, front->next) : std::exchange(back, back->prev);
    }
}

void FaceTriangulator::cutFan(Edge2d* start) {
    const Edge2d* reflex = firstReflexFrom(start);
    const Edge2d* hub = reflex ? reflex : start;
    for (const Edge2d* node = hub->next; node != hub->prev; node = node->next) add(hub, node, node->next);
}

void FaceTriangulator::cutEar(Ring& ring, Edge2d* tip) {
    add(tip->prev, tip, tip->next);
    ring.cutEar(tip);
}

}  // namespace Trivolex

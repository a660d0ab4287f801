// Where the vertices of the face's loop are to go. Nothing moves yet.
#include "operations/move_face/move_face_algorithm.h"

#include <algorithm>

namespace Trivolex {
namespace {

constexpr auto eVertexHasTwoPositions = ErrorCode(1200);
constexpr auto eNoPlacedVertexAhead = ErrorCode(1203);
constexpr auto eNoPlacedVertexBehind = ErrorCode(1204);

constexpr double kCosTenDegrees = 0.984807753012208;

/// Accepts the vertices that have a new position.
class Accept1 : public AcceptVertexPredicate {
public:
    explicit Accept1(const std::unordered_map<const Vertex*, Point3d>& positions) : positions_(positions) {}
    bool accept(const Vertex* vertex) const override { return positions_.contains(vertex); }

private:
    const std::unordered_map<const Vertex*, Point3d>& positions_;
};

/// The point moved by a blend of the offsets of two vertices, in which the nearer one weighs more.
Point3d dragBetween(const VertexPath& start, const VertexPath& end, const Point3d& point) {
    const double toStart = point.dist(start.from), toEnd = point.dist(end.from);
    if (toStart + toEnd < gEpsAbs) return (end.to + start.to) / 2;
    return point + (start.offset() * toEnd + end.offset() * toStart) / (toEnd + toStart);
}

/// The first of the edges that lies in the face and prolongs a straight run. `spanWith` gives the run's vector if an
/// edge were added to it.
const Edge* findProlongation(const std::vector<Edge*>& edges, const Face* face, const Vector3d& span, auto spanWith) {
    const auto found = std::ranges::find_if(edges, [&](const Edge* edge) {
        return edge->face() == face && spanWith(edge).isParallel(span) && edge->vector() % span > 0;
    });
    return found == edges.end() ? nullptr : *found;
}

}  // namespace

Point3d interpolateBetween(const VertexPath& start, const VertexPath& end, const Point3d& point) {
    const double toStart = point.dist(start.from), toEnd = point.dist(end.from);
    if (toStart + toEnd < gEpsAbs) return (end.to + start.to) / 2;
    return (start.to * toEnd + end.to * toStart) / (toEnd + toStart);
}

void MoveFaceAlgorithm::computeNewPositions() {
    for (const Edge* edge : loopOf(face_)) computeVertexPosition(edge);
    completeVertexPositions();
}

/// Places the edge's start vertex, unless it slides and the faces beside it leave open along which line.
void MoveFaceAlgorithm::computeVertexPosition(const Edge* edge) {
    throwUnless(edge->isManifold(), eFaceMustHaveManifoldEdgesOnly);
    if (!alongNormal_ || translateFace_) {
        newPositions_.try_emplace(edge->vertex(), edge->point() + moveVector_);
        return;
    }
    if (isHoleBridge(edge)) return;

    const Vector3d ahead = guideNormal(edge), behind = guideNormal(edge->prevSkipBridge());
    if (ahead.isParallel(behind)) return;
    const Vector3d rail = (ahead * behind).normalize();
    // Two sides of different slope along one straight boundary meet in a line that never leaves the face's plane.
    throwUnless(std::abs(rail % direction_) > gEpsNor, eFaceCanNotBeMoved);
    const Point3d position = edge->point() + rail * (distance_ / (rail % direction_));
    const Point3d& recorded = newPositions_.try_emplace(edge->vertex(), position).first->second;
    throwUnless(recorded.isEqual(position), eVertexHasTwoPositions);
}

/// The normal of the plane in which an edge of the loop slides: that of the face across it, unless this lies so flat
/// that the edge would race away along it.
Vector3d MoveFaceAlgorithm::guideNormal(const Edge* edge) const {
    const Vector3d normal = faceAcross(edge)->plane().normal;
    return std::abs(normal % direction_) > kCosTenDegrees ? (edge->unitVector() * direction_).normalize() : normal;
}

void MoveFaceAlgorithm::completeVertexPositions() {
    const Accept1 placed(newPositions_);
    for (const Edge* edge : loopOf(face_)) {
        if (placed.accept(edge->vertex())) continue;
        if (const auto run = findCollinearChainEnds(edge, placed))
            newPositions_[edge->vertex()] = interpolateBetween(pathOf(run->start), pathOf(run->end), edge->point());
    }
    for (const Edge* edge : loopOf(face_)) {
        if (placed.accept(edge->vertex())) continue;
        const auto [start, end] = findPlacedNeighbours(edge);
        newPositions_[edge->vertex()] = dragBetween(pathOf(start), pathOf(end), edge->point());
    }
}

/// The nearest two distinct vertices before and after the edge's start that have a new position.
MoveFaceAlgorithm::ChainEnds MoveFaceAlgorithm::findPlacedNeighbours(const Edge* edge) const {
    const auto isPlaced = [&](const Edge* other) { return newPositions_.contains(other->vertex()); };
    const Edge* ahead = firstOf(loopFrom(edge), isPlaced);
    throwUnless(ahead, eNoPlacedVertexAhead);
    const Edge* behind = firstOf(loopBackwardFrom(edge), [&](const Edge* other) {
        return isPlaced(other) && !other->point().isEqual(ahead->point());
    });
    throwUnless(behind, eNoPlacedVertexBehind);
    return {behind->vertex(), ahead->vertex()};
}

/// The nearest placed vertices on the straight run of edges that passes along this edge in its face. The run may step
/// over bridges. It only ever advances along its direction, so both walks end.
std::optional<MoveFaceAlgorithm::ChainEnds> MoveFaceAlgorithm::findCollinearChainEnds(
    const Edge* edge, const AcceptVertexPredicate& placed) {
    const Face* face = edge->face();
    Vector3d span = edge->vector();
    std::vector<Edge*> candidates;

    const auto spanTo = [&](const Edge* last) { return endPointOf(last) - edge->point(); };
    const Edge* last = edge;
    while (!placed.accept(endOf(last))) {
        last->next()->getAllEdgesStartingFromVertex(candidates);
        last = findProlongation(candidates, face, span, spanTo);
        if (!last) return {};
        span = spanTo(last);
    }

    const auto spanFrom = [&](const Edge* first) { return endPointOf(last) - first->point(); };
    const Edge* first = edge;
    while (!placed.accept(first->vertex())) {
        first->getAllEdgesEndingInVertex(candidates);
        first = findProlongation(candidates, face, span, spanFrom);
        if (!first) return {};
        span = spanFrom(first);
    }
    return ChainEnds{first->vertex(), endOf(last)};
}

}  // namespace Trivolex

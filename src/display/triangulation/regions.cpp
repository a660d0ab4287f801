// From the loop of a face to rings whose corners do not overlap.
#include "display/triangulation/ring.h"
#include "model/flag_bits.h"
#include "model/traversal.h"

#include <algorithm>
#include <span>
#include <tuple>

namespace Trivolex {
namespace {

/// One side of the loop, seen from a vertex that the loop visits more than once.
struct Spoke {
    const Vertex* hub;
    double angle;
    bool leaves;
    int side;

    /// Counter-clockwise about each hub. Of a bridge pair, the side that arrives closes one corner before the side that
    /// leaves opens the next.
    bool operator<(const Spoke& other) const {
        if (hub != other.hub) return std::less<>()(hub, other.hub);
        return std::tie(angle, leaves, side) < std::tie(other.angle, other.leaves, other.side);
    }
};

std::vector<Edge2d> nodesAlong(const Face& face, const PlaneProjection& project) {
    std::vector<Edge2d> nodes;
    nodes.reserve(face.edgeCount());
    for (Edge* edge : loopOf(&face)) nodes.push_back({edge, project(edge->point())});
    return nodes;
}

Ring classifiedRing(std::vector<Edge2d> nodes, double tolerance) {
    Ring ring(std::move(nodes), tolerance);
    ring.classifyAll();
    return ring;
}

void markRepeatedVertices(const Face& face) {
    for (const Edge* edge : loopOf(&face)) edge->vertex()->setFlagOff(kVertexSeenInLoop | kVertexRepeatedInLoop);
    for (const Edge* edge : loopOf(&face)) {
        Vertex* vertex = edge->vertex();
        vertex->setFlagOn(vertex->isFlagOn(kVertexSeenInLoop) ? kVertexRepeatedInLoop : kVertexSeenInLoop);
    }
}

std::vector<Spoke> sortedSpokes(const std::vector<Edge2d>& nodes) {
    const int count = static_cast<int>(nodes.size());
    std::vector<Spoke> spokes;
    for (int at = 0; at < count; ++at) {
        const Vertex* hub = nodes[at].edge->vertex();
        if (hub->isFlagOff(kVertexRepeatedInLoop)) continue;
        const auto angleTo = [&](int other) {
            const Vector2d way = nodes[other].point - nodes[at].point;
            return std::atan2(way.y, way.x);
        };
        const int before = (at + count - 1) % count;
        spokes.push_back({hub, angleTo((at + 1) % count), true, at});
        spokes.push_back({hub, angleTo(before), false, before});
    }
    std::sort(spokes.begin(), spokes.end());
    return spokes;
}

/// The inside reaches from each side that leaves to the next spoke, which must arrive. Otherwise the loop crosses
/// itself here, and is left as it runs.
void joinAround(std::span<const Spoke> spokes, std::vector<int>& following) {
    if (std::ranges::adjacent_find(spokes, {}, &Spoke::leaves) != spokes.end()) return;
    for (std::size_t i = 0; i < spokes.size(); ++i)
        if (spokes[i].leaves) following[spokes[(i + 1) % spokes.size()].side] = spokes[i].side;
}

/// For each side, the one that follows it along the boundary of its region.
std::vector<int> followingSides(int count, const std::vector<Spoke>& spokes) {
    std::vector<int> following(count);
    for (int side = 0; side < count; ++side) following[side] = (side + 1) % count;
    for (auto first = spokes.begin(); first != spokes.end();) {
        const auto last = std::find_if(first, spokes.end(), [&](const Spoke& s) { return s.hub != first->hub; });
        joinAround({first, last}, following);
        first = last;
    }
    return following;
}

}  // namespace

Ring ringAlong(const Face& face, const PlaneProjection& project, double tolerance) {
    return classifiedRing(nodesAlong(face, project), tolerance);
}

std::vector<Ring> regionsOf(const Face& face, const PlaneProjection& project, double tolerance) {
    constexpr int kTaken = -1;
    markRepeatedVertices(face);
    const std::vector<Edge2d> nodes = nodesAlong(face, project);
    const int count = static_cast<int>(nodes.size());
    std::vector<int> following = followingSides(count, sortedSpokes(nodes));

    std::vector<Ring> regions;
    for (int first = 0, left = count; left > 0; ++first) {
        if (following[first] == kTaken) continue;
        std::vector<Edge2d> boundary;
        if (regions.empty()) boundary.reserve(count);
        for (int side = first; following[side] != kTaken; side = std::exchange(following[side], kTaken), --left)
            boundary.push_back(nodes[side]);
        if (boundary.size() >= 3) regions.push_back(classifiedRing(std::move(boundary), tolerance));
    }
    return regions;
}

}  // namespace Trivolex

/*
 * Turns loose pieces into chains and hands these to the callback as polylines or arcs. addSegment
 * stores each piece between two vertices of store_, and flush then works in a fixed order: it
 * welds close ends, cuts overlaps, links the remaining pieces at their vertices, marks junctions,
 * and follows and outputs the chains. The steps share their results through pointers into store_.
 */
#include "display/hidden_lines/improver.h"

#include "display/hidden_lines/elem_overlap.h"
#include "geometry/skew_order.h"

#include <utility>

namespace Trivolex {
namespace {

/// Images that differ by a unit on each axis lie well within this distance along the skew axis.
constexpr double kSkewWindow = 3.001;

bool coincideInImage(const IntPoint3d& a, const IntPoint3d& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

// A model vertex holds the position of its twin in its index slot. What other operations left there may read as any
// position, and one that lies beyond the store.
std::size_t twinPositionOf(const Vertex* vertex) { return static_cast<std::size_t>(vertex->index.word()); }
void noteTwinPosition(const Vertex* vertex, std::size_t position) {
    vertex->index.setNumber(static_cast<int>(position));
}

SkewOrder<SegVertex*> skewOrderOf(std::deque<SegVertex>& vertices, auto accept) {
    std::vector<SegVertex*> accepted;
    for (SegVertex& vertex : vertices)
        if (accept(vertex)) accepted.push_back(&vertex);
    return {accepted, [](const SegVertex* vertex) { return Point3d(vertex->image); }};
}

/// The only other piece at this vertex that is drawn like this one, or null.
Seg* continuationOf(const Seg& seg, const SegVertex* vertex) {
    // A chain ends at a junction, and also where three or more like pieces meet, since the way on
    // is ambiguous there. Where just two meet, each is the other's continuation, so a chain comes
    // out the same whichever piece starts it.
    if (vertex->isJunction) return nullptr;
    Seg* found = nullptr;
    for (Seg* other = vertex->firstSeg; other; other = other->nextAtEnd[other->endAt(vertex)]) {
        if (other == &seg || other->visible != seg.visible || other->edge->color() != seg.edge->color()) continue;
        if (found) return nullptr;
        found = other;
    }
    return found;
}

/// Takes the pieces that continue one end of a piece, and visits each with the vertex at its far end.
void follow(const Seg& first, int end, auto visit) {
    const SegVertex* vertex = first.ends[end];
    // On a closed ring the walk comes back to the first piece, and isChained stops it there.
    for (Seg* seg = continuationOf(first, vertex); seg && !seg->isChained; seg = continuationOf(*seg, vertex)) {
        seg->isChained = true;
        vertex = seg->ends[1 - seg->endAt(vertex)];
        visit(seg->edge, vertex);
    }
}

// Each point carries the edge of the piece that leads to the next point. In a ring of A (v0 to
// v1), B (v1 to v2) and C (v2 to v0), the walk from v0 takes C and B, which reversed gives v1, v2,
// v0. Then v1 is appended, matches the front and is dropped, and the chain is closed.
Chain chainThrough(Seg& seg) {
    seg.isChained = true;
    std::vector<ChainPoint> points{{seg.ends[0], seg.edge}};
    follow(seg, 0, [&](Edge* edge, const SegVertex* vertex) { points.push_back({vertex, edge}); });
    std::ranges::reverse(points);

    points.push_back({seg.ends[1], nullptr});
    follow(seg, 1, [&](Edge* edge, const SegVertex* vertex) {
        points.back().edge = edge;
        points.push_back({vertex, nullptr});
    });

    const bool closed = points.front().vertex == points.back().vertex;
    if (closed) points.pop_back();
    return {std::move(points), closed};
}

}  // namespace

void HiddenLineDrawingImprover::addSegment(const LineEnd& from, const LineEnd& to, bool visible, Edge* edge) {
    if (coincideInImage(from.image, to.image)) return;
    // This pointer outlives the second vertexFor, as a deque does not move its elements when it
    // grows at an end.
    SegVertex* const start = vertexFor(from);
    store_.segs.emplace_back(edge, visible, start, vertexFor(to));
}

/// What other operations left in a model vertex's slot leads to no twin.
SegVertex* HiddenLineDrawingImprover::vertexFor(const LineEnd& end) {
    if (end.vertex) {
        const std::size_t position = twinPositionOf(end.vertex);
        if (position < store_.vertices.size() && store_.vertices[position].vertex == end.vertex)
            return &store_.vertices[position];
        // Noted before the vertex is added, while the size is still the position it will get.
        noteTwinPosition(end.vertex, store_.vertices.size());
    }
    return store_.addVertex(end);
}

// Call it once, after the last addSegment: neither store_ nor segs_ is emptied.
void HiddenLineDrawingImprover::flush() {
    if (store_.segs.empty()) return;
    weldEnds();
    removeOverlaps();
    // Puts each piece at the front of the lists at both its ends. Welding and cutting must have
    // settled the ends by now, and markJunctions passes over vertices whose list is empty.
    for (Seg* seg : segs_)
        for (const int end : {0, 1}) seg->nextAtEnd[end] = std::exchange(seg->ends[end]->firstSeg, seg);
    markJunctions();

    if (target_.improve == kPolylinesAndArcs) markFacesParallelToView(first_, target_.view);
    for (Seg* seg : segs_) {
        if (seg->isChained) continue;
        Chain chain = chainThrough(*seg);
        output(chain, seg->visible);
    }
}

void HiddenLineDrawingImprover::weldEnds() {
    const auto coincide = [](const Point3d& a, const Point3d& b) {
        return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.z - b.z) <= 1;
    };
    const auto order = skewOrderOf(store_.vertices, [](const SegVertex&) { return true; });
    order.weld(kSkewWindow, coincide, [](const auto& entry, const auto* survivor) {
        if (survivor) entry.item->weldedInto = survivor->item;
    });

    for (Seg& seg : store_.segs) {
        for (SegVertex*& end : seg.ends)
            if (end->weldedInto) end = end->weldedInto;
        seg.fitToEnds();
    }
}

void HiddenLineDrawingImprover::removeOverlaps() {
    ZoneGrid grid(kImageHalfRange);
    // A piece without extent in x and y stays out of the grid, and so out of segs_, which is
    // filled from it.
    for (Seg& seg : store_.segs)
        if (!seg.line().isPoint()) grid.insert(seg);
    ElemOverlap overlap(store_);
    grid.sweep(overlap);
    for (ZoneElem* element : grid.elements()) segs_.push_back(static_cast<Seg*>(element));
}

/// Where two vertices all but coincide, more lines meet than either of them knows of.
void HiddenLineDrawingImprover::markJunctions() {
    // Unlike in weldEnds, depth is ignored here: images (5, 5, 0) and (6, 5, 900) do not coincide
    // for welding, but make both vertices junctions.
    const auto order = skewOrderOf(store_.vertices, [](const SegVertex& vertex) { return vertex.firstSeg; });
    for (auto entry = order.begin(); entry != order.end(); ++entry)
        for (auto other = entry + 1; other != order.end() && other->key <= entry->key + kSkewWindow; ++other)
            if (coincideInImage(entry->item->image, other->item->image)) {
                entry->item->isJunction = other->item->isJunction = true;
                break;
            }
}

void HiddenLineDrawingImprover::output(Chain& chain, bool visible) const {
    if (target_.improve == kPolylinesAndArcs)
        if (const std::optional<FittedArc> arc = fitArcs(chain, target_))
            return outputArc(*arc, chain.points.front().edge, visible);

    const std::size_t count = chain.points.size();
    std::vector<Edge*> edges(count);
    std::vector<Point3d> points(count);
    std::vector<double> bulges(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& [vertex, edge, bulge] = chain.points[i];
        edges[i] = edge;
        points[i] = target_.projected ? target_.viewPointOf(*vertex) : target_.modelPointOf(*vertex);
        bulges[i] = bulge;
    }
    target_.callback.outputPolyline(edges.data(), points.data(), bulges.data(), static_cast<int>(count), chain.closed,
                                    visible);
}

void HiddenLineDrawingImprover::outputArc(const FittedArc& arc, Edge* edge, bool visible) const {
    Point3d centre = arc.centre;
    double radius = arc.radius;
    // The radius is measured anew because the view may scale. If it doubles lengths, centre (4, 0,
    // 0) with radius 2 goes back to (2, 0, 0), its rim point (6, 0, 0) to (3, 0, 0), and the
    // radius becomes 1.
    if (!target_.projected) {
        centre = target_.inverseView.project(arc.centre);
        radius = centre.dist(target_.inverseView.project(arc.centre + Vector3d::kXDir * arc.radius));
    }
    target_.callback.outputArc(edge, centre, radius, arc.startAngle, arc.endAngle, visible);
}

}  // namespace Trivolex

// A face's loop, its caches and its planar geometry.
#include "geometry/planar.h"
#include "geometry/polygon_sides.h"
#include "model/flag_bits.h"
#include "model/surgery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace Trivolex {
namespace {

/// Whether a loop that starts both half-edges at one vertex crosses itself there, or runs twice along one direction
/// other than over a pair of partners.
bool passesConflict(const Edge* first, const Edge* second, const PlaneProjection& flat) {
    // Angles are measured from where the first pass came from, and so through the outside of its corner.
    const Vector2d back = -flat(first->prev()->vector());
    double secondOut = back.angle(flat(second->vector()));
    const double secondIn = back.angle(-flat(second->prev()->vector()));
    double firstOut = back.angle(flat(first->vector()));
    if (secondOut > kTwoPi - gEpsNor) secondOut = 0;
    if (firstOut < gEpsNor) firstOut = kTwoPi;

    const auto coincide = [](double a, double b) { return std::abs(a - b) < gEpsNor; };
    if (coincide(0, secondOut) && !first->prev()->hasPartner(second)) return true;
    if (coincide(secondOut, secondIn) && !second->hasPartner(second->prev())) return true;
    if (coincide(secondIn, firstOut) && !second->prev()->hasPartner(first)) return true;
    if (coincide(firstOut, kTwoPi) && first->hasPartner(first->prev())) return true;
    return !(secondOut < secondIn + gEpsNor && secondIn < firstOut + gEpsNor);
}

}  // namespace

Face::Face(Edge* loop, Surface* surface, Body* body) : loop_(loop), surface_(surface) {
    if (body) body->addFace(this);
}

Face::Face(const Face& other)
    : Entity(), color_(other.color_), loop_(other.loop_), surface_(other.surface_), attrib_(other.attrib_) {}

// ---- Colour

void Face::setColor(Color color, bool edgesToo, bool partnersToo) {
    color_ = color;
    if (edgesToo)
        for (Edge* side : loopOf(this)) side->setColor(color, partnersToo);
}

void Face::paint(const Body& body, Color color, bool stopAtApprox, bool stopAtBridge) {
    const auto spreads = [&](const Edge*, const Edge* partner) {
        return (partner->isApprox() && !stopAtApprox) || (partner->isBridge() && !stopAtBridge);
    };
    body.setFaceFlags(kOff, kFacePainted);
    for (Face* face : growRegion(this, kFacePainted, spreads)) face->setColor(color, true, true);
}

// ---- The loop

Edge* Face::edge(int steps) const {
    Edge* reached = loop_;
    for (; reached && steps > 0; --steps) reached = reached->next();
    return reached;
}

int Face::edgeCount() const { return countOf(loopOf(this)); }

void Face::addEdge(Edge* edge, Edge* predecessor) {
    if (!edge) return;
    if (predecessor || loop_)
        edge->addAfter(predecessor ? predecessor : loop_);
    else
        link(edge, edge);
    edge->setFace(this);
    loop_ = edge;
}

void Face::removeEdge(Edge* edge) {
    if (!edge || edge->face() != this) return;
    edge->remove();
    edge->setNext(nullptr);
    edge->setPrev(nullptr);
    edge->setFace(nullptr);
}

void Face::deleteAllEdges() {
    if (!loop_) return;
    for (Edge* side : deletable(loopOf(this))) {
        side->removePartner();
        delete side;
    }
    loop_ = nullptr;
    surface_ = nullptr;
    modified();
}

Face* Face::split(Edge* a, Edge* b, Body* body) {
    throwUnless(a && b, ePointerIsNull);
    auto* other = new Face(surface_, body);
    other->color_ = color_;
    other->attrib_ = attrib_;

    loop_ = new Edge(b->vertex(), nullptr, b->prev(), nullptr, nullptr);
    other->loop_ = new Edge(a->vertex(), nullptr, a->prev(), loop_, nullptr);
    link(loop_, a);
    link(other->loop_, b);
    loop_->setFace(this);
    assignLoop(other->loop_, other);
    loop_->setColor(color_, true);
    loop_->setApproxFlag(kOn);
    modified();
    return other;
}

void Face::negate() {
    if (plane_) plane_ = -*plane_;
    deleteProjInterval();
    if (!loop_) return;
    // Every body that an operation negates passes through here, face by face, so the walk is spelled out: each side is
    // relinked once its successor has been read, and the walk ends at the side that was last.
    Vertex* const firstStart = loop_->vertex();
    const Edge* const last = loop_->prev();
    for (Edge* side = loop_;;) {
        Edge* const following = side->next();
        side->setVertex(following == loop_ ? firstStart : following->vertex());
        side->setNext(side->prev());
        side->setPrev(following);
        if (side == last) break;
        side = following;
    }
}

// ---- Geometry

LoopMeasure::Result measureLoop(const Face* face) {
    const Edge* head = face->edgeLoop();
    LoopMeasure measure(head ? head->point() : Point3d::kNull);
    for (const Edge* side : loopOf(face))
        if (side != head) measure.add(side->point());
    return measure.result();
}

double Face::evaluatePlane() const {
    const LoopMeasure::Result measured = measureLoop(this);
    plane_ = measured.plane;
    return measured.area;
}

void Face::evaluateInterval() const {
    Interval3d box;
    for (const Edge* side : loopOf(this)) box += side->point();
    if (loop_) box.enlarge(10 * gEpsAbs);
    interval_ = box;
}

bool Face::isPlanar(double tolerance) const {
    const Plane& carrier = plane();
    return carrier.isValid() && std::ranges::none_of(loopOf(this), [&](const Edge* side) {
               return std::abs(carrier.dist(side->point())) > tolerance;
           });
}

namespace {}  // namespace

namespace {

/// Whether the two sides cross, touch, or pass one corner in conflict, seen in the face's plane.
bool sidesConflict(const Edge* a, const Edge* b, const PlaneProjection& flat) {
    if (a->vertex() == b->vertex()) return passesConflict(a, b, flat);
    if (a->vertex() == endOf(b) || endOf(a) == b->vertex() || endOf(a) == endOf(b)) return false;
    return doIntersect(flat(a->point()), flat(endPointOf(a)), flat(b->point()), flat(endPointOf(b)));
}

Interval2d flatBoxOf(const Edge* side, const PlaneProjection& flat) {
    return {flat(side->point()), flat(endPointOf(side))};
}

}  // namespace

namespace {

/// The cell along one axis of a grid of `cells` cells from `lo`, `scale` cells to the unit. It never falls as the
/// coordinate grows, so two intervals that meet share a cell.
int cellAt(double coordinate, double lo, double scale, int cells) {
    const double t = (coordinate - lo) * scale;
    return !(t >= 0) ? 0 : !(t < cells) ? cells - 1 : static_cast<int>(t);
}

/// Whether found(k, j) holds for a reach k and a near side j whose box it meets. The reaches are listed in the cells
/// of a grid over them that they cover, about one to a cell, and each box looks in the cells that it covers; a reach
/// or a box that covers too many cells is tried against all of the others.
bool anyPairInGrid(const std::vector<Interval2d>& reaches, SideScratch& scratch, auto found) {
    constexpr int kMostCells = 64;
    Interval2d all;
    for (const Interval2d& reach : reaches)
        if (reach & reach) all += reach;  // a box of no number meets nothing
    const auto isFinite = [](double a) { return std::abs(a) < kMaxReal; };
    const double width = all.hi.x - all.lo.x, height = all.hi.y - all.lo.y;
    const int count = static_cast<int>(reaches.size());
    const auto tryAll = [&](int j) {
        for (int k = 0; k < count; ++k)
            if ((reaches[k] & scratch.loop[j].box) && found(k, j)) return true;
        return false;
    };
    if (!(isFinite(all.lo.x) && isFinite(all.lo.y) && isFinite(width) && isFinite(height) && width > 0 && height > 0))
        return std::ranges::any_of(scratch.near, tryAll);

    // About one reach to a cell, and cells about square.
    const int columns = static_cast<int>(std::clamp(std::sqrt(count * (width / height)), 1.0, double(count)));
    const int rows = static_cast<int>(std::clamp(double(count) / columns, 1.0, double(count)));
    const double xScale = columns / width, yScale = rows / height;
    struct Cells {
        int x0, x1, y0, y1;
        int size() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    };
    const auto cellsOf = [&](const Interval2d& box) {
        return Cells{cellAt(box.lo.x, all.lo.x, xScale, columns), cellAt(box.hi.x, all.lo.x, xScale, columns),
                     cellAt(box.lo.y, all.lo.y, yScale, rows), cellAt(box.hi.y, all.lo.y, yScale, rows)};
    };
    // Each cell's reaches, by counting first.
    std::vector<int>& starts = scratch.cellStarts;
    std::vector<int>& listed = scratch.cellReaches;
    std::vector<int>& wide = scratch.wideReaches;
    starts.assign(columns * rows + 1, 0);
    wide.clear();
    const auto forEachCell = [&](const Cells& cells, auto visit) {
        for (int y = cells.y0; y <= cells.y1; ++y)
            for (int x = cells.x0; x <= cells.x1; ++x) visit(y * columns + x);
    };
    for (int k = 0; k < count; ++k) {
        if (!(reaches[k] & reaches[k])) continue;
        const Cells cells = cellsOf(reaches[k]);
        if (cells.size() > kMostCells)
            wide.push_back(k);
        else
            forEachCell(cells, [&](int cell) { ++starts[cell + 1]; });
    }
    for (std::size_t cell = 1; cell < starts.size(); ++cell) starts[cell] += starts[cell - 1];
    listed.resize(starts.back());
    std::vector<int>& filled = scratch.cellFilled;
    filled.assign(starts.begin(), starts.end() - 1);
    for (int k = 0; k < count; ++k) {
        if (!(reaches[k] & reaches[k])) continue;
        const Cells cells = cellsOf(reaches[k]);
        if (cells.size() <= kMostCells) forEachCell(cells, [&](int cell) { listed[filled[cell]++] = k; });
    }

    return std::ranges::any_of(scratch.near, [&](int j) {
        const Interval2d& box = scratch.loop[j].box;
        const Cells cells = cellsOf(box);
        if (cells.size() > kMostCells) return tryAll(j);
        for (const int k : wide)
            if ((reaches[k] & box) && found(k, j)) return true;
        for (int y = cells.y0; y <= cells.y1; ++y)
            for (int x = cells.x0; x <= cells.x1; ++x) {
                const int cell = y * columns + x;
                for (int at = starts[cell]; at < starts[cell + 1]; ++at)
                    if ((reaches[listed[at]] & box) && found(listed[at], j)) return true;
            }
        return false;
    });
}

}  // namespace

bool anyChangedSideConflicts(SideScratch& scratch) {
    const std::vector<SideScratch::Side>& loop = scratch.loop;
    const int count = static_cast<int>(loop.size());
    const auto after = [count](int i) { return i + 1 == count ? 0 : i + 1; };
    const PlaneProjection& flat = scratch.flat;
    // sidesConflict, with the corners that the walk of the loop has read already.
    const auto conflicts = [&](int i, int j) {
        const SideScratch::Side &a = loop[i], &b = loop[j];
        const Vertex *aEnd = loop[after(i)].start, *bEnd = loop[after(j)].start;
        if (a.start == b.start) return passesConflict(a.edge, b.edge, flat);
        if (a.start == bEnd || aEnd == b.start || aEnd == bEnd) return false;
        return doIntersect(flat(a.start->point()), flat(aEnd->point()), flat(b.start->point()), flat(bEnd->point()));
    };
    // A side meets its neighbours at its ends, which is no conflict unless one of them starts and ends at one corner.
    const SideScratch::Side* sides = loop.data();
    bool isPlain = sides[count - 1].start != sides[0].start;
    for (int i = 0; i + 1 < count; ++i) isPlain = isPlain && sides[i].start != sides[i + 1].start;
    const double margin = nearbySidesReach();
    const auto reachOf = [margin](const SideScratch::Side& side) {
        Interval2d reach = side.box;
        reach.enlarge(margin);
        return reach;
    };
    const std::vector<int>& changed = scratch.changed;
    const int changedCount = static_cast<int>(changed.size());
    // Few pairs are tried one by one.
    constexpr int kWorthASearch = 1024;
    if (changedCount * count < kWorthASearch) {
        const auto meets = [](const Interval2d& reach, const Interval2d& box) {
            return reach.lo.x <= box.hi.x && reach.lo.y <= box.hi.y && box.lo.x <= reach.hi.x && box.lo.y <= reach.hi.y;
        };
        for (const int i : changed) {
            const Interval2d reach = reachOf(sides[i]);
            // Two sides that start at different corners conflict alike in either order, so a changed side that came
            // earlier and reached this one has been tried against it.
            const auto isTried = [&](int j) {
                return j < i && sides[j].hasChanged && sides[j].start != sides[i].start &&
                       meets(reachOf(sides[j]), sides[i].box);
            };
            const auto conflictsHere = [&](int j) {
                return meets(reach, sides[j].box) && !isTried(j) && conflicts(i, j);
            };
            // Past a plain side's neighbours, round the loop from the one after its next to the one before its last.
            const int first = isPlain ? i + 2 : i + 1, last = isPlain ? i + count - 2 : i + count - 1;
            for (int j = first, end = std::min(last, count - 1); j <= end; ++j)
                if (conflictsHere(j)) return true;
            for (int j = 0, end = last - count; j <= end; ++j)
                if (conflictsHere(j)) return true;
        }
        return false;
    }

    std::vector<Interval2d>& reaches = scratch.reaches;
    reaches.clear();
    Interval2d anyReach;
    for (const int i : changed) {
        reaches.push_back(reachOf(loop[i]));
        if (reaches.back() & reaches.back()) anyReach += reaches.back();  // a box of no number meets nothing
    }
    // Only the sides that some changed side reaches are offered to it.
    std::vector<int>& near = scratch.near;
    near.clear();
    for (int j = 0; j < count; ++j)
        if (loop[j].box & anyReach) near.push_back(j);
    const auto found = [&](int k, int j) {
        const int i = changed[k];
        return (isPlain ? j != i && j != after(i) && i != after(j) : j != i) && conflicts(i, j);
    };
    constexpr int kWorthAGrid = 512;  // pairs of a changed side and a side near it
    if (changedCount * std::ssize(near) < kWorthAGrid) {
        for (const int j : near)
            for (int k = 0; k < changedCount; ++k)
                if ((reaches[k] & loop[j].box) && found(k, j)) return true;
        return false;
    }
    return anyPairInGrid(reaches, scratch, [&](int k, int j) { return found(k, j); });
}

bool Face::isSelfIntersecting() const {
    if (!isPlanar()) return true;
    const int count = edgeCount();
    if (count < 4) return false;

    const PlaneProjection flat(plane().normal);
    // Most faces are asked while an operation tidies them, and have few sides: those stay on the stack.
    constexpr int kSidesOnStack = 32;
    std::array<const Edge*, kSidesOnStack> fewSides;
    std::array<Interval2d, kSidesOnStack> fewBoxes;
    std::vector<const Edge*> manySides;
    std::vector<Interval2d> manyBoxes;
    if (count > kSidesOnStack) {
        manySides.resize(count);
        manyBoxes.resize(count);
    }
    const std::span<const Edge*> sides = count > kSidesOnStack ? std::span(manySides) : std::span(fewSides);
    const std::span<Interval2d> boxes = count > kSidesOnStack ? std::span(manyBoxes) : std::span(fewBoxes);
    int at = 0;
    for (const Edge* side : loopOf(this)) {
        sides[at] = side;
        boxes[at++] = flatBoxOf(side, flat);
    }
    return anyNearbyPair(boxes.first(count), [&](int i, int j) {
        return j >= i + 2 && j - i < count - 1 && sidesConflict(sides[i], sides[j], flat);
    });
}

}  // namespace Trivolex

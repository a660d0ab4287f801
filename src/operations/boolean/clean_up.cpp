// A cut that passes just beyond the tolerance from a corner, or from the end of another cut, leaves a side a few
// tolerances long. The sides on either side of it may then come within the tolerance of each other, and the face
// counts as crossing itself. Where one end of such a side lies within the tolerance of every face at the other, the
// two ends are one point and are welded. Else the side is cut off with one of its neighbours, as a thin triangle,
// which leaves both faces sound and moves no point. A face that still crosses itself, as a loop only a tolerance or
// two across does, has its sides of up to two tolerances welded where they can be, even where the end lies just beyond
// the tolerance of a face at the start, so long as that face, tilted a little, stays flat.
// Where the operands pass just beyond the tolerance of each other, a loop may also run out along a side and straight
// back to a corner that lies on it: a spike of no width. The side is cut at that corner and the spike closed, so that
// the faces along its two sides become neighbours. This too moves no point. A spike that runs out and back along the
// edge where two other faces meet, flat against them, is taken out of its face, and those two become neighbours.
// A hole that shrank to a slit, or to the corner that a bridge reaches, leaves a fold of no width: the loop runs out
// along a side and straight back. Where the fold comes within the tolerance of the rest of the loop, it goes, and
// the faces across it, if any, become neighbours.
// Triangles of no area go: two back to back on the same three corners enclose nothing and are taken away, as does one
// that lies in a notch of another face whose loop runs back round its three corners, with that run, if it has no area
// or lies back to back with that face; and one whose sides are a tolerance or two long is welded away at one of them,
// tilting a neighbour a little if need be. So is such a triangle that lies folded back onto a neighbour, as a plane
// fitted to corners so close may.
// A face just a few tolerances wide whose corners come from both operands may be warped beyond the tolerance, since a
// plane fitted to it tilts by their offset over its width. Such a ribbon is cut into thin triangles, each of them flat.
// A wider face may collect corners of the other operand on both sides of its plane, each within the tolerance, and the
// plane fitted to them all may tilt too far. It is cut along diagonals into flat faces. So is a flat face where the
// corners of both operands lie a few tolerances apart, each a little off the other's sides: two sides that are not
// neighbours come within the tolerance of each other though none is short enough to weld, and a diagonal parts them,
// one that leaves a thin triangle if no other can. Where the corners of a warped face lie within the tolerance of a
// plane on both sides of it, no diagonal may make both halves flatter; flat parts are then cut off it in turn. Where
// the operands meet at a corner but lie a tolerance or two apart there, a loop may come back past a corner it left,
// within that distance of it: it is cut between the two corners, and the short side that leaves is welded. A fold
// that runs out a few tolerances to a corner where only the faces across it meet is closed, and the corner welded
// onto the fold's start. A triangle that fills a notch or a hole of another face, on its corners and facing the same
// way, is taken into that face.
#include "geometry/planar.h"
#include "model/surgery.h"
#include "operations/boolean/boolean_algorithm.h"
#include "operations/face_tests.h"

#include <limits>
#include <optional>
#include <span>

namespace Trivolex {
namespace {

/// Whether the sides before and after this one touch, as the face's own check sees them, and this one is so short
/// that one of its ends lies on the line of the other's neighbour. `flat` lays out the face of the side: taken from
/// its plane by the first side of a loop that needs it, and kept for the others.
bool isNegligible(const Edge* side, std::optional<PlaneProjection>& flat) {
    const Edge *before = side->prev(), *after = side->next();
    // Where the four corners are not all different, as in a triangle or where the loop turns back or passes a corner
    // twice, the face's check judges by other rules.
    const Vertex *from = before->vertex(), *start = side->vertex(), *end = endOf(side), *to = endOf(after);
    if (from == end || from == to || start == to) return false;
    if (side->isBridge() || before->isBridge() || after->isBridge()) return false;
    if (!flat) flat.emplace(side->face()->plane().normal);
    const Point2d w = (*flat)(from->point()), p = (*flat)(start->point()), q = (*flat)(end->point()),
                  c = (*flat)(to->point());
    // Asked of every side of every face changed, the rare nearness first.
    return (isNearLine(q - w, p - w) || isNearLine(p - q, c - q)) && doIntersect(w, p, q, c);
}

/// The faces that the start of the half-edge comes to lie in, apart from the two that hold the half-edge.
std::vector<Face*> otherFacesAtStart(const Edge* edge) {
    std::vector<Edge*> around;
    edge->getAllEdgesStartingFromVertex(around);
    std::vector<Face*> faces;
    for (const Edge* outgoing : around)
        if (outgoing != edge && outgoing != edge->partner()->next()) faces.push_back(outgoing->face());
    return faces;
}

/// Whether the start of the half-edge can move to its end: the end lies within the tolerance of every other face at
/// the start, and in none of them.
bool canMoveStartToEnd(const Edge* edge) {
    const Vertex* end = endOf(edge);
    return std::ranges::all_of(otherFacesAtStart(edge), [end](const Face* face) {
        return std::abs(face->plane().dist(end->point())) <= gEpsAbs && !isCornerOf(face, end);
    });
}

/// How far, in tolerances, the corners of a face may come to lie from the plane fitted to them when a weld moves one
/// of its corners off its plane: half the tolerance, so that the face stays flat when measured from any corner.
constexpr double kMostWarpAfterWeld = 0.5;

/// How far the corners that `forEachCorner` offers, in order, lie from the plane fitted to them; kMaxReal where they
/// fit none.
double warpOfCorners(auto forEachCorner) {
    std::optional<LoopMeasure> measure;
    forEachCorner([&measure](const Point3d& corner) {
        if (measure)
            measure->add(corner);
        else
            measure.emplace(corner);
    });
    const Plane plane = measure->result().plane;
    if (!plane.isValid()) return kMaxReal;
    double warp = 0;
    forEachCorner([&](const Point3d& corner) { warp = std::max(warp, std::abs(plane.dist(corner))); });
    return warp;
}

/// How far the corners of the face would lie from the plane fitted to them, were the vertex at the point.
double warpWithCornerAt(const Face* face, const Vertex* vertex, const Point3d& point) {
    return warpOfCorners([&](auto visit) {
        for (const Edge* side : loopOf(face)) visit(side->vertex() == vertex ? point : side->point());
    });
}

/// Whether the start of the half-edge can move to its end although the end lies off the plane of another face at the
/// start: none of those faces holds the end, and each would stay flat, its plane fitted afresh, with its corner there.
bool canMoveStartToEndTilting(const Edge* edge) {
    const Vertex *start = edge->vertex(), *end = endOf(edge);
    return std::ranges::all_of(otherFacesAtStart(edge), [start, end](const Face* face) {
        return !isCornerOf(face, end) && warpWithCornerAt(face, start, end->point()) <= kMostWarpAfterWeld * gEpsAbs;
    });
}

/// Whether the face is a triangle whose other two sides, once the side goes, can become one edge between the faces
/// across them.
bool canFold(const Face* face, const Edge* side) {
    if (face->edgeCount() > 3) return true;
    const Edge *a = side->next(), *b = a->next();
    return a->isManifold() && b->isManifold() && !a->isBridge() && !b->isBridge() && faceAcross(a) != faceAcross(b);
}

/// The clean-up gives the faces that it changed or made another turn, and the check of the result takes them up.
void noteTidied(Face* face) {
    face->setFlagOn(kFaceTidied);
    noteReshaped(face);
}

/// What remains of a triangle whose side has shrunk away: two half-edges between the same two vertices. The faces
/// across them become neighbours, and the face is left without a loop, to be deleted once the clean-up is done.
void fold(Face* face, TopologyChangeCallback* callback) {
    closeFold(face->edgeLoop());
    face->setEdgeLoop(nullptr);
    if (callback) callback->entityDeleted(face);
}

/// Shrinks the side to one of its ends, where that lies on the other end's faces, or failing that, as `canMove` allows.
/// Returns whether it could.
bool weldEnds(Edge* side, TopologyChangeCallback* callback, bool (*canMove)(const Edge*) = canMoveStartToEnd) {
    Edge* const partner = side->partner();
    if (!side->isManifold() || !canFold(side->face(), side) || !canFold(partner->face(), partner)) return false;
    Edge* shrunk = nullptr;  // to its start
    if (canMove(partner))
        shrunk = side;
    else if (canMove(side))
        shrunk = partner;
    if (!shrunk) return false;

    std::vector<Face*> faces = otherFacesAtStart(shrunk->partner());
    Face* const holders[] = {side->face(), partner->face()};
    shrunk->collapse();
    for (Face* face : faces) {
        face->modified();
        noteTidied(face);
    }
    for (Face* face : holders) {
        face->modified();
        noteTidied(face);
        if (face->edgeCount() == 2) fold(face, callback);
    }
    return true;
}

/// Twice the area of the triangle of the half-edge and the next one, along the face's normal, if the rest of the face
/// stays apart from the faces across the two: each of those lies farther than the tolerance from the corner of the
/// triangle that it lacks. Else 0.
double areaToCutOff(const Edge* first) {
    const Edge* second = first->next();
    const Point3d &a = first->point(), &b = second->point(), &c = endPointOf(second);
    if (std::abs(faceAcross(first)->plane().dist(c)) <= gEpsAbs ||
        std::abs(faceAcross(second)->plane().dist(a)) <= gEpsAbs)
        return 0;
    return tripleProduct(b - a, c - a, first->face()->plane().normal);
}

/// Cuts the side off with one of its neighbours, as a triangle, and returns the triangle, or null.
Face* cutOff(Edge* side, Body& result) {
    const double withBefore = areaToCutOff(side->prev()), withAfter = areaToCutOff(side);
    if (std::max(withBefore, withAfter) <= 2 * gEpsAbsSqrd) return nullptr;
    Edge* const first = withBefore > withAfter ? side->prev() : side;
    Face* const triangle = first->face()->split(first->next()->next(), first, &result);
    noteTidied(first->face());
    noteTidied(triangle);
    return triangle;
}

/// Whether the point lies within the tolerance of the half-edge, and farther than that from both its ends.
inline bool liesInside(const Point3d& point, const Edge* edge) {
    const Point3d &start = edge->point(), &end = endPointOf(edge);
    const Vector3d along = end - start;
    const double at = (point - start) % along / along.lengthSqrd();
    return 0 < at && at < 1 && point.dist(start + along * at) <= gEpsAbs && point.dist(start) > gEpsAbs &&
           point.dist(end) > gEpsAbs;
}

/// A spike of no width: the loop runs out along the half-edge and comes back along it from its end, as far as a
/// corner that lies on it. The longer of the two is cut where the shorter ends, and what runs out and back is a fold.
struct Spike {
    Edge* longer;
    Vertex* cut;
};

/// The spike that the loop makes with the half-edge and the next one, if the two turn back on each other.
std::optional<Spike> spikeAt(Edge* out) {
    Edge* const back = out->next();
    if (out->vector().lengthSqrd() >= back->vector().lengthSqrd()) {
        if (liesInside(endPointOf(back), out)) return Spike{out, endOf(back)};
    } else if (liesInside(out->point(), back)) {
        return Spike{back, out->vertex()};
    }
    return std::nullopt;
}

/// Twice the area of the triangle of the three points, along the normal.
double twiceArea(const Point3d& a, const Point3d& b, const Point3d& c, const Vector3d& normal) {
    return std::abs(tripleProduct(b - a, c - a, normal));
}

/// A triangle along the longer side gains the cut as a fourth corner, and may then be too thin to pass as a simple
/// face. So it is cut in two at that corner, and each half must keep an area.
bool canSplitTriangleAt(const Edge* longer, const Point3d& cut) {
    const Edge* side = longer->partner();
    if (side->face()->edgeCount() != 3) return true;
    const Point3d &a = side->point(), &b = endPointOf(side), &c = endPointOf(side->next());
    const Vector3d& normal = side->face()->plane().normal;
    return std::min(twiceArea(a, cut, c, normal), twiceArea(cut, b, c, normal)) > 2 * gEpsAbsSqrd;
}

/// Whether the half-edge and the next one make a spike that can be closed: the cut point lies on the face along the
/// longer side, and closing the fold leaves sound faces.
bool isClosableSpike(Edge* out) {
    const Edge* back = out->next();
    // A triangle would keep only the two half-edges between the spike's ends; it is thin, but simple as it is. Asked of
    // every half-edge of every face, this must not walk the loop.
    if (const Edge* third = back->next(); third == out || third->next() == out) return false;
    if (out->isBridge() || back->isBridge()) return false;
    const std::optional<Spike> spike = spikeAt(out);
    if (!spike) return false;
    const Point3d& cut = spike->cut->point();
    return std::abs(faceAcross(spike->longer)->plane().dist(cut)) <= gEpsAbs &&
           canSplitTriangleAt(spike->longer, cut) && canCloseFold(out);
}

/// Cuts the longer side of the spike and closes the fold, so that the faces across it become neighbours. Moves no
/// point. A triangle across the longer side is split at the cut.
void closeSpike(Edge* out, Body& result, TopologyChangeCallback* callback) {
    const Spike spike = *spikeAt(out);
    Face* const faces[] = {out->face(), faceAcross(out), faceAcross(out->next())};
    spike.longer->split(spike.cut);
    // The half-edge across the longer side that now starts at the cut.
    Edge* const fromCut = spike.longer == out ? out->partner() : out->next()->partner();
    closeFold(spike.longer == out ? out->next() : out);
    for (Face* face : faces) {
        face->modified();
        noteTidied(face);
    }
    Face* const across = fromCut->face();
    noteTidied(across);
    if (across->edgeCount() != 4) return;
    Face* const half = across->split(fromCut->next()->next(), fromCut, &result);
    noteTidied(half);
    if (callback) callback->faceCreatedFrom(across, half);
}

/// Whether the ring of the half-edge cannot be ordered about its edge, so that no face meets the next one there.
bool isUnorderedRing(const Edge* edge) {
    try {
        std::ignore = alternatingWingsAround(edge);
        return false;
    } catch (ErrorCode) {
        return true;
    }
}

/// Whether the loop runs out along the half-edge and straight back along it, between the same two corners, where two
/// other faces meet, and lies so flat against them that the four cannot be ordered about the edge: a spike of no width
/// that keeps those two from being neighbours.
bool isSpikeOnSeam(const Edge* out) {
    const Edge* back = out->next();
    if (back->vertex() != endOf(out) || endOf(back) != out->vertex() || out->face()->edgeCount() < 5) return false;
    int members = 0;
    bool holdsBack = false;
    for (const Edge* member : ringOf(out)) {
        ++members;
        holdsBack = holdsBack || member == back;
    }
    return holdsBack && members == 4 && isUnorderedRing(out);
}

/// Takes the spike out of its face, which keeps its area, and leaves the two faces across it partnered.
void closeSpikeOnSeam(Edge* out) {
    Edge* const back = out->next();
    Face* const face = out->face();
    std::vector<Face*> across;
    for (const Edge* member : partnersOf(out))
        if (member != back) across.push_back(member->face());
    for (Edge* edge : {out, back}) {
        edge->remove();
        delete edge;
    }
    face->modified();
    noteTidied(face);
    for (Face* neighbour : across) noteTidied(neighbour);
}

/// Whether the loop runs out along the half-edge and straight back along the next, between the same two corners: a
/// fold of no width, left where a hole shrank to a slit or to a corner, with three sides at least beyond it.
bool isFold(const Edge* out) {
    const Edge* back = out->next();
    if (back->vertex() != endOf(out) || endOf(back) != out->vertex()) return false;
    const Edge* beyond = back->next();
    return beyond != out && beyond->next() != out && beyond->next()->next() != out;
}

/// Whether the fold can go: its two half-edges are each other's only partners, as a bridge to a hole that shrank to a
/// corner is; or each has its own face across, and those can become neighbours.
bool isClosableFold(const Edge* out) {
    if (!isFold(out)) return false;
    const Edge* back = out->next();
    return (out->partner() == back && back->partner() == out) || canCloseFold(out);
}

/// Takes the fold out of its face, which keeps its area; the faces across it, if any, become neighbours.
void closeFoldOf(Edge* out) {
    Face* const face = out->face();
    if (out->partner() == out->next()) {
        for (Edge* edge : {out->next(), out}) {
            edge->remove();
            delete edge;
        }
    } else {
        Face* const across[] = {faceAcross(out), faceAcross(out->next())};
        closeFold(out);
        for (Face* neighbour : across) {
            neighbour->modified();
            noteTidied(neighbour);
        }
    }
    face->modified();
    noteTidied(face);
}

/// How wide, in tolerances, a warped face may be and still count as a ribbon. Its corners come from both operands,
/// which lie just off each other there, and a plane fitted to so thin a face tilts by their offset over its width.
constexpr double kRibbonWidth = 20;

/// Whether the warped face is a ribbon, of no area to speak of: as where its loop runs out along a bent path and comes
/// back along the same path, a few tolerances from it.
bool isRibbon(const Face* face) {
    // A ribbon round a hole would have its bridges cut off with the triangles.
    if (face->edgeCount() < 4 || firstOf(loopOf(face), [](const Edge* side) { return side->isBridge(); })) return false;
    double perimeter = 0;
    for (const Edge* side : loopOf(face)) perimeter += side->vector().length();
    return face->area() <= perimeter * kRibbonWidth * gEpsAbs / 2;
}

/// The triangle to cut off next: at the shortest side, with whichever neighbour leaves the shorter diagonal.
Edge* nextTriangle(const Face* face) {
    Edge* shortest = face->edgeLoop();
    for (Edge* side : loopOf(face))
        if (side->vector().lengthSqrd() < shortest->vector().lengthSqrd()) shortest = side;
    const double withBefore = shortest->prev()->point().distSqrd(endPointOf(shortest));
    const double withAfter = shortest->point().distSqrd(endPointOf(shortest->next()));
    return withBefore < withAfter ? shortest->prev() : shortest;
}

/// Cuts a ribbon into thin triangles, each of them flat, from one end along to the other. It stops short at a triangle
/// of no area, and leaves the rest warped.
bool cutRibbon(Face* face, Body& result, TopologyChangeCallback* callback) {
    bool changed = false;
    while (face->edgeCount() > 3) {
        Edge* const first = nextTriangle(face);
        const Edge* second = first->next();
        if (((second->point() - first->point()) * (endPointOf(second) - first->point())).length() <= 2 * gEpsAbsSqrd)
            return changed;
        Face* const triangle = face->split(first->next()->next(), first, &result);
        noteTidied(face);
        noteTidied(triangle);
        changed = true;
        if (callback) callback->faceCreatedFrom(face, triangle);
    }
    return changed;
}

/// How far the corners from one place in the loop to another lie from the plane fitted to them, as from that of a face
/// cut off along the diagonal between them.
double warpOf(std::span<Edge* const> sides, std::size_t from, std::size_t to) {
    const std::size_t count = sides.size(), corners = (to + count - from) % count + 1;
    return warpOfCorners([&](auto visit) {
        for (std::size_t k = 0; k < corners; ++k) visit(sides[(from + k) % count]->point());
    });
}

/// Whether the direction leaves the corner into the face: to the left of the loop, which runs counter-clockwise.
bool pointsInside(Vector2d in, Vector2d out, Vector2d direction) {
    const bool toLeftOfIn = cross(in, direction) > 0, toLeftOfOut = cross(out, direction) > 0;
    return cross(in, out) > 0 ? toLeftOfIn && toLeftOfOut : toLeftOfIn || toLeftOfOut;
}

/// Whether the line from one corner of the loop to another leaves the first into the face.
bool entersFaceAt(std::span<const Point2d> corners, std::size_t at, std::size_t to) {
    const std::size_t count = corners.size();
    const Point2d &before = corners[(at + count - 1) % count], &after = corners[(at + 1) % count];
    return pointsInside(corners[at] - before, after - corners[at], corners[to] - corners[at]);
}

/// Whether the diagonal between two corners of the loop runs inside the face, clear of its other sides and corners by
/// more than the tolerance, and leaves no sliver along a side at its ends unless `mayLeaveSliver`. Corners that the
/// loop passes twice are left alone.
bool isClearDiagonal(std::span<Edge* const> sides, std::span<const Point2d> corners, std::size_t i, std::size_t j,
                     bool mayLeaveSliver = false) {
    const std::size_t count = sides.size();
    if (!entersFaceAt(corners, i, j) || !entersFaceAt(corners, j, i)) return false;
    const Vertex *a = sides[i]->vertex(), *b = sides[j]->vertex();
    const Point2d &p = corners[i], &q = corners[j];
    // Else a half would be a sliver along the side that leaves this corner or comes to it.
    if (!mayLeaveSliver)
        for (const std::size_t end : {i, j})
            for (const std::size_t neighbour : {(end + 1) % count, (end + count - 1) % count})
                if (isNearLine(corners[neighbour] - p, q - p)) return false;
    for (std::size_t k = 0; k < count; ++k) {
        const Vertex* corner = sides[k]->vertex();
        if (k != i && k != j && (corner == a || corner == b)) return false;
        const std::size_t next = (k + 1) % count;
        if (k == i || k == j || next == i || next == j) continue;
        if (doIntersect(p, q, corners[k], corners[next])) return false;
    }
    return true;
}

/// How far, in tolerances, the corners of a part cut off a warped face may lie from the plane fitted to them: short of
/// the tolerance, so that the part stays flat measured from any of its corners.
constexpr double kMostWarpOfFlatPart = 0.9;

/// A search of every diagonal of a face of more corners would cost more than the Boolean.
constexpr std::size_t kMostCornersSearched = 128;

/// A face's sides, and their start corners in its plane.
struct FlatLoop {
    std::vector<Edge*> sides;
    std::vector<Point2d> corners;
};

/// Empty where the face has too many corners for its diagonals to be searched.
std::optional<FlatLoop> searchableLoopOf(const Face* face) {
    FlatLoop loop{snapshot(loopOf(face)), {}};
    if (loop.sides.size() > kMostCornersSearched) return std::nullopt;
    const PlaneProjection flat(face->plane().normal);
    loop.corners.reserve(loop.sides.size());
    for (const Edge* side : loop.sides) loop.corners.push_back(flat(side->point()));
    return loop;
}

/// The diagonal that cuts the face into the flattest two halves, if they are flatter than the face.
std::optional<std::pair<Edge*, Edge*>> flattestCut(const Face* face, bool mayLeaveSliver) {
    const std::optional<FlatLoop> loop = searchableLoopOf(face);
    if (!loop) return std::nullopt;
    const std::vector<Edge*>& sides = loop->sides;
    const std::vector<Point2d>& corners = loop->corners;
    const std::size_t count = sides.size();

    double best = warpOf(sides, 1, 0);
    std::optional<std::pair<Edge*, Edge*>> cut;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 2; j < count - (i == 0 ? 1 : 0); ++j) {
            const double warp = std::max(warpOf(sides, i, j), warpOf(sides, j, i));
            if (warp < best && isClearDiagonal(sides, corners, i, j, mayLeaveSliver)) {
                best = warp;
                cut = {sides[i], sides[j]};
            }
        }
    }
    return cut;
}

/// Cuts the face, and then each of its parts in turn, along the diagonal that `cutOf` picks for a part of four sides or
/// more that `needsCut`, at most `mostCuts` times. A bridge to a hole that now lies between two faces becomes an edge.
bool cutAlongDiagonals(Face* first, Body& result, TopologyChangeCallback* callback, int mostCuts, auto needsCut,
                       auto cutOf) {
    bool changed = false;
    std::vector<Face*> pending{first};
    for (int cuts = mostCuts; !pending.empty() && cuts > 0;) {
        Face* const face = pending.back();
        pending.pop_back();
        if (face->edgeCount() < 4 || !needsCut(face)) continue;
        const std::optional<std::pair<Edge*, Edge*>> cut = cutOf(face);
        if (!cut) continue;
        Face* const other = face->split(cut->first, cut->second, &result);
        --cuts;
        for (Face* half : {face, other}) {
            for (Edge* side : loopOf(half))
                if (side->isBridge() && faceAcross(side) != half) side->setBridgeFlag(kOff);
            noteTidied(half);
            pending.push_back(half);
        }
        changed = true;
        if (callback) callback->faceCreatedFrom(face, other);
    }
    return changed;
}

/// The diagonal that cuts off the largest flat part of the warped face, of the most corners, leaving the rest as flat
/// as can be; one that leaves a sliver too. Where corners lie within the tolerance of a plane on both sides of it, a
/// plane fitted to any part that holds corners of both sides may tilt as far as one fitted to the whole, so that no cut
/// makes both halves flatter; but a part that holds corners of one side only, a triangle at least, is flat.
std::optional<std::pair<Edge*, Edge*>> largestFlatPartCut(const Face* face) {
    const std::optional<FlatLoop> loop = searchableLoopOf(face);
    if (!loop) return std::nullopt;
    const std::vector<Edge*>& sides = loop->sides;
    const std::vector<Point2d>& corners = loop->corners;
    const std::size_t count = sides.size();
    std::size_t most = 0;
    double flattestRest = kMaxReal;
    std::optional<std::pair<Edge*, Edge*>> cut;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 2; j < count - (i == 0 ? 1 : 0); ++j) {
            for (const auto& [from, to] : {std::pair(i, j), std::pair(j, i)}) {
                const std::size_t size = (to + count - from) % count + 1;
                if (size < most || warpOf(sides, from, to) > kMostWarpOfFlatPart * gEpsAbs) continue;
                const double rest = warpOf(sides, to, from);
                if ((size > most || rest < flattestRest) && isClearDiagonal(sides, corners, i, j, true)) {
                    most = size;
                    flattestRest = rest;
                    cut = {sides[i], sides[j]};
                }
            }
        }
    }
    return cut;
}

/// Cuts the warped face into flat ones, each time along the diagonal that leaves the flattest halves. A part that no
/// diagonal makes flatter stays warped.
bool splitWarped(Face* warped, Body& result, TopologyChangeCallback* callback, bool mayLeaveSliver = false) {
    return cutAlongDiagonals(
        warped, result, callback, std::numeric_limits<int>::max(), [](const Face* face) { return !face->isPlanar(); },
        [mayLeaveSliver](const Face* face) { return flattestCut(face, mayLeaveSliver); });
}

/// Whether the face is warped against its plane, or so nearly that the plane fitted to its corners afresh, as the
/// check of the result may fit it from another corner, may leave one beyond the tolerance.
bool mayBeWarped(const Face* face) {
    const double most = kMostWarpOfFlatPart * gEpsAbs;
    const auto forEachCorner = [face](auto visit) {
        for (const Edge* side : loopOf(face)) visit(side->point());
    };
    return !face->isPlanar(most) && (!face->isPlanar() || warpOfCorners(forEachCorner) > most);
}

/// Cuts flat parts off the warped face, each time the largest, until what is left is flat or no diagonal cuts one off.
bool cutOffFlatParts(Face* warped, Body& result, TopologyChangeCallback* callback) {
    return cutAlongDiagonals(warped, result, callback, std::numeric_limits<int>::max(), mayBeWarped,
                             largestFlatPartCut);
}

/// The first two sides of the loop, apart and not neighbours, that cross or come within the tolerance of each other
/// in the face's plane, as where the corners of both operands lie a tolerance or a few apart, each of them a little
/// off the other's sides.
std::optional<std::pair<std::size_t, std::size_t>> crossingSides(std::span<Edge* const> sides,
                                                                 std::span<const Point2d> corners) {
    const std::size_t count = sides.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t afterI = (i + 1) % count;
        for (std::size_t j = i + 2; j < count - (i == 0 ? 1 : 0); ++j) {
            const std::size_t afterJ = (j + 1) % count;
            const Vertex *a = sides[i]->vertex(), *b = sides[afterI]->vertex(), *c = sides[j]->vertex(),
                         *d = sides[afterJ]->vertex();
            if (a == c || a == d || b == c || b == d) continue;
            if (doIntersect(corners[i], corners[afterI], corners[j], corners[afterJ])) return std::pair(i, j);
        }
    }
    return std::nullopt;
}

/// The longest clear diagonal that puts the two crossing sides into different faces: from a corner after the first of
/// them up to the start of the second, to one after the second up to the start of the first. One that leaves a sliver
/// along a side only where none else does, as where the two are the neighbours of a side a tolerance or two long at a
/// corner that the operands split in two: a thin triangle is still a sound face.
std::optional<std::pair<Edge*, Edge*>> separatingCut(const Face* face) {
    const std::optional<FlatLoop> loop = searchableLoopOf(face);
    if (!loop) return std::nullopt;
    const std::vector<Edge*>& sides = loop->sides;
    const std::vector<Point2d>& corners = loop->corners;
    const std::size_t count = sides.size();
    const std::optional<std::pair<std::size_t, std::size_t>> crossing = crossingSides(sides, corners);
    if (!crossing) return std::nullopt;
    const std::size_t first = crossing->first, second = crossing->second;
    const auto longestCut = [&](bool mayLeaveSliver) {
        double longest = 0;
        std::optional<std::pair<Edge*, Edge*>> cut;
        for (std::size_t u = first + 1; u <= second; ++u)
            for (std::size_t k = second + 1; k <= first + count; ++k) {
                const std::size_t v = k % count;
                if ((u + 1) % count == v || (v + 1) % count == u) continue;
                const double length = corners[u].distSqrd(corners[v]);
                if (length > longest && isClearDiagonal(sides, corners, u, v, mayLeaveSliver)) {
                    longest = length;
                    cut = {sides[u], sides[v]};
                }
            }
        return cut;
    };
    const std::optional<std::pair<Edge*, Edge*>> cut = longestCut(false);
    return cut ? cut : longestCut(true);
}

/// Whether the face has few enough corners for separatingCut() to search, and crosses itself. The second question
/// costs far more than the first in a face with many holes.
bool mayBeCutBetweenCrossingSides(const Face* face) {
    const std::size_t count = face->edgeCount();
    return count >= 4 && count <= kMostCornersSearched && face->isSelfIntersecting();
}

/// Cuts a face that crosses itself, though flat, along diagonals, each time between two sides that cross, until no two
/// do or no diagonal parts them. Moves no point.
bool splitCrossing(Face* crossing, Body& result, TopologyChangeCallback* callback) {
    return cutAlongDiagonals(
        crossing, result, callback, crossing->edgeCount(), [](const Face* face) { return face->isSelfIntersecting(); },
        separatingCut);
}

/// Asked of every face, this must not walk the loop.
bool isTriangle(const Face* face) {
    const Edge* head = face->edgeLoop();
    return head->next()->next()->next() == head;
}

/// The triangle that lies back to back with this one, on the same three corners, each of its sides in the ring of one
/// of this one's: the two enclose nothing. Else null.
Face* backToBackTriangle(const Face* face) {
    if (!isTriangle(face)) return nullptr;
    const auto liesAgainst = [face](const Face* other) {
        return std::ranges::all_of(loopOf(face), [other](const Edge* side) {
            return firstOf(ringOf(side), [side, other](const Edge* member) {
                return member->face() == other && member->vertex() == endOf(side);
            });
        });
    };
    for (const Edge* member : partnersOf(face->edgeLoop()))
        if (Face* other = member->face(); other != face && isTriangle(other) && liesAgainst(other)) return other;
    return nullptr;
}

/// Takes both faces out of the rings of their sides, whose other members pair up as before, and leaves them without
/// loops.
void dropBackToBack(Face* face, Face* other, TopologyChangeCallback* callback) {
    for (Face* gone : {face, other}) {
        for (Edge* side : deletable(loopOf(gone))) {
            for (const Edge* member : partnersOf(side))
                if (member->face() != face && member->face() != other) noteTidied(member->face());
            side->removePartner();
            delete side;
        }
        gone->setEdgeLoop(nullptr);
        if (callback) callback->entityDeleted(gone);
    }
}

/// How long, in tolerances, a side may be and still be welded away where its face crosses itself, or where its end
/// lies just beyond the tolerance of a face at its start.
constexpr double kWeldableSide = 2;

bool isWeldable(const Edge* side) { return side->vector().lengthSqrd() <= sqr(kWeldableSide * gEpsAbs); }

/// Welds the shortest of the sides that can be. The end of a side no longer than kWeldableSide may lie just beyond the
/// tolerance of a face at its start, which then tilts a little. Returns whether it could.
bool weldOneOf(std::vector<Edge*> sides, TopologyChangeCallback* callback) {
    std::ranges::sort(sides, {}, [](const Edge* side) { return side->vector().lengthSqrd(); });
    if (std::ranges::any_of(sides, [callback](Edge* side) { return weldEnds(side, callback); })) return true;
    return std::ranges::any_of(sides, [callback](Edge* side) {
        return isWeldable(side) && weldEnds(side, callback, canMoveStartToEndTilting);
    });
}

/// What lies in a notch that notchAround() finds.
enum class InNotch {
    kNothing,  ///< a triangle of no area or back to back with the other face: the two enclose nothing
    kAnyPart,  ///< also a triangle facing the same way as the other face, which then covers it
};

/// Where a triangle lies in a notch of one other face: each of its sides lies against that face, whose loop runs back
/// round the triangle's three corners in turn, and the triangle is as `kind` says. Returns the half-edge of that face
/// that starts the run round the triangle, or null.
Edge* notchAround(const Face* face, InNotch kind = InNotch::kNothing) {
    if (!isTriangle(face)) return nullptr;
    Edge* const sides[] = {face->edgeLoop(), face->edgeLoop()->next(), face->edgeLoop()->prev()};
    if (!std::ranges::all_of(sides, [](const Edge* side) { return side->isManifold() && !side->isBridge(); }))
        return nullptr;
    const Face* other = faceAcross(sides[0]);
    // The other face keeps three sides at least.
    if (other == face || faceAcross(sides[1]) != other || faceAcross(sides[2]) != other || other->edgeCount() < 6)
        return nullptr;
    if (kind == InNotch::kNothing && face->area() > gEpsAbsSqrd && !areFoldedTogether(face, other)) return nullptr;
    for (std::size_t k = 0; k < 3; ++k) {
        Edge *first = sides[(k + 2) % 3]->partner(), *second = sides[(k + 1) % 3]->partner();
        if (first->next() == second && second->next() == sides[k]->partner()) return first;
    }
    return nullptr;
}

/// Takes the triangle away, and the run round it out of the other face's loop, which then passes the corner where the
/// run began once.
void dropNotch(Face* face, Edge* run, TopologyChangeCallback* callback) {
    Face* const other = run->face();
    for (Edge* side : deletable(loopOf(face))) {
        side->removePartner();
        delete side;
    }
    face->setEdgeLoop(nullptr);
    const Vertex* const start = run->vertex();
    for (Edge *edge = run, *next = nullptr; edge; edge = next) {
        next = edge->next()->vertex() == start ? nullptr : edge->next();
        edge->remove();
        delete edge;
    }
    other->modified();
    noteTidied(other);
    if (callback) callback->entityDeleted(face);
}

/// Whether the triangle lies folded back onto a face across one of its sides, as a plane fitted to corners a tolerance
/// or two apart may.
bool isFoldedOntoNeighbour(const Face* triangle) {
    return std::ranges::any_of(loopOf(triangle), [triangle](const Edge* side) {
        return side->isManifold() && areFoldedTogether(triangle, faceAcross(side));
    });
}

/// A triangle of no area, or one that lies folded back onto a neighbour, its sides a tolerance or two long, is welded
/// away at one of its sides, the shortest that can be. Returns whether it could.
bool weldTinyTriangle(Face* face, TopologyChangeCallback* callback) {
    if (!isTriangle(face) || (face->area() > gEpsAbsSqrd && !isFoldedOntoNeighbour(face))) return false;
    return weldOneOf(snapshot(loopOf(face)), callback);
}

/// Where the face crosses itself, as a loop a few tolerances across does, welds one of its sides no longer than that,
/// the shortest that can be. Returns whether it could.
bool weldSideOfCrossingFace(Face* face, TopologyChangeCallback* callback) {
    if (!face->isSelfIntersecting()) return false;
    std::vector<Edge*> sides;
    for (Edge* side : loopOf(face))
        if (isWeldable(side)) sides.push_back(side);
    return weldOneOf(std::move(sides), callback);
}

/// Two corners of the loop, neither the same nor neighbours, that lie no farther apart than a side that can be welded,
/// the line between them running into the face at both: where the operands meet at a corner, a tolerance or two apart,
/// the loop comes back past a corner it has left, and the face crosses itself there. The sides that start at them.
std::optional<std::pair<Edge*, Edge*>> pinchOf(const Face* face) {
    const std::optional<FlatLoop> loop = searchableLoopOf(face);
    if (!loop) return std::nullopt;
    const std::vector<Edge*>& sides = loop->sides;
    const std::size_t count = sides.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 2; j < count - (i == 0 ? 1 : 0); ++j) {
            const Vertex *a = sides[i]->vertex(), *b = sides[j]->vertex();
            if (a != b && a->point().distSqrd(b->point()) <= sqr(kWeldableSide * gEpsAbs) &&
                entersFaceAt(loop->corners, i, j) && entersFaceAt(loop->corners, j, i))
                return std::pair(sides[i], sides[j]);
        }
    }
    return std::nullopt;
}

/// How long, in tolerances, a fold may be and still be closed where only the faces across it meet at its far corner:
/// a corner of the other operand that lies a few tolerances from where the fold starts.
constexpr double kMostFoldToLoneCorner = 2 * kWeldableSide;

/// Whether the loop runs out along the half-edge and straight back, no farther than kMostFoldToLoneCorner, to a corner
/// where no face but the two across the fold meets this one. Closing the fold would leave those two meeting on both
/// sides of that corner, which can then be welded onto the start of the fold.
bool isFoldToLoneCorner(const Edge* out) {
    if (!isFold(out) || out->vector().lengthSqrd() > sqr(kMostFoldToLoneCorner * gEpsAbs)) return false;
    const Edge* back = out->next();
    const Face *face = out->face(), *across = faceAcross(out), *other = faceAcross(back);
    if (!out->isManifold() || !back->isManifold() || across == face || other == face || across == other) return false;
    if (!canFold(across, out->partner()) || !canFold(other, back->partner())) return false;
    std::vector<Edge*> atCorner;
    back->getAllEdgesStartingFromVertex(atCorner);
    return atCorner.size() == 3;
}

/// A slit of no width between two parts of a face, as where the loops of two faces that lie flat against each other
/// were joined along a side: the loop runs along the first half-edge, and later back past both its ends along the
/// second, which has no corner there. The two, or null.
std::optional<std::pair<Edge*, Edge*>> slitOf(Face* face) {
    // The end lies along the second half-edge, away from its ends, no farther from it than a weldable side is long.
    const auto liesAlong = [](const Point3d& point, const Edge* back) {
        const Point3d &start = back->point(), &end = endPointOf(back);
        const Vector3d along = end - start;
        const double at = (point - start) % along / along.lengthSqrd();
        return 0 < at && at < 1 && point.dist(start + along * at) <= kWeldableSide * gEpsAbs &&
               point.dist(start) > kWeldableSide * gEpsAbs && point.dist(end) > kWeldableSide * gEpsAbs;
    };
    for (Edge* side : loopOf(face)) {
        if (!side->isManifold() || side->isBridge()) continue;
        const Vector3d along = side->vector();
        for (Edge* back = side->next()->next(); back != side->prev(); back = back->next()) {
            if (back->isManifold() && !back->isBridge() && back->vector() % along < 0 &&
                faceAcross(back) != faceAcross(side) && faceAcross(back) != face && faceAcross(side) != face &&
                liesAlong(side->point(), back) && liesAlong(endPointOf(side), back))
                return std::pair(side, back);
        }
    }
    return std::nullopt;
}

/// Cuts the second half-edge of the slit at the ends of the first, parts the face there into two, and closes the two
/// folds that leaves, so that the faces across the slit become neighbours. No point moves.
void openSlit(Edge* side, Edge* back, Body& result, TopologyChangeCallback* callback) {
    Face* const face = side->face();
    Face* const across[] = {faceAcross(side), faceAcross(back)};
    back->split(endOf(side));
    Edge* const middle = back->next();
    middle->split(side->vertex());
    // The loop now runs back along the slit from `middle` to its end, and on from there.
    Face* const part = face->split(side->next(), middle->next(), &result);
    if (callback) callback->faceCreatedFrom(face, part);
    closeFold(middle);
    closeFold(side);
    for (Face* changed : {face, part, across[0], across[1]}) {
        changed->modified();
        noteTidied(changed);
    }
    // The face across the second half-edge gains the ends of the first as corners, which may lie a little off it.
    if (mayBeWarped(across[1])) splitWarped(across[1], result, callback);
}

/// What one walk round a loop finds to mend: the first fold that can go, the first spike on a seam, the first spike
/// that can be closed, the first side too short to keep its neighbours apart, and whether any side could be welded
/// away.
struct Survey {
    Edge* fold = nullptr;
    Edge* spikeOnSeam = nullptr;
    Edge* spike = nullptr;
    Edge* negligible = nullptr;
    bool hasWeldableSide = false;
};

/// Asked of every face, these share one walk.
Survey surveyLoop(const Face* face) {
    Survey found;
    std::optional<PlaneProjection> flat;
    for (Edge* side : loopOf(face)) {
        if (!found.fold && isClosableFold(side)) found.fold = side;
        if (!found.spikeOnSeam && isSpikeOnSeam(side)) found.spikeOnSeam = side;
        if (!found.spike && isClosableSpike(side)) found.spike = side;
        if (!found.negligible && isNegligible(side, flat)) found.negligible = side;
        found.hasWeldableSide = found.hasWeldableSide || isWeldable(side);
    }
    return found;
}

/// Welds the first side too short to keep its neighbours apart, or else cuts it off with a neighbour; or failing that,
/// welds a side of a face that crosses itself. Returns whether it could.
bool mendShortSide(Face* face, const Survey& found, Body& result, TopologyChangeCallback* callback) {
    if (found.negligible) {
        if (weldEnds(found.negligible, callback)) return true;
        if (Face* triangle = cutOff(found.negligible, result)) {
            if (callback) callback->faceCreatedFrom(face, triangle);
            return true;
        }
    }
    return found.hasWeldableSide && weldSideOfCrossingFace(face, callback);
}

/// Mends what the tolerance cannot keep sound in one face, and returns whether anything changed. A face that goes is
/// left without a loop.
bool tidyFace(Face* face, Body& result, TopologyChangeCallback* callback, CrossingFaces crossing) {
    if (!face->edgeLoop()) return false;
    if (Face* other = backToBackTriangle(face)) {
        dropBackToBack(face, other, callback);
        return true;
    }
    if (Edge* run = notchAround(face)) {
        dropNotch(face, run, callback);
        return true;
    }
    if (weldTinyTriangle(face, callback)) return true;
    if (!face->isPlanar()) {
        if (isRibbon(face)) return cutRibbon(face, result, callback);
        return splitWarped(face, result, callback);
    }
    // Welding a short side may leave a spike behind, and closing a spike may leave a short side.
    bool changed = false;
    for (;; changed = true) {
        const Survey found = surveyLoop(face);
        // A fold that keeps apart from the rest of its loop is sound as it stands.
        if (found.fold && face->isSelfIntersecting())
            closeFoldOf(found.fold);
        else if (found.spikeOnSeam)
            closeSpikeOnSeam(found.spikeOnSeam);
        else if (found.spike)
            closeSpike(found.spike, result, callback);
        else if (!mendShortSide(face, found, result, callback))
            return (crossing == CrossingFaces::kCut && mayBeCutBetweenCrossingSides(face) &&
                    splitCrossing(face, result, callback)) ||
                   changed;
        if (!face->edgeLoop()) return true;
    }
}

/// A face lying on another: every side of it but one lies against that face, which runs back along all of them in
/// turn, so that the face and the part of the other between its corners enclose nothing. Where two faces that meet flat
/// keep a strip between their line and an outline within the tolerance of both planes, a piece of each lies so, back
/// to back, and their planes, fitted to different corners, leave the four faces at the line in no order about it.
struct LyingOn {
    Edge* chord;    ///< the side of the face that does not lie against the other
    Edge* from;     ///< the first side of the other face along the run, which starts where the chord does
    Edge* to;       ///< its last side, which ends where the chord ends
    int runLength;  ///< the other face's sides from `from` to `to`
};

/// The side of the other face that runs back along this side, or null.
Edge* sideAgainst(const Edge* side, const Face* other) {
    return firstOf(ringOf(side), [side, other](const Edge* member) {
        return member != side && member->face() == other && member->vertex() == endOf(side);
    });
}

/// The face that runs back along every side of this one, on the same corners, or null.
Face* backToBackFace(Face* face) {
    const Edge* head = face->edgeLoop();
    const int count = face->edgeCount();
    for (const Edge* member : partnersOf(head)) {
        Face* const other = member->face();
        if (other == face || member->vertex() != endOf(head) || other->edgeCount() != count) continue;
        if (std::ranges::all_of(loopOf(face), [other](const Edge* side) { return sideAgainst(side, other); }))
            return other;
    }
    return nullptr;
}

/// The one side of the face that does not lie against the other, or null if there is not exactly one.
Edge* onlySideOff(Face* face, const Face* other) {
    Edge* chord = nullptr;
    for (Edge* side : loopOf(face)) {
        if (sideAgainst(side, other)) continue;
        if (chord) return nullptr;
        chord = side;
    }
    return chord;
}

std::optional<LyingOn> lyingOn(Face* face, Face*& other) {
    // All but one of its sides lie against the other face, so one of the first two does.
    other = nullptr;
    Edge* chord = nullptr;
    for (const Edge* side : {face->edgeLoop(), face->edgeLoop()->next()}) {
        for (const Edge* member : partnersOf(side)) {
            if (member->face() == face || member->vertex() != endOf(side)) continue;
            if ((chord = onlySideOff(face, member->face()))) {
                other = member->face();
                break;
            }
        }
        if (chord) break;
    }
    if (!chord || !other || chord->partner() == chord || chord->isBridge()) return std::nullopt;
    // The other face's run goes from the chord's start to its end, back along the face's sides in reverse order.
    Edge* const to = sideAgainst(chord->next(), other);
    Edge* from = to;
    int runLength = 1;
    for (Edge* side = chord->next()->next(); side != chord; side = side->next(), ++runLength) {
        Edge* const against = sideAgainst(side, other);
        if (!against || against->next() != from) return std::nullopt;
        from = against;
    }
    // The other face keeps three sides at least.
    if (from->vertex() != chord->vertex() || other->edgeCount() - runLength + 1 < 3) return std::nullopt;
    return LyingOn{chord, from, to, runLength};
}

/// Takes the face and the other's run out of the rings of their sides, whose other members pair up as before, and
/// gives the other face the chord in place of its run: the faces across the chord become its neighbours.
void dropLyingOn(Face* face, Face* other, const LyingOn& found, TopologyChangeCallback* callback) {
    Edge* const before = found.from->prev();
    Edge* const after = found.to->next();
    const auto drop = [face, other](Edge* side) {
        for (const Edge* member : partnersOf(side))
            if (member->face() != face && member->face() != other) noteTidied(member->face());
        side->removePartner();
        delete side;
    };
    std::vector<Edge*> run;
    for (Edge* side = found.from; side != after; side = side->next()) run.push_back(side);
    for (Edge* side : run) drop(side);
    for (Edge* side = found.chord->next(); side != found.chord;) {
        Edge* const next = side->next();
        drop(side);
        side = next;
    }
    link(before, found.chord);
    link(found.chord, after);
    found.chord->setFace(other);
    other->setEdgeLoop(found.chord);
    other->modified();
    noteTidied(other);
    for (const Edge* member : partnersOf(found.chord)) noteTidied(member->face());
    face->setEdgeLoop(nullptr);
    if (callback) callback->entityDeleted(face);
}

/// Mends in one face may leave work for its neighbours, and theirs for it, but not for long.
constexpr int kMostRounds = 4;

/// Offers `mend` each face of the result that the operation may have changed and that still has a loop. Returns whether
/// it mended any: `mend` tells of each face whether it changed it.
bool mendEachChangedFace(const Body& result, auto mend) {
    bool changed = false;
    for (Face* face : facesOf(result))
        if (face->isFlagOff(kFaceSetAside) && face->edgeLoop()) changed |= mend(face);
    return changed;
}

/// Takes out the faces that the mends left without a loop, and what only those used.
void deleteEmptiedFaces(Body& result) {
    for (Face* face : deletable(facesOf(result)))
        if (!face->edgeLoop()) result.deleteFace(face);
    result.deleteUnusedVerticesSurfacesCurves();
    result.modified();
}

}  // namespace

void BooleanAlgorithm::cutOffShortSides(Body& result, CrossingFaces crossing) const {
    bool changed = false;
    for (Face* face : facesOf(result))
        if (face->isFlagOff(kFaceSetAside)) changed |= tidyFace(face, result, callback_, crossing);
    // A face that a neighbour's mend changed after its own turn may need one more.
    bool changedAgain = changed;
    for (int round = 0; changedAgain && round < kMostRounds; ++round) {
        changedAgain = false;
        for (Face* face : facesOf(result))
            if (face->isFlagOn(kFaceTidied)) changedAgain |= tidyFace(face, result, callback_, crossing);
    }
    if (changed) deleteEmptiedFaces(result);
}

/// Where a face lies back to back with another on the same corners, or on another that runs back along all its sides
/// but one, the two enclose nothing: both go, or the face and that part of the other, which takes the side left.
/// Returns whether any went.
bool BooleanAlgorithm::dropFacesLyingOnOthers(Body& result) const {
    const bool changed = mendEachChangedFace(result, [&](Face* face) {
        Face* other = backToBackFace(face);
        if (other) {
            dropBackToBack(face, other, callback_);
            return true;
        }
        const std::optional<LyingOn> found = lyingOn(face, other);
        if (found) dropLyingOn(face, other, *found, callback_);
        return found.has_value();
    });
    if (changed) deleteEmptiedFaces(result);
    return changed;
}

namespace {

/// The side of the other face that runs back along this side, on its corners, whatever ring it is in; or null.
Edge* sideRunningBack(const Edge* side, Face* other) {
    return firstOf(loopOf(other), [side](const Edge* candidate) {
        return candidate->vertex() == endOf(side) && endOf(candidate) == side->vertex();
    });
}

/// A face of as many sides that runs back along every side of this one, on the same corners, even where some of the
/// sides lie in rings apart from the sides they run back along; or null.
Face* faceOnTheSameCorners(Face* face) {
    const int count = face->edgeCount();
    for (const Edge* side : loopOf(face)) {
        for (const Edge* member : partnersOf(side)) {
            Face* const other = member->face();
            if (other == face || member->vertex() != endOf(side) || other->edgeCount() != count) continue;
            std::vector<const Edge*> backs;
            for (const Edge* own : loopOf(face)) backs.push_back(sideRunningBack(own, other));
            if (std::ranges::find(backs, nullptr) != backs.end()) continue;
            std::ranges::sort(backs);
            if (std::ranges::adjacent_find(backs) == backs.end()) return other;
        }
    }
    return nullptr;
}

/// Takes both faces out, and joins what is left of the rings of each side and of the side running back along it: the
/// faces across them, which the two kept apart, become partners.
void dropOnTheSameCorners(Face* face, Face* other, TopologyChangeCallback* callback) {
    std::vector<std::pair<Edge*, Edge*>> sides;
    for (Edge* side : loopOf(face)) sides.emplace_back(side, sideRunningBack(side, other));
    for (const auto& [side, back] : sides) {
        // A member of either ring on the faces across, if any.
        const auto across = [face, other](Edge* of) {
            return firstOf(partnersOf(of), [face, other](const Edge* member) {
                return member->face() != face && member->face() != other;
            });
        };
        Edge* const rest = across(side);
        Edge* const restBack = across(back);
        for (Edge* gone : {side, back}) {
            for (const Edge* member : partnersOf(gone))
                if (member->face() != face && member->face() != other) noteTidied(member->face());
            gone->removePartner();
        }
        if (rest && restBack) rest->addPartner(restBack);
    }
    for (Face* gone : {face, other}) {
        for (Edge* side : deletable(loopOf(gone))) delete side;
        gone->setEdgeLoop(nullptr);
        if (callback) callback->entityDeleted(gone);
    }
}

}  // namespace

/// Two faces on the same corners, the one running back along the other, enclose nothing, even where their sides lie
/// in different rings: where pieces of two faces that meet flat were both kept and came to lie so, the faces across
/// them were left on the far sides of the pair, and the four faces at a side could not be ordered about it. Both go,
/// and the faces across them become partners. Returns whether any went.
bool BooleanAlgorithm::dropFacesOnTheSameCorners(Body& result) const {
    const bool changed = mendEachChangedFace(result, [&](Face* face) {
        Face* const other = faceOnTheSameCorners(face);
        if (other) dropOnTheSameCorners(face, other, callback_);
        return other != nullptr;
    });
    if (changed) deleteEmptiedFaces(result);
    return changed;
}

/// Once the check has refused a face, a face that crosses itself where its loop comes back within a weldable side of a
/// corner that it passed is cut between the two, and the short side that this leaves is welded as the clean-up welds
/// one. Returns whether any was cut.
bool BooleanAlgorithm::cutAtPinches(Body& result) const {
    const bool changed = mendEachChangedFace(result, [&](Face* face) {
        if (face->edgeCount() < 4 || std::size_t(face->edgeCount()) > kMostCornersSearched ||
            !face->isSelfIntersecting())
            return false;
        const std::optional<std::pair<Edge*, Edge*>> pinch = pinchOf(face);
        if (!pinch) return false;
        Face* const other = face->split(pinch->first, pinch->second, &result);
        for (Face* half : {face, other}) {
            for (Edge* side : loopOf(half))
                if (side->isBridge() && faceAcross(side) != half) side->setBridgeFlag(kOff);
            noteTidied(half);
        }
        if (callback_) callback_->faceCreatedFrom(face, other);
        return true;
    });
    if (!changed) return false;
    result.modified();
    cutOffShortSides(result, CrossingFaces::kCut);
    return true;
}

/// Once the check has refused a face, a fold a few tolerances long that runs to a corner where only the faces across
/// it meet this one is closed, and that corner welded onto the start of the fold. Returns whether any was.
bool BooleanAlgorithm::closeFoldsToLoneCorners(Body& result) const {
    const bool changed = mendEachChangedFace(result, [&](Face* face) {
        Edge* const out = firstOf(loopOf(face), isFoldToLoneCorner);
        if (!out) return false;
        Edge* const toCorner = out->next()->partner();
        closeFoldOf(out);
        weldEnds(toCorner, callback_);
        return true;
    });
    if (changed) deleteEmptiedFaces(result);
    return changed;
}

/// Once the check has refused a face, one with a slit of no width between two parts of it is parted there into two
/// faces. Returns whether any was.
bool BooleanAlgorithm::openSlits(Body& result) const {
    const bool changed = mendEachChangedFace(result, [&](Face* face) {
        const auto slit = slitOf(face);
        if (slit) openSlit(slit->first, slit->second, result, callback_);
        return slit.has_value();
    });
    if (!changed) return false;
    result.deleteUnusedVerticesSurfacesCurves();
    result.modified();
    return true;
}

/// Once the check has refused a face, a triangle that lies in a notch or a hole of another face, on three of its
/// corners, goes with the run round it: where the two face the same way, the other face then covers it, as where a
/// triangle fills a hole a tolerance or two across. Returns whether any went.
bool BooleanAlgorithm::joinTrianglesInNotches(Body& result) const {
    const bool changed = mendEachChangedFace(result, [&](Face* face) {
        Edge* const run = notchAround(face, InNotch::kAnyPart);
        if (run) dropNotch(face, run, callback_);
        return run != nullptr;
    });
    if (!changed) return false;
    deleteEmptiedFaces(result);
    // A hole that a triangle filled leaves a bridge to nothing, a fold that the clean-up closes.
    cutOffShortSides(result, CrossingFaces::kCut);
    return true;
}

/// Whether a face lies back to back with another, or on another that runs back along all its sides but one. Such a
/// fin encloses nothing, although the planes fitted to the two faces may differ by more than lets the validity check
/// tell them folded together, until an edit of either face moves its plane.
bool BooleanAlgorithm::holdsFacesLyingOnOthers(const Body& result) {
    for (Face* face : facesOf(result)) {
        if (!face->edgeLoop()) continue;
        Face* other = nullptr;
        if (backToBackFace(face) || lyingOn(face, other)) return true;
    }
    return false;
}

/// Once the check has refused a face, a face still warped is cut along the flattest diagonals, even those that leave a
/// sliver beside a side, which the clean-up does not draw. Returns whether any was cut.
bool BooleanAlgorithm::splitWarpedLeavingSlivers(Body& result) const {
    const bool changed = mendEachChangedFace(
        result, [&](Face* face) { return !face->isPlanar() && splitWarped(face, result, callback_, true); });
    if (changed) result.modified();
    return changed;
}

/// Once the check has refused a face that no diagonal made flatter, flat parts are cut off it. Returns whether any was.
bool BooleanAlgorithm::cutFlatPartsOffWarped(Body& result) const {
    const bool changed = mendEachChangedFace(
        result, [&](Face* face) { return mayBeWarped(face) && cutOffFlatParts(face, result, callback_); });
    if (changed) result.modified();
    return changed;
}

}  // namespace Trivolex

#include "geometry/planar.h"
#include "operations/boolean/boolean_algorithm.h"
#include "operations/pointer_set.h"

#include <map>

namespace Trivolex {
namespace {

/// The other half-edge of the new pair in the face, which runs back along this one. Once old edges have joined the
/// ring of a pair, it need not be the first partner in the face.
Edge* twinOf(const Edge* edge) {
    return firstOf(partnersOf(edge), [edge](const Edge* partner) {
        return partner->face() == edge->face() && isNew(partner) && partner->vertex() == endOf(edge);
    });
}

/// Whether the ring of a new half-edge holds an old half-edge of the same face between the same two corners. A
/// neighbour's new pair along a stretch of an old edge becomes one with that edge; where this face's new pair shares
/// the neighbour's ring, the old edge of this face along the same stretch then comes into the ring too.
bool isBesideOwnOldEdge(const Edge* edge) {
    return firstOf(partnersOf(edge), [edge](const Edge* partner) {
        return partner->face() == edge->face() && !isNew(partner) &&
               ((partner->vertex() == edge->vertex() && endOf(partner) == endOf(edge)) ||
                (partner->vertex() == endOf(edge) && endOf(partner) == edge->vertex()));
    });
}

/// Whether the partner is another new half-edge of the same face that runs the same way between the same two corners.
bool repeats(const Edge* partner, const Edge* edge) {
    return partner->face() == edge->face() && isNew(partner) && partner->vertex() == edge->vertex() &&
           endOf(partner) == endOf(edge);
}

bool isRepeated(const Edge* edge) {
    return firstOf(partnersOf(edge), [edge](const Edge* partner) { return repeats(partner, edge); });
}

/// Two faces of the other operand about one of its old edges may each lay a new edge in this face between the same two
/// corners. Once the doubled edges of those faces are made one with that old edge, both pairs share its ring, and they
/// are one edge: all but the first of them go.
void dropRepeatedPairs(Face* face) {
    std::vector<Edge*> dropping;
    const auto isDropping = [&dropping](const Edge* edge) {
        return std::ranges::find(dropping, edge) != dropping.end();
    };
    for (Edge* edge : newEdgesOf(face)) {
        if (isDropping(edge)) continue;
        for (Edge* partner : partnersOf(edge))
            if (repeats(partner, edge) && !isDropping(partner)) dropping.push_back(partner);
    }
    // Only whole pairs go, each a loop of its own, so that nothing that stays is linked to them.
    if (!std::ranges::all_of(dropping, [&](const Edge* edge) {
            return edge->next() == edge->prev() && isDropping(edge->next()) && edge->next()->next() == edge;
        }))
        return;
    std::vector<Edge*> chain = snapshot(newEdgesOf(face));
    std::erase_if(chain, isDropping);
    face->id.clear();
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) chainToFace(*at);
    for (Edge* edge : dropping) {
        edge->removePartner();
        delete edge;
    }
}

/// One half-edge of each new pair in the face, the newest first. Pairs that have been split since they were made
/// become loops of two again. Sets `holdsDoubles` where a pair lies beside an old edge of the face in one ring, which
/// only the merge of doubled edges can sort out.
void pairUpNewEdges(const Face* face, bool& holdsDoubles, std::vector<Edge*>& pairs) {
    pairs.clear();
    for (Edge* edge : newEdgesOf(face)) {
        Edge* twin = edge->getPartnerBridgeEdge();
        if (!(twin && isNew(twin) && twin->getPartnerBridgeEdge() == edge) && isBesideOwnOldEdge(edge)) {
            twin = twinOf(edge);
            throwUnless(twin && twinOf(twin) == edge, eNewEdgeWithoutTwin);
            holdsDoubles = true;
        } else {
            throwUnless(twin && isNew(twin) && twin->getPartnerBridgeEdge() == edge, eNewEdgeWithoutTwin);
        }
        link(edge, twin);
        if (twin->isFlagOn(kEdgePaired)) continue;
        edge->setFlagOn(kEdgePaired);
        pairs.push_back(edge);
    }
}

/// Whether the pair of this linked new half-edge makes a loop of two with an old half-edge of the face: it doubles
/// that edge between the same two corners, a fin of no area. The old edge need not be on the intersection yet; another
/// pair may have seen the stretch beside it as inside the face, and the merge puts it there.
bool closesOnOldEdge(const Edge* edge) {
    const auto closes = [](const Edge* half) {
        const Edge* const next = half->next();
        return next->next() == half && !isNew(next);
    };
    const Edge* const twin = twinOf(edge);
    return closes(edge) || (twin && closes(twin));
}

/// The links of some half-edges, to be put back as they were.
class SavedLinks {
public:
    void save(Edge* edge) { links_.push_back({edge, edge->prev(), edge->next()}); }
    void restore() const {
        for (const auto& [edge, prev, next] : links_) {
            link(prev, edge);
            link(edge, next);
        }
    }

private:
    struct Links {
        Edge *edge, *prev, *next;
    };
    std::vector<Links> links_;
};

/// Whether an old half-edge of the face starts at the vertex, before or after its loops were completed.
bool startsOldSide(const Face* face, const Vertex* vertex) {
    const auto isOldSideHere = [vertex](const Edge* side) { return !isNew(side) && side->vertex() == vertex; };
    if (firstOf(loopOf(face), isOldSideHere)) return true;
    for (const Edge* edge : newEdgesOf(face))
        if (firstOf(loopFrom(edge), isOldSideHere)) return true;
    return false;
}

/// The twin of a new half-edge that has not been linked into the face's loop yet.
Edge* unlinkedTwinOf(const Edge* edge) {
    Edge* const twin = edge->getPartnerBridgeEdge();
    return twin && isNew(twin) && twin->getPartnerBridgeEdge() == edge ? twin : nullptr;
}

/// Whether the new half-edge and its twin lie along a face of the other operand that meets theirs flat, at a sine at
/// which the band within the tolerance of both planes, 2 gEpsAbs / sine wide, is narrower than they are long.
bool isFlatCutLongerThanItsBand(const Edge* edge, const Edge* twin) {
    const Edge* const across = firstOf(partnersOf(edge), [edge](const Edge* partner) {
        return operandOf(partner->face()) != operandOf(edge->face());
    });
    if (!across) return false;
    const Vector3d &normal = edge->face()->plane().normal, &other = across->face()->plane().normal;
    return meetFlat(normal, other) &&
           (twin->point() - edge->point()).length() * (normal * other).length() > 2 * gEpsAbs;
}

}  // namespace

/// Joins whatever floats inside a face to the rest of it. Each floating component sends a ray to the right from its
/// rightmost vertex and is bridged to what that hits, which reaches further right; so all end up on the boundary.
/// Bridges run level and cannot cross each other, so all the hits can be found before the first one is built.
class BooleanAlgorithm::HoleBridger {
public:
    HoleBridger(BooleanAlgorithm& engine, Face* face) : engine_(engine), face_(face), project_(face->plane().normal) {}

    void run(std::span<Vertex* const> touching) {
        collect(face_->edgeLoop(), eNoRoomForBoundary);
        growComponent(0);
        collectFloatingLoops();
        collectPoints(touching);
        if (rays_.empty()) return;
        castRays();
        for (auto ray = rays_.rbegin(); ray != rays_.rend(); ++ray)
            if (!isPointBeyondFace(*ray)) bridge(*ray);
    }

private:
    static constexpr std::size_t kNoEdge = -1;

    /// One for each floating component.
    struct Ray {
        Vertex* start;
        Point2d origin;
        std::size_t firstEdge, endEdge;  // the component's own half-edges, in edges_
        double hitX = kMaxReal;
        Vertex* hitVertex = nullptr;
        std::size_t hitEdge = kNoEdge;

        void offer(double x, Vertex* vertex, std::size_t edge) {
            if (x <= origin.x || x >= hitX - gEpsAbs) return;
            hitX = x;
            hitVertex = vertex;
            hitEdge = edge;
        }
    };

    // ---- Components

    void count(ErrorCode noRoom) { throwUnless(++edgeCount_ <= kMostBridgedEdges, noRoom); }

    void collect(Edge* edge, ErrorCode noRoom) {
        if (!edge || edge->isFlagOn(kEdgeCollected)) return;
        count(isNew(edge) ? noRoom : eNoRoomForBoundary);
        edge->setFlagOn(kEdgeCollected);
        edges_.push_back(edge);
    }

    /// Collects all that is connected to the half-edges from this position on.
    void growComponent(std::size_t first) {
        for (std::size_t i = first; i < edges_.size(); ++i) {
            const Edge* edge = edges_[i];
            if (isNew(edge)) collect(edge->getPartnerBridgeEdge(), eNoRoomForPartner);
            collect(edge->next(), eNoRoomForNext);
            collect(edge->prev(), eNoRoomForPrevious);
        }
    }

    void collectFloatingLoops() {
        for (Edge* seed : newEdgesOf(face_)) {
            if (seed->isFlagOn(kEdgeCollected)) continue;
            throwUnless(rays_.size() < kMostFloatingLoops, eTooManyFloatingLoops);
            const std::size_t first = edges_.size();
            collect(seed, eNoRoomForFloatingLoop);
            growComponent(first);
            addRay(rightmostFrom(first), first);
        }
    }

    /// A touching vertex that no edge of the face reaches is a component of one point.
    void collectPoints(std::span<Vertex* const> touching) {
        PointerSet seen;
        for (Vertex* vertex : touching)
            if (engine_.corners_.countAt(vertex) == 0 && seen.insert(vertex)) addRay(vertex, edges_.size());
    }

    Vertex* rightmostFrom(std::size_t first) const {
        const Edge* rightmost = edges_[first];
        for (const Edge* edge : std::span(edges_).subspan(first))
            if (project_(edge->point()).x > project_(rightmost->point()).x + gEpsAbs) rightmost = edge;
        return rightmost->vertex();
    }

    void addRay(Vertex* start, std::size_t firstEdge) {
        rays_.push_back({start, project_(start->point()), firstEdge, edges_.size()});
    }

    /// Where two faces meet flat, a corner of the other operand may count as resting on the inside of this face by
    /// the parity along their line, and yet lie a few tolerances beyond its boundary, where nothing of the face lies
    /// to its right. Such a point is no part of the face, and is left out.
    static bool isPointBeyondFace(const Ray& ray) {
        return ray.firstEdge == ray.endEdge && !ray.hitVertex && ray.hitEdge == kNoEdge;
    }

    // ---- Rays

    void castRays() {
        for (Ray& ray : rays_) byHeight_.push_back(&ray);
        std::ranges::sort(byHeight_, {}, [](const Ray* ray) { return ray->origin.y; });

        for (std::size_t i = 0; i < edges_.size(); ++i) offerToRays(edges_[i]->vertex(), endOf(edges_[i]), i);
        for (const Ray& ray : rays_)
            if (ray.firstEdge == ray.endEdge) offerToRays(ray.start, ray.start, kNoEdge);
    }

    /// A ray can hit the start of a half-edge, or the inside of one that rises: only that has its face to the left.
    void offerToRays(Vertex* start, const Vertex* end, std::size_t edge) {
        const Point2d a = project_(start->point()), b = project_(end->point());
        const auto isBelow = [&](const Ray* ray) { return ray->origin.y < a.y - gEpsAbs; };
        for (auto at = std::ranges::partition_point(byHeight_, isBelow); at != byHeight_.end(); ++at) {
            Ray& ray = **at;
            const double height = ray.origin.y;
            const bool isLevelWithStart = height <= a.y + gEpsAbs;
            if (!isLevelWithStart && height >= b.y - gEpsAbs) break;
            if (ray.firstEdge <= edge && edge < ray.endEdge) continue;
            if (isLevelWithStart)
                ray.offer(a.x, start, kNoEdge);
            else
                ray.offer(a.x + (b.x - a.x) * (height - a.y) / (b.y - a.y), nullptr, edge);
        }
    }

    // ---- Bridges

    void bridge(const Ray& ray) {
        FaceCorners& corners = engine_.corners_;
        throwUnless(corners.countAt(ray.start) <= kMostEdgesAtVertex, eTooManyEdgesAtBridgeStart);
        throwUnless(ray.hitVertex || ray.hitEdge != kNoEdge, eBridgeHitsNothing);
        throwUnless(!ray.hitVertex || corners.countAt(ray.hitVertex) <= kMostEdgesAtVertex, eTooManyEdgesAtBridgeEnd);
        throwUnless((edgeCount_ += 2) <= kMostBridgedEdges, eNoRoomForBridge);

        Vertex* const end = ray.hitVertex ? ray.hitVertex : vertexOn(ray.hitEdge, ray.origin.y);
        Edge* const forth = addEdgePair(face_, ray.start, end);
        forth->setBridgeFlag(kOn);
        corners.insertAtVertex(forth);
        corners.insertAtVertex(forth->partner());
    }

    /// The vertex at this height on a collected half-edge, which earlier bridges may have split.
    Vertex* vertexOn(std::size_t position, double height) {
        Edge* piece = edges_[position];
        const auto above = upperPieces_.upper_bound({position, height + gEpsAbs});
        if (above != upperPieces_.begin() && std::prev(above)->first.first == position)
            piece = std::prev(above)->second;

        const double low = project_(piece->point()).y, high = project_(endPointOf(piece)).y;
        if (height <= low + gEpsAbs) return piece->vertex();

        auto* vertex = new Vertex(pointAlong(piece, (height - low) / (high - low)), engine_.operands_[0]);
        Edge* const twin = piece->getPartnerBridgeEdge();
        engine_.splitEdge(piece, vertex);
        count(eNoRoomForSplitEdge);
        engine_.corners_.add(piece->next());
        if (twin) {
            count(eNoRoomForSplitPartner);
            engine_.corners_.add(twin->next());
        }
        upperPieces_[{position, height}] = piece->next();
        return vertex;
    }

    BooleanAlgorithm& engine_;
    Face* const face_;
    const PlaneProjection project_;
    std::vector<Edge*> edges_;  // component by component, the boundary's first
    int edgeCount_ = 0;         // with those that bridging adds
    std::vector<Ray> rays_;
    std::vector<Ray*> byHeight_;
    std::map<std::pair<std::size_t, double>, Edge*> upperPieces_;  // by the edge that was split, and the height
};

void BooleanAlgorithm::completeLoops() {
    // Before any face is linked, so that an edge split here is split alike in every face about it. Only a face that
    // meets one of the other operand flat can hold a cut across a wide band. The mark goes at once, since saved files
    // keep every flag of a face.
    for (Face* face : faceRing_) {
        if (face->isFlagOn(kFaceCut) && face->isFlagOn(kFaceMeetsFlat)) joinCutsEndingOnCuts(face);
        face->setFlagOff(kFaceMeetsFlat);
    }
    for (Face* face : faceRing_) completeLoops(face);
}

/// Links the face's new half-edges into its loop, which thereby falls into one loop for each piece.
void BooleanAlgorithm::completeLoops(Face* face) {
    const auto touching = touchingVertices_.find(face);
    const bool isTouched = touching != touchingVertices_.end();
    if (face->isFlagOff(kFaceCut) && !isTouched) return;

    if (firstOf(newEdgesOf(face), isRepeated)) dropRepeatedPairs(face);
    bool holdsDoubles = false;
    // One list serves every face in turn.
    std::vector<Edge*>& newEdges = newPairs_;
    pairUpNewEdges(face, holdsDoubles, newEdges);
    if (holdsDoubles) {
        // Every pair that shares a ring with an old edge of the face must go, or later walks would take that old edge
        // for the pair's other half.
        mergeDoubledEdges(face, newEdges);
        throwUnless(std::ranges::none_of(newEdges, isBesideOwnOldEdge), eNewEdgeWithoutTwin);
    }
    corners_.reset(face);
    SavedLinks before;
    const bool mayBeDoubled = std::ranges::any_of(
        newEdges, [this](const Edge* edge) { return corners_.joining(edge->vertex(), endOf(edge)); });
    if (mayBeDoubled) {
        for (Edge* edge : loopOf(face)) before.save(edge);
        for (Edge* edge : newEdges) {
            before.save(edge);
            before.save(edge->next());
        }
    }
    bool mayFloat = false, hasFailed = false;
    try {
        // A pair that doubles an old edge finds no corner; merged with the old edge, it needs none.
        mayFloat = linkInNewEdges(newEdges, mayBeDoubled ? OffCorner::kThrows : OffCorner::kTakesSideBeside);
    } catch (ErrorCode code) {
        if (code != eEdgeInTwoLoops || !mayBeDoubled) throw;
        hasFailed = true;
    }
    // A new edge beside an old one may also find a corner to go into, and then closes on the old edge as a fin.
    if (hasFailed || (mayBeDoubled && std::ranges::any_of(newEdges, closesOnOldEdge))) {
        before.restore();
        throwUnless(mergeDoubledEdges(face, newEdges) || !hasFailed, eEdgeInTwoLoops);
        mayFloat = linkInNewEdges(newEdges);
    }
    if (mayFloat || isTouched) bridgeHoles(face, isTouched ? touching->second : std::span<Vertex* const>());
}

/// Where a face meets a face of the other operand flat, the cut between them may end where a side of that face crosses
/// this one's plane, while the cut of the face beyond that side runs along it: the end lies on that second cut within
/// the tolerance, but each pair of faces found its own points, and the second cut has no vertex there. Linked in as it
/// stands, the first cut would end inside a piece as a slit that tells nothing, and the piece would stretch across the
/// second cut. So an end that nothing else in the face reaches splits the new edge that it lies on, in this face and in
/// every face about that edge; unless the band within the tolerance of both planes is wider than the cut is long, for
/// then the cut may run anywhere across it, and where it ends means nothing.
void BooleanAlgorithm::joinCutsEndingOnCuts(Face* face) {
    // The new edge of another pair that passes the end within the tolerance, away from its own ends, which the cut from
    // `start` runs into rather than along, and whose ring reaches a face of the other operand that has a corner there.
    const auto edgeThrough = [face](const Vertex* start, const Vertex* end) -> Edge* {
        for (Edge* other : newEdgesOf(face)) {
            const Edge* const back = unlinkedTwinOf(other);
            if (!back || other->vertex() == end || back->vertex() == end) continue;
            const Vector3d along = back->point() - other->point(), offset = end->point() - other->point();
            const double lengthSqrd = along.lengthSqrd();
            if (!(lengthSqrd > sqr(2 * gEpsAbs))) continue;
            const double t = offset % along / lengthSqrd, length = std::sqrt(lengthSqrd);
            if (t * length <= gEpsAbs || (1 - t) * length <= gEpsAbs) continue;
            if ((offset - along * t).lengthSqrd() > gEpsAbsSqrd) continue;
            if (((start->point() - other->point()) * along).lengthSqrd() <= gEpsAbsSqrd * lengthSqrd) continue;
            const bool endsSide = firstOf(ringOf(other), [&](const Edge* member) {
                return operandOf(member->face()) != operandOf(face) && startsOldSide(member->face(), end);
            });
            if (endsSide) return other;
        }
        return nullptr;
    };
    const auto isFlatCut = [](const Edge* edge) {
        const Edge* const twin = unlinkedTwinOf(edge);
        return twin && isFlatCutLongerThanItsBand(edge, twin);
    };
    if (!firstOf(newEdgesOf(face), isFlatCut)) return;
    for (;;) {
        PointerSet once, twice;
        const auto note = [&](const Edge* edge) {
            if (!once.insert(edge->vertex())) twice.insert(edge->vertex());
        };
        for (const Edge* edge : loopOf(face)) note(edge);
        for (const Edge* edge : newEdgesOf(face)) note(edge);
        const auto split = [&]() {
            for (Edge* edge : newEdgesOf(face)) {
                if (!isFlatCut(edge)) continue;
                // Where the cut ends, nothing but its own twin starts.
                Edge* const twin = unlinkedTwinOf(edge);
                if (twice.contains(twin->vertex())) continue;
                if (Edge* const other = edgeThrough(edge->vertex(), twin->vertex())) {
                    splitEdge(other, twin->vertex());
                    return true;
                }
            }
            return false;
        };
        if (!split()) return;
    }
}

/// Returns whether a pair may float, touching the rest of the face nowhere. Takes the pairs one half-edge each, the
/// newest first.
bool BooleanAlgorithm::linkInNewEdges(std::span<Edge* const> pairs, OffCorner offCorner) {
    bool mayFloat = false;
    for (auto at = pairs.rbegin(); at != pairs.rend(); ++at) {
        Edge *const forth = *at, *const back = forth->next();
        const bool startIsJoined = corners_.insertAtVertex(forth, offCorner),
                   endIsJoined = corners_.insertAtVertex(back, offCorner);
        mayFloat |= !startIsJoined && !endIsJoined;
    }
    return mayFloat;
}

/// Pairs of faces may see one stretch of their common line differently. Where an old edge of a face stays within the
/// tolerance of another face's plane for only part of its length, one pair takes the stretch beside it for the inside
/// of the face and lays a new edge there, while another splits the old edge at the same two vertices. The new edge
/// then has no corner of its own to go into. Edges that join the same two vertices are one edge: the new pair goes,
/// and the old edge takes its place on the intersection. Returns whether any pair went; the rest are left paired and
/// unlinked, and the face's corners entered afresh.
bool BooleanAlgorithm::mergeDoubledEdges(Face* face, std::vector<Edge*>& pairs) {
    std::vector<Edge*> merged;
    corners_.reset(face);
    for (Edge* edge : pairs) {
        Edge* const old = corners_.joining(edge->vertex(), endOf(edge));
        Edge* const twin = twinOf(edge);
        if (!old || !twin) continue;
        const bool reachesSetAside =
            firstOf(ringOf(old), [](const Edge* member) { return member->face()->isFlagOn(kFaceSetAside); });
        if (reachesSetAside) continue;
        std::vector<Edge*> across;
        for (Edge* member : partnersOf(edge))
            if (member != twin) across.push_back(member);
        edge->removePartner();
        twin->removePartner();
        if (!across.empty()) old->addPartner(across.front());
        for (Edge* member : ringOf(old)) {
            member->setFlagOn(kEdgeOnIntersection);
            member->face()->setFlagOn(kFaceIntersected);
        }
        merged.insert(merged.end(), {edge, twin});
    }
    if (merged.empty()) return false;

    const auto hasGone = [&merged](const Edge* edge) { return std::ranges::find(merged, edge) != merged.end(); };
    std::vector<Edge*> chain = snapshot(newEdgesOf(face));
    std::erase_if(chain, hasGone);
    std::erase_if(pairs, hasGone);
    face->id.clear();
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) chainToFace(*at);
    for (Edge* edge : merged) delete edge;
    face->setFlag(kFaceCut, !chain.empty());
    return true;
}

void BooleanAlgorithm::bridgeHoles(Face* face, std::span<Vertex* const> touching) {
    face->setFlagOff(kFaceConvex);
    HoleBridger(*this, face).run(touching);
}

}  // namespace Trivolex

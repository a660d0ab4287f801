// Turns a body into SAT records.
#include "exchange/sat/parts.h"
#include "exchange/sat/records.h"
#include "geometry/out_of_memory.h"
#include "model/flag_bits.h"
#include "model/traversal.h"
#include "operations/shell_nesting.h"

namespace Trivolex {
namespace sat {
namespace {

VertexRecord* recordOf(const Vertex* vertex) { return vertex->scratch.as<VertexRecord>(); }
/// Null for a bridge inside a face.
CoedgeRecord* recordOf(const Edge* edge) { return edge->scratch.as<CoedgeRecord>(); }

/// Partner coedges must follow each other counter-clockwise about their edge, and the model sorts a ring clockwise
/// about the half-edge that it starts from.
void orderRings(const Body& body) {
    // Cleared first, as this loop and the later steps decide by these flags.
    body.setEdgeFlags(kOff, kEdgeInOrderedRing | kEdgeLeadsRing | kEdgeInKnownFan);
    for (Edge* edge : edgesOf(body)) {
        if (edge->isFlagOn(kEdgeInOrderedRing)) continue;
        // The first half-edge met in a ring leads it, and only a leader gets an EdgeRecord.
        // Marking the members makes the loop pass over the rest of the ring.
        edge->setFlagOn(kEdgeLeadsRing);
        for (Edge* member : ringOf(edge)) member->setFlagOn(kEdgeInOrderedRing);
        // Clockwise about a half-edge that runs the other way is counter-clockwise about the
        // leader, so the sort starts from such a partner if there is one.
        Edge* opposite =
            firstOf(partnersOf(edge), [&](const Edge* other) { return other->vertex() != edge->vertex(); });
        (opposite ? opposite : edge)->orderPartnerEdgesAroundEulerEdge();
    }
}

/// The innermost of the lumps around the cavity, or null. `lumpOf` is null for the parts that are no outer shells.
LumpRecord* lumpAround(const Body& cavity, std::span<const Body> parts, std::span<LumpRecord* const> lumpOf,
                       ShellNesting& nesting) {
    std::optional<int> innermost;
    // A candidate takes over only if the best so far contains it. With lump 2 in a hollow of lump
    // 0 and the cavity inside both, 2 wins whichever comes first.
    for (const int candidate : nesting.containersOf(cavity))
        if (lumpOf[candidate] && (!innermost || nesting.contains(*innermost, parts[candidate]))) innermost = candidate;
    return innermost ? lumpOf[*innermost] : nullptr;
}

// Works on a copy, because the conversion reorders rings, overwrites flags and scratch slots, and
// moves faces and vertices out into parts. Those parts are gone when convert returns; write uses
// only records_.
class ConvertToSatAlgorithm {
public:
    ConvertToSatAlgorithm(const Body& body, bool colors) : copy_(body.copy()), colors_(colors) {
        orderRings(copy_);
        convert();
    }

    void write(SaveToSatCallback* callback) { records_.write(callback); }

private:
    void convert() {
        // Taken before extractConnectedFaces moves the vertices away, so that the point records
        // follow the order of the whole body.
        const std::vector<Vertex*> vertices = snapshot(verticesOf(copy_));
        const std::vector<Body> parts = extractConnectedFaces(copy_);
        const std::vector<ShellRecord*> shells = makeLumpsAndShells(parts);
        // Edge records refer to vertex records, so these are made before any face is added.
        for (const Vertex* vertex : vertices)
            vertex->scratch.set(records_.addRecord<VertexRecord>(records_.addRecord<PointRecord>(vertex)));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!shells[i]) continue;
            for (const Face* face : facesOf(parts[i])) addFace(face, shells[i]);
            // Linking needs the coedges of all faces in the part, and attachFans needs the edge
            // that linking puts on each coedge.
            linkPartners(parts[i]);
            attachFans(parts[i]);
        }
    }

    /// A part of positive volume is the outer shell of a lump, and any other a cavity. Returns the shell of each part:
    /// null for a cavity that lies in no lump.
    std::vector<ShellRecord*> makeLumpsAndShells(std::span<const Body> parts) {
        auto* body = records_.addRecord<BodyRecord>();
        std::vector<LumpRecord*> lumps(parts.size());
        std::vector<ShellRecord*> shells(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // Zero volume counts as a cavity too. This pass makes all the lumps before lumpAround
            // looks among them.
            if (parts[i].volume() <= 0) continue;
            lumps[i] = records_.addRecord<LumpRecord>(body);
            shells[i] = records_.addRecord<ShellRecord>(lumps[i]);
        }
        ShellNesting nesting(parts);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (lumps[i]) continue;
            if (LumpRecord* lump = lumpAround(parts[i], parts, lumps, nesting))
                shells[i] = records_.addRecord<ShellRecord>(lump);
        }
        return shells;
    }

    void addFace(const Face* face, ShellRecord* shell) {
        auto* faceRecord = records_.addRecord<FaceRecord>(shell, records_.addRecord<PlaneSurfaceRecord>(face));
        if (colors_) records_.addRecord<ColorVeskoAttribRecord>(faceRecord, face);

        face->extractAllLoops(loops_);
        // Bridges are in none of the extracted loops, so clearing the slots first is what makes
        // recordOf null for them.
        for (const Edge* edge : loopOf(face)) edge->scratch.clear();
        for (const std::vector<Edge*>& loop : loops_) {
            auto* loopRecord = records_.addRecord<LoopRecord>(faceRecord);
            for (const Edge* edge : loop) {
                edge->scratch.set(records_.addRecord<CoedgeRecord>(loopRecord));
                // The slot must be set by now, since addEdge reads the leader's coedge from it.
                if (edge->isFlagOn(kEdgeLeadsRing)) addEdge(edge);
            }
        }
    }

    void addEdge(const Edge* edge) {
        auto* edgeRecord =
            records_.addRecord<EdgeRecord>(recordOf(edge->vertex()), recordOf(endOf(edge)), recordOf(edge),
                                           records_.addRecord<StraightCurveRecord>(edge));
        if (colors_) records_.addRecord<ColorVeskoAttribRecord>(edgeRecord, edge);
    }

    static void linkPartners(const Body& part) {
        for (const Edge* leader : edgesOf(part)) {
            // A leader without a coedge is a bridge, for which addEdge was not called.
            if (leader->isFlagOff(kEdgeLeadsRing) || !recordOf(leader)) continue;
            for (const Edge* member : ringOf(leader)) {
                CoedgeRecord* coedge = recordOf(member);
                if (!coedge) continue;
                coedge->partner = recordOf(member->partner());
                coedge->edge = recordOf(leader)->edge;
                // If the leader runs from A to B, a member that starts at A is forward and one
                // that starts at B is reversed.
                coedge->forward = member->vertex() == leader->vertex();
            }
        }
    }

    /// Gives each vertex one edge of every fan that meets there.
    void attachFans(const Body& part) {
        std::vector<Edge*> fan;
        for (const Edge* edge : edgesOf(part)) {
            if (!recordOf(edge) || edge->isFlagOn(kEdgeInKnownFan)) continue;
            attach(recordOf(edge->vertex()), recordOf(edge)->edge);
            // Marking the whole fan keeps its other edges from being attached as well. Where two
            // cones touch at their tips, the shared vertex has two fans and gets two edges.
            edge->getAllEdgesStartingFromVertex(fan);
            for (Edge* member : fan) member->setFlagOn(kEdgeInKnownFan);
        }
    }

    void attach(VertexRecord* vertex, const EdgeRecord* edge) {
        // The first fan goes straight into vertex->edge. The attribute is made when another fan
        // finds that field filled, and edges then go to its list.
        if (vertex->edge) records_.addRecord<VertedgeSysAttribRecord>(vertex);
        if (vertex->attribute)
            vertex->attribute->edges.push_back(edge);
        else
            vertex->edge = edge;
    }

    Body copy_;
    bool colors_;
    RecordSet records_;
    std::vector<std::vector<Edge*>> loops_;
};

}  // namespace
}  // namespace sat

void Body::saveToSat(SaveToSatCallback* callback, bool colors) const try {
    throwUnless(callback, eCallbackObjectPointerIsNull);
    sat::ConvertToSatAlgorithm(*this, colors).write(callback);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

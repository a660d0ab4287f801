// Lofting through profiles. While it lasts, and afterwards, each vertex of a profile names the vertex made for it, and
// each edge the latest lateral half-edge along it.
#include <array>
#include <span>

#include "construction/morphing_steps.h"
#include "geometry/out_of_memory.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

// Usable only after addVertices has run on the profile, since the name is set there.
Vertex* imageOf(const Vertex* profileVertex) { return profileVertex->index.as<Vertex>(); }
Vertex* imageOfStart(const Edge* profileEdge) { return imageOf(profileEdge->vertex()); }
Vertex* imageOfEnd(const Edge* profileEdge) { return imageOf(endOf(profileEdge)); }

/// The faces between two consecutive profiles. A rung is an edge from the one to the other.
class LoftBand {
public:
    LoftBand(bool splitQuads, Body& body) : splitQuads_(splitQuads), body_(body) {}

    // Walks once round both profiles and adds a face for each step. An object serves for one band
    // only, as its first rung is never reset.
    void build(const Body& from, const Body& to, const MorphingMap& map, bool startsAtCap) {
        const std::vector<Edge*> fromEdges = profileEdges(from), toEdges = profileEdges(to);
        const int fromCount = static_cast<int>(fromEdges.size()), toCount = static_cast<int>(toEdges.size());
        checkMorphingMap(map, fromCount, toCount);

        int fromCovered = 0, toCovered = 0;
        forEachStep(map, fromCount, toCount, [&](const MorphingStep& step) {
            addFace(step, fromEdges[step.i1], toEdges[step.i2]);
            if (step.advances1 && (step.flags & kMorphingMapApproxEdges)) {
                // In an open skin, these edges border the first cap.
                throwUnless(!startsAtCap, eEdgesOfFirstProfileCannotBeMarkedApproximating);
                lateralAlong(fromEdges[step.i1])->setApproxFlag(kOn);
            }
            fromCovered += step.advances1;
            toCovered += step.advances2;
        });
        // The steps have to advance as often as there are edges: 4 edges against 3 can give three
        // quads and a triangle, which advance 4 times on one side and 3 times on the other.
        throwUnless(fromCovered == fromCount && toCovered == toCount, eBadMorphingMap);

        // The last face's closing rung runs opposite to the first face's opening one, and neither
        // has a partner yet.
        lastRung_->addPartner(firstRung_);
        if (firstRung_->isApprox()) lastRung_->setFlagOn(kEdgeApprox);
    }

private:
    /// The loop runs back along b, down a rung, along a and up the next rung. A triangle lacks b or a.
    void addFace(const MorphingStep& step, const Edge* a, const Edge* b) {
        std::array<Vertex*, 4> vertices{};
        std::array<Edge*, 4> partners{}, edges{};
        int count = 0;
        // Entry k of each array belongs to the side that starts at vertices[k], so the returned
        // index later finds the new half-edge in edges.
        const auto addEdge = [&](Vertex* start, Edge* partner) {
            vertices[count] = start;
            partners[count] = partner;
            return count++;
        };
        if (step.advances2) addEdge(imageOfEnd(b), lateralAlong(b));
        const int rung = addEdge(imageOfStart(b), lastRung_);
        if (step.advances1) addEdge(imageOfStart(a), lateralAlong(a));
        // It has no partner until the next face takes it as lastRung_, or build joins it to the
        // first rung. In a quad, rung is 1 and nextRung 3; without b they are 0 and 2.
        const int nextRung = addEdge(step.advances1 ? imageOfEnd(a) : imageOfStart(a), nullptr);
        new Face(vertices.data(), nullptr, partners.data(), count, kLoopForward, splitQuads_, &body_, edges.data());

        if (step.advances2) b->scratch.set(edges[rung - 1]);
        if (step.advances1) a->scratch.set(edges[rung + 1]);
        if (step.flags & kMorphingMapInserted) edges[rung]->setApproxFlag(kOn);
        if (!firstRung_) firstRung_ = edges[rung];
        lastRung_ = edges[nextRung];
    }

    bool splitQuads_;
    Body& body_;
    Edge* firstRung_ = nullptr;
    Edge* lastRung_ = nullptr;
};

// Has to be done for all profiles before the first band, which needs the vertices at both its
// ends. Clearing the edges drops names left by an earlier loft, which would otherwise be taken for
// partners.
void addVertices(const Body& profile, Body& body) {
    for (const Edge* edge : loopOf(profile.faceList())) {
        edge->vertex()->index.set(new Vertex(edge->point(), &body));
        edge->scratch.clear();
    }
}

// A cap's sides run against the band's. The band follows the first profile's edges forward and the
// last one's backward, so the first cap starts each side at the edge's end and the last cap at its
// start.
void addCaps(const Body& firstProfile, const Body& lastProfile, Body& body) {
    LoopBuilder firstCap(new Face(&body), LoopHead::kLatest, LoopDirection::kBackward);
    for (const Edge* edge : loopOf(firstProfile.faceList())) firstCap.add(imageOfEnd(edge), lateralAlong(edge));

    LoopBuilder lastCap(new Face(&body), LoopHead::kLatest);
    for (const Edge* edge : loopOf(lastProfile.faceList())) lastCap.add(imageOfStart(edge), lateralAlong(edge));
}

/// Makes the first profile of a ring name the half-edges of the band that starts there, as all the others do.
void closeRing(const Body& firstProfile) {
    for (const Edge* edge : loopOf(firstProfile.faceList())) {
        // The last band has replaced the name by its own half-edge, whose partner is the first
        // band's.
        Edge* leaving = lateralAlong(edge)->partner();
        edge->scratch.set(leaving);
        // The first band may have set the flag while this half-edge had no partner, so it is set
        // again now.
        if (leaving->isApprox()) leaving->setApproxFlag(kOn);
    }
}

}  // namespace

Body Body::skin(Body* const* profiles, int count, bool closed, bool splitQuads, const MorphingMap* const* maps,
                bool approxProfileEdges, bool checkProfiles) try {
    throwUnless(count >= 2, eAtLeastTwoProfilesExpected);
    throwUnless(!closed || count >= 3, eBodyCannotBeClosed);
    throwUnless(profiles, eBodyPointerIsNull);
    const std::span all(profiles, count);
    for (const Body* profile : all) {
        throwUnless(profile, eBodyPointerIsNull);
        throwUnless(!profile->isNull(), eBodyProfileMustContainExactlyOneFace);
        if (checkProfiles) checkProfile(*profile);
    }

    Body body;
    for (const Body* profile : all) addVertices(*profile, body);
    // Three profiles in a ring give the bands 0-1, 1-2 and 2-0; an open skin leaves out the last.
    // The map at k belongs to the band that starts at profile k.
    for (int k = 0; k < (closed ? count : count - 1); ++k) {
        const MorphingMap& map = maps && maps[k] ? *maps[k] : MorphingMap::kNull;
        LoftBand(splitQuads, body).build(*all[k], *all[(k + 1) % count], map, k == 0 && !closed);
    }
    closed ? closeRing(*all.front()) : addCaps(*all.front(), *all.back(), body);

    // In an open skin the outer two profiles border the caps and stay unmarked, so with only two
    // there is nothing to mark.
    if (approxProfileEdges)
        for (const Body* profile : closed ? all : all.subspan(1, count - 2))
            for (const Edge* edge : loopOf(profile->faceList())) lateralAlong(edge)->setApproxFlag(kOn);
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

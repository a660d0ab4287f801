// Walking two loops together as a morphing map says.
#pragma once

#include <trivolex/factories.h>

#include <algorithm>

#include "construction/cyclic.h"
#include "model/traversal.h"

namespace Trivolex {

/// The edges of a profile by their index; none for an empty body.
inline std::vector<Edge*> profileEdges(const Body& profile) {
    return profile.isNull() ? std::vector<Edge*>() : snapshot(loopOf(profile.faceList()));
}

/// The half-edge that Body::skin has made along an edge of a profile.
inline Edge* lateralAlong(const Edge* profileEdge) { return profileEdge->scratch.as<Edge>(); }

/// A move by one edge along one loop or along both. A repeated entry is a step that advances neither.
struct MorphingStep {
    int i1, i2;  ///< where it starts
    bool advances1, advances2;
    int flags;  ///< those of its run; kMorphingMapInserted unless it starts at one of the caller's entries
};

/// Calls visit(step) for each step of the map. The run of a map's only entry goes once round the first loop.
/// @throws eBadMorphingMap for an index that is not on its loop.
void forEachStep(const MorphingMap& map, int count1, int count2, auto visit) {
    if (map.isNull())
        for (int k = 0; k < count1; ++k) visit(MorphingStep{k, k, true, true, 0});
    for (const MorphingMap::Entry& entry : map.entries())
        throwUnless(0 <= entry.i1 && entry.i1 < count1 && 0 <= entry.i2 && entry.i2 < count2, eBadMorphingMap);

    for (int k = 0; k < map.length(); ++k) {
        const MorphingMap::Entry &from = map.entries()[k], &to = map.entries()[(k + 1) % map.length()];
        const int steps1 = map.length() == 1 ? count1 : stepsBetween(from.i1, to.i1, count1);
        const int steps2 = map.length() == 1 ? count1 : stepsBetween(from.i2, to.i2, count2);
        for (int s = 0; s < std::max({steps1, steps2, 1}); ++s)
            visit(MorphingStep{(from.i1 + std::min(s, steps1)) % count1, (from.i2 + std::min(s, steps2)) % count2,
                               s < steps1, s < steps2, s == 0 ? from.flags : from.flags | kMorphingMapInserted});
    }
}

}  // namespace Trivolex

/*
 * Turns a morphing map into edges and bodies by walking it step by step with forEachStep. One
 * function finds a partner edge for each index of the first loop; the other builds a middle
 * profile with one edge per step and splits the map around it.
 */
#include "construction/morphing_steps.h"
#include "geometry/out_of_memory.h"
#include "model/flag_bits.h"
#include "model/surgery.h"

namespace Trivolex {

void makeIndexToEdgeMap(int count, const Body& body, const MorphingMap& map, Darray& edges) try {
    edges.init();
    const std::vector<Edge*> loop = profileEdges(body);
    const int loopCount = static_cast<int>(loop.size());
    if (count <= 0 || loopCount == 0) return;
    throwUnless(!map.isNull() || count == loopCount, eBadInput);

    std::vector<Edge*> paired(count);
    forEachStep(map, count, loopCount, [&](const MorphingStep& step) {
        // Only a step that leaves an index along the first loop pairs it. For entries (0,0),
        // (0,1), (1,2), index 0 gets edge 1, not edge 0.
        if (step.advances1 && !paired[step.i1]) paired[step.i1] = loop[step.i2];
    });
    throwUnless(std::ranges::count(paired, nullptr) == 0, eBadMorphingMap);
    for (Edge* edge : paired) edges.add(edge);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void splitMorphingMap(const Body& start, const Body& end, const MorphingMap& map, Body& mid, MorphingMap& midMap,
                      MorphingMap& startToMid, MorphingMap& midToEnd) try {
    // The outputs are reset before the inputs are read, so none may be the same object as an
    // input.
    mid.init();
    midMap.init();
    startToMid.init();
    midToEnd.init();

    const std::vector<Edge*> startEdges = profileEdges(start);
    const int startCount = static_cast<int>(startEdges.size()), endCount = static_cast<int>(profileEdges(end).size());
    LoopBuilder loop(new Face(&mid), LoopHead::kFirst);
    forEachStep(map, startCount, endCount, [&](const MorphingStep& step) {
        // Each half-edge is allocated before its vertex: some later choices between equals follow addresses.
        Edge* const edge = loop.add(nullptr);
        // A step along the end loop alone repeats the start corner, so mid can hold coincident
        // vertices.
        edge->setVertex(new Vertex(startEdges[step.i1]->point(), &mid));
        edge->setFlag(kEdgeSplitInserted, step.flags & kMorphingMapInserted);
        edge->setFlag(kEdgeSplitApprox, step.flags & kMorphingMapApproxEdges);

        // Taken before the entries are added, the index is the step's number in all three maps.
        // Step 2 at (1,2) adds (1,2), (2,2) and (2,2).
        const int index = midMap.length(), flags = step.flags & (kMorphingMapInserted | kMorphingMapApproxEdges);
        startToMid.add(step.i1, index, flags & kMorphingMapInserted);
        midMap.add(index, index, flags);
        midToEnd.add(index, step.i2, flags);
    });

    const int midCount = midMap.length();
    checkMorphingMap(startToMid, startCount, midCount);
    checkMorphingMap(midMap, midCount, midCount);
    checkMorphingMap(midToEnd, midCount, endCount);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

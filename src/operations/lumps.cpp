#include "geometry/box_tree.h"
#include "geometry/out_of_memory.h"
#include "model/shells.h"
#include "model/surgery.h"
#include "operations/shell_nesting.h"

namespace Trivolex {
namespace {

/// The shells of a body, each facing outward.
struct Shells {
    std::vector<Body> lumps;
    std::vector<double> lumpVolumes;
    std::vector<Body> voids;
};

Shells takeApart(Body body) {
    Shells shells;
    for (Body& shell : splitIntoShells(body)) {
        const double volume = shell.volume();
        if (volume > 0) {
            shells.lumps.push_back(shell);
            shells.lumpVolumes.push_back(volume);
        } else {
            turnOutward(shell);
            shells.voids.push_back(shell);
        }
    }
    return shells;
}

/// Hands each void to the smallest lump around it.
std::vector<std::vector<Body>> takeVoidsByLump(Shells& shells) {
    std::vector<std::vector<Body>> voidsOf(shells.lumps.size());
    ShellNesting nesting(shells.lumps);
    for (Body& cavity : shells.voids) {
        const std::vector<int> around = nesting.containersOf(cavity);
        if (around.empty()) continue;
        voidsOf[std::ranges::min(around, {}, [&](int lump) { return shells.lumpVolumes[lump]; })].push_back(cavity);
    }
    return voidsOf;
}

/// Gathers the voids into a few bodies, in each of which they keep clear of each other. One subtraction then carves
/// many cavities, while those that touch are still joined by a Boolean.
std::vector<Body> gatherSeparateVoids(std::vector<Body>& voids) {
    const BoxTree<Interval3d> tree(voids, [](const Body& cavity) { return cavity.interval(); });
    std::vector<Body> batches;
    std::vector<std::size_t> batchOf;
    for (Body& cavity : voids) {
        std::vector<bool> isBlocked(batches.size() + 1);
        tree.forEachOverlapping(cavity.interval(), [&](std::size_t other) {
            if (other < batchOf.size()) isBlocked[batchOf[other]] = true;
        });
        const std::size_t batch = std::find(isBlocked.begin(), isBlocked.end(), false) - isBlocked.begin();
        if (batch == batches.size()) batches.emplace_back();
        batches[batch] = cavity.combine(batches[batch]);
        batchOf.push_back(batch);
    }
    return batches;
}

}  // namespace

void Body::decomposeIntoLumps(std::vector<Body*>& lumps) try {
    lumps.clear();
    throwUnless(!isNegated(), eBodyIsNegative);
    if (isNull()) return;

    Shells shells = takeApart(*this);
    std::vector<std::vector<Body>> voidsOf = takeVoidsByLump(shells);
    std::vector<std::unique_ptr<Body>> finished;
    for (std::size_t i = 0; i < shells.lumps.size(); ++i) {
        for (const Body& cavities : gatherSeparateVoids(voidsOf[i])) shells.lumps[i] -= cavities;
        finished.push_back(std::make_unique<Body>(shells.lumps[i]));
    }
    lumps.reserve(finished.size());
    for (auto& lump : finished) lumps.push_back(lump.release());
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

// The loop of a profile with holes runs along each bridge twice, and so lofts a wall there that is no boundary.
#include "construction/morphing_steps.h"
#include "construction/path_sweep/builder.h"
#include "model/edge_index.h"
#include "model/flag_bits.h"

namespace Trivolex {
namespace {

/// Marks the faces on both sides of the profile that stand on its bridges. A cap holds both halves of a bridge.
void markWalls(const Body& profile) {
    EdgeIndex laterals;
    for (const Edge* edge : edgesOf(profile)) laterals.add(lateralAlong(edge));
    for (const Edge* edge : edgesOf(profile)) {
        const Edge *along = lateralAlong(edge), *back = laterals.findOpposite(along);
        if (!back) continue;
        along->face()->setFlagOn(kFaceIsBridgeWall);
        if (faceAcross(along) != faceAcross(back)) faceAcross(along)->setFlagOn(kFaceIsBridgeWall);
    }
}

/// They do not if a map takes a bridge to other edges, and then they are part of the boundary.
bool cancelEachOther(const std::vector<Face*>& walls) {
    EdgeIndex sides;
    for (const Face* wall : walls)
        for (Edge* edge : loopOf(wall)) sides.add(edge);
    return std::ranges::none_of(walls, [&](const Face* wall) {
        return firstOf(loopOf(wall), [&](const Edge* edge) { return !sides.findOpposite(edge); });
    });
}

void partnerOpposedEdges(const Body& body) {
    EdgeIndex index;
    for (Edge* edge : edgesOf(body)) {
        index.add(edge);
        edge->addPartner(index.findOpposite(edge));
        if (edge->isApprox() || edge->partner()->isApprox()) edge->setApproxFlag(kOn);
    }
}

}  // namespace

void ExtrusionAlongPathBuilder::openHoles(Body& body) const {
    const bool repeatsVertices = start_.body.vertexCount() < start_.size();
    if (!repeatsVertices) return;
    body.mergeCoincidentVertices();
    for (int i = 0; i < path_.count(); ++i) markWalls(path_[i].profile);
    std::vector<Face*> walls = snapshot(facesOf(body));
    std::erase_if(walls, [](const Face* face) { return face->isFlagOff(kFaceIsBridgeWall); });
    if (!cancelEachOther(walls)) return;

    for (Face* wall : walls) wall->deleteAllEdges();
    body.deleteEmptyFaces();
    body.deleteUnusedVerticesSurfacesCurves();
    partnerOpposedEdges(body);
    body.setAEFAndBEFFlags(false);
}

}  // namespace Trivolex

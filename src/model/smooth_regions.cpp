// Which facets form one smooth surface, and the edge flags that say so.
#include "geometry/out_of_memory.h"
#include "model/flag_bits.h"
#include "model/lists.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

/// Gives a new surface to each region of at least minFaces plain faces, and returns those faces.
std::vector<Face*> groupPlainFaces(Body& body, int minFaces, auto isSmoothAcross) {
    throwUnless(minFaces >= 2, eMinNumberOfFacesInSurfaceMustBeAtLeastTwo);
    // Faces that have a surface count as grouped from the start, so they neither seed a region nor
    // get a new surface.
    for (Face* face : facesOf(body)) face->setFlag(kFaceGrouped, face->surface());
    const auto crosses = [&](const Edge* edge, const Edge*) { return edge->isManifold() && isSmoothAcross(edge); };

    std::vector<Face*> grouped;
    for (Face* seed : facesOf(body)) {
        if (seed->isFlagOn(kFaceGrouped)) continue;
        const std::vector<Face*> region = growRegion(seed, kFaceGrouped, crosses);
        if (std::ssize(region) < minFaces) continue;
        auto* surface = new UnspecifiedSurface(&body);
        for (Face* face : region) face->setSurface(surface);
        grouped.insert(grouped.end(), region.begin(), region.end());
    }
    return grouped;
}

bool liesWithinOneSurface(const Edge* edge) {
    // Two faces without any surface pass as well, since null equals null; setAEFAndBEFFlags
    // therefore asks for a surface before it sets the approx flag.
    return edge->isManifold() && edge->surface() == edge->partner()->surface();
}

void markSmoothEdgesOf(const Face* face) {
    for (Edge* edge : loopOf(face))
        if (liesWithinOneSurface(edge)) markSmooth(edge);
}

/// The equal surface that takes this one's place, or null.
Surface* representativeOf(const Surface* surface) { return surface ? surface->scratch.as<Surface>() : nullptr; }

/// Returns whether any surface got one.
bool chooseRepresentatives(const Body& body) {
    for (const Surface* surface : surfacesOf(body)) surface->scratch.clear();
    bool any = false;
    for (const Surface* surface : surfacesOf(body)) {
        // A surface that has a representative never serves as one: of three equal surfaces, the
        // second and third both point to the first, and one look-up is enough.
        if (representativeOf(surface)) continue;
        for (const Surface* later : listFrom(surface->next())) {
            if (!later->isEqual(surface)) continue;
            later->scratch.set(surface);
            any = true;
        }
    }
    return any;
}

/// A record stays with its old surface, and goes with it, when the vertex has one for the representative already.
void passRecordsToRepresentatives(const Vertex* vertex) {
    for (VertexSurfaceData* record : recordsOf(vertex)) {
        Surface* const representative = representativeOf(record->surface());
        const auto isTaken = [&](const VertexSurfaceData* other) { return other->surface() == representative; };
        // If the vertex has records for S2 and S3, both replaced by S1, the first moves to S1 and
        // the second then finds S1 taken.
        if (representative && !firstOf(recordsOf(vertex), isTaken)) record->setSurface(representative);
    }
}

}  // namespace

void Body::setAEFAndBEFFlags(bool always) try {
    for (Edge* edge : edgesOf(*this)) {
        if (!liesWithinOneSurface(edge) || !edge->isEulerEdge()) continue;
        // Without always, only an edge with the same face on both sides can become a bridge; with
        // it, an edge between two coplanar faces can too.
        if ((always || faceAcross(edge) == edge->face()) && edge->plane().isEqual(edge->partner()->plane()))
            edge->setBridgeFlag(kOn);
        if (edge->surface()) edge->setApproxFlag(kOn);
    }
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void Body::generateUnspecifiedSurfaces(double maxAngle, int minFaces) try {
    throwUnless(maxAngle > 0 && isValidReal(maxAngle), eAngleMustBePositive);
    // The angle is taken between neighbours, not over the region: with a limit of 15 degrees, a
    // cylinder side of 36 facets in one colour, each turned by 10, can become one surface. An edge
    // or neighbour of another colour is not crossed.
    const auto bendsLittle = [maxAngle](const Edge* edge) {
        const Face *face = edge->face(), *other = faceAcross(edge);
        return edge->color() == face->color() && other->color() == face->color() &&
               face->plane().normal.angle(other->plane().normal) <= maxAngle;
    };
    const std::vector<Face*> grouped = groupPlainFaces(*this, minFaces, bendsLittle);
    // Runs once all surfaces are assigned, since the test for a smooth edge compares both sides.
    for (const Face* face : grouped) markSmoothEdgesOf(face);
    if (!grouped.empty()) modified();  // the cached strips end where the surface changes
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void Body::generateUnspecifiedSurfacesFromApproxEdges(int minFaces) try {
    if (!groupPlainFaces(*this, minFaces, [](const Edge* edge) { return edge->isApprox(); }).empty()) modified();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void Body::mergeEqualSurfaces() try {
    if (!chooseRepresentatives(*this)) return;
    for (Face* face : facesOf(*this)) {
        if (!representativeOf(face->surface())) continue;
        face->setSurface(representativeOf(face->surface()));
        // An edge between two faces that both change passes the test when the second is reached,
        // as only then do both sides hold the same surface.
        markSmoothEdgesOf(face);
    }
    for (const Vertex* vertex : verticesOf(*this)) passRecordsToRepresentatives(vertex);
    // Has to follow both loops: by now no face holds a replaced surface, and the records worth
    // keeping have moved off it.
    deleteUnusedVerticesSurfacesCurves();
    modified();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

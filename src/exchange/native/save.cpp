/*
 * Writes a body as a flat stream: signature and version, counts and flags, then vertices, edges,
 * faces, surfaces and curves, the order in which the reader takes them. Records refer to each
 * other by list position, so numberEntities must fill the index slots before the first record goes
 * out.
 */
#include "exchange/native/format.h"
#include "geometry/out_of_memory.h"
#include "model/traversal.h"

namespace Trivolex {

using namespace native;

namespace {

/// Gives each entity that others refer to its position in its list.
Counts numberEntities(const Body& body) {
    Counts counts{.vertices = 0, .edges = 0, .faces = 0, .surfaces = 0, .curves = 0};
    const auto number = [&](const Vertex* vertex) { vertex->index.setNumber(counts.vertices++); };
    // Edges are counted but get no number, as no record refers to one.
    const auto count = [&](const Face* face) {
        ++counts.faces;
        counts.edges += countOf(loopOf(face));
    };
    walkInStep(verticesOf(body), number, facesOf(body), count);
    for (const Surface* surface : surfacesOf(body)) surface->index = counts.surfaces++;
    for (const Curve* curve : curvesOf(body)) curve->index = counts.curves++;
    return counts;
}

}  // namespace

void Body::save(SaveRestoreCallback* callback) const try {
    saveFields(callback, kSignatureStart, kSignatureEnd, kCurrentVersion);
    saveFields(callback, numberEntities(*this), flags());
    for (const Vertex* vertex : verticesOf(*this)) vertex->save(callback);
    for (const Edge* edge : edgesOf(*this)) edge->save(callback);
    for (const Face* face : facesOf(*this)) face->save(callback);
    for (const Surface* surface : surfacesOf(*this)) surface->save(callback);
    for (const Curve* curve : curvesOf(*this)) curve->save(callback);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

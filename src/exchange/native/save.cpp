#include "exchange/native/format.h"
#include "model/traversal.h"

namespace Trivolex {

using namespace native;

namespace {

/// Gives each entity that others refer to its position in its list.
Counts numberEntities(const Body& body) {
    Counts counts{.vertices = 0, .edges = body.edgeCount(), .faces = body.faceCount(), .surfaces = 0, .curves = 0};
    for (const Vertex* vertex : verticesOf(body)) vertex->index.setNumber(counts.vertices++);
    for (const Surface* surface : surfacesOf(body)) surface->index = counts.surfaces++;
    for (const Curve* curve : curvesOf(body)) curve->index = counts.curves++;
    return counts;
}

}  // namespace

void Body::save(SaveRestoreCallback* callback) const {
    saveFields(callback, kSignatureStart, kSignatureEnd, kCurrentVersion);
    saveFields(callback, numberEntities(*this), flags());
    for (const Vertex* vertex : verticesOf(*this)) vertex->save(callback);
    for (const Edge* edge : edgesOf(*this)) edge->save(callback);
    for (const Face* face : facesOf(*this)) face->save(callback);
    for (const Surface* surface : surfacesOf(*this)) surface->save(callback);
    for (const Curve* curve : curvesOf(*this)) curve->save(callback);
}

}  // namespace Trivolex

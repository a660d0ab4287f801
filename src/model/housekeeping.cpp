// Flags, colours, caches and deletions over a whole body.
#include "model/flag_bits.h"
#include "model/lists.h"

namespace Trivolex {
namespace {

void setFlagsOf(auto entities, OnOff state, Flags mask) {
    for (Entity* entity : entities) entity->setFlag(mask, state == kOn);
}

/// The records that stay end up in reverse order.
void deleteRecordsOfMarkedSurfaces(Vertex* vertex, Flags mask) {
    // Each kept record goes in front of those kept before it. With records A, B, C and the surface
    // of B marked, A is linked to null, B is deleted and C is linked to A, so the list becomes C,
    // A.
    VertexSurfaceData* kept = nullptr;
    for (VertexSurfaceData* record : deletable(recordsOf(vertex))) {
        // A record without a surface stays, since there is nothing that could be marked.
        if (record->surface() && record->surface()->isFlagOn(mask)) {
            delete record;
        } else {
            record->setNext(kept);
            kept = record;
        }
    }
    // Needed even if nothing was deleted, since the old head is by now the last record.
    vertex->setVertexSurfaceDataList(kept);
}

}  // namespace

void Body::setColor(Color color) {
    for (Face* face : facesOf(*this)) face->setColor(color, true, false);
}

void Body::setFaceFlags(OnOff state, Flags mask) const { setFlagsOf(facesOf(*this), state, mask); }
void Body::setEdgeFlags(OnOff state, Flags mask) const { setFlagsOf(edgesOf(*this), state, mask); }
void Body::setVertexFlags(OnOff state, Flags mask) const { setFlagsOf(verticesOf(*this), state, mask); }
void Body::setSurfaceFlags(OnOff state, Flags mask) const { setFlagsOf(surfacesOf(*this), state, mask); }
void Body::setCurveFlags(OnOff state, Flags mask) const { setFlagsOf(curvesOf(*this), state, mask); }

// Body::modified runs for each deleted face, so a call that finds no marked face does not report a
// change.
void Body::deleteMarkedFaces(Flags mask) {
    setFaceList(unlinkIf(faceList(), marked(mask), [this](Face* face) {
        delete face;
        modified();
    }));
}

void Body::deleteMarkedVertices(Flags mask) {
    setVertexList(unlinkIf(vertexList(), marked(mask), [this](Vertex* vertex) {
        delete vertex;
        setFlagOff(kBodyIntervalValid);
    }));
}

void Body::deleteMarkedSurfaces(Flags mask) {
    // The records go first, because the test for them reads the flag of a surface, which must
    // still exist.
    for (Vertex* vertex : verticesOf(*this)) deleteRecordsOfMarkedSurfaces(vertex, mask);
    setSurfaceList(deleteIf(surfaceList(), marked(mask)));
}

void Body::deleteMarkedCurves(Flags mask) { setCurveList(deleteIf(curveList(), marked(mask))); }

// A face without a loop is what insertHoles leaves of each hole that it has joined.
void Body::deleteEmptyFaces() {
    setFaceList(unlinkIf(
        faceList(), [](const Face* face) { return !face->edgeLoop(); },
        [this](Face* face) {
            delete face;
            modified();
        }));
}

void Body::deleteUnusedVerticesSurfacesCurves() {
    // Everything counts as unused until a face shows otherwise, so the marking has to be complete
    // before the first face is looked at.
    markAllUnused(*this, [](const Vertex*) {});
    for (const Face* face : facesOf(*this)) markUsedBy(face, [](const Edge*) {});
    deleteMarkedUnusedEntities(*this);
}

void deleteMarkedUnusedEntities(Body& body) {
    // One walk of the vertices deletes those that are marked, and from those that stay the records of marked surfaces,
    // as deleteMarkedVertices and then deleteMarkedSurfaces would.
    const auto isMarked = marked(kUnusedEntity);
    body.setVertexList(unlinkIf(
        body.vertexList(),
        [&](Vertex* vertex) {
            if (isMarked(vertex)) return true;
            // The selector can have this side effect because unlinkIf asks it just once about each
            // node.
            deleteRecordsOfMarkedSurfaces(vertex, kUnusedEntity);
            return false;
        },
        [&body](Vertex* vertex) {
            delete vertex;
            body.setFlagOff(kBodyIntervalValid);
        }));
    // Comes after the walk of the vertices, which still reads the flags of these surfaces through
    // the records.
    body.setSurfaceList(deleteIf(body.surfaceList(), isMarked));
    body.deleteMarkedCurves(kUnusedEntity);
}

void Body::deleteFaceIntervals() const {
    for (const Face* face : facesOf(*this)) {
        face->deleteInterval();
        face->deleteProjInterval();
    }
}

void Body::deleteFaceIntervalsAndPlanes() const {
    for (const Face* face : facesOf(*this)) face->modified();
}

}  // namespace Trivolex

// A body's life, its lists and its cached box.
#include <utility>

#include "model/lists.h"

namespace Trivolex {
namespace {

template <class Node>
void pushFront(Node*& head, Node* node) {
    if (!node) return;
    node->setNext(head);
    head = node;
}

template <class Node>
Node* concatenated(Node* first, Node* second) {
    Node* const last = firstOf(listFrom(first), [](const Node* node) { return !node->next(); });
    if (!last) return second;
    last->setNext(second);
    return first;
}

}  // namespace

Body::Body(const Body& other) noexcept : Entity() { *this = other; }

Body& Body::operator=(const Body& other) noexcept {
    if (&other == this) return *this;
    init(true);
    flags_ = std::exchange(other.flags_, 0);
    contents_ = std::exchange(other.contents_, {});
    other.next_ = nullptr;
    return *this;
}

void Body::init(bool deleteContents) {
    if (deleteContents) {
        deleteAll(vertexList());
        deleteAll(surfaceList());
        deleteAll(curveList());
        for (Face* face : deletable(facesOf(*this))) {
            for (Edge* edge : deletable(loopOf(face))) delete edge;
            delete face;
        }
    }
    flags_ = 0;
    contents_ = {};
    next_ = nullptr;
}

void Body::modified() const {
    contents_.triangleCache.reset();
    flags_ &= ~kBodyIntervalValid;
}

Body Body::combine(Body& other) {
    if (&other != this) {
        setFaceList(concatenated(faceList(), other.faceList()));
        setSurfaceList(concatenated(surfaceList(), other.surfaceList()));
        setCurveList(concatenated(curveList(), other.curveList()));
        setVertexList(concatenated(vertexList(), other.vertexList()));
        other.init(false);
    }
    modified();
    return *this;
}

// A new face or vertex makes the cached triangles or box incomplete.
void Body::addFace(Face* face) {
    if (!face) return;
    pushFront(contents_.faces, face);
    modified();
}
void Body::addSurface(Surface* surface) {
    if (surface) pushFront(contents_.surfaces, surface);
}
void Body::addCurve(Curve* curve) {
    if (curve) pushFront(contents_.curves, curve);
}
void Body::addVertex(Vertex* vertex) {
    if (!vertex) return;
    pushFront(contents_.vertices, vertex);
    modified();
}

void Body::removeFace(Face* face) {
    if (!face) return;
    if (face == faceList())
        setFaceList(face->next());
    else if (Face* before = firstOf(facesOf(*this), [face](const Face* other) { return other->next() == face; }))
        before->setNext(face->next());
    else
        return;
    modified();
}

void Body::deleteFace(Face* face) {
    removeFace(face);
    delete face;
}

int Body::faceCount() const { return countOf(facesOf(*this)); }
int Body::edgeCount() const { return countOf(edgesOf(*this)); }
int Body::vertexCount() const { return countOf(verticesOf(*this)); }
int Body::surfaceCount() const { return countOf(surfacesOf(*this)); }
int Body::curveCount() const { return countOf(curvesOf(*this)); }

int Body::triangleCount() const {
    int count = 0;
    for (const Face* face : facesOf(*this))
        if (face->edgeLoop()) count += face->edgeCount() - 2;
    return count;
}

const Interval3d& Body::interval(double margin) const {
    throwUnless(isValidReal(margin), eBadInput);
    if (isFlagOff(kBodyIntervalValid)) {
        Interval3d box;
        for (const Vertex* vertex : verticesOf(*this)) box += vertex->point();
        box.enlarge(margin);
        contents_.interval = box;
        flags_ |= kBodyIntervalValid;
    }
    return contents_.interval;
}

void Body::setInterval(const Interval3d& box) {
    contents_.interval = box;
    contents_.interval.enlarge(10 * gEpsAbs);
    setFlagOn(kBodyIntervalValid);
}

void Body::setHiddenLineParams(HiddenLinesDisplay mode, bool approxEdges, bool bridgeEdges) {
    if (mode == kOmitHiddenLines || mode == kMarkHiddenLines || mode == kWireframe) {
        setFlag(kBodyHiddenLineMode1, mode == kMarkHiddenLines);
        setFlag(kBodyHiddenLineMode2, mode == kWireframe);
    }
    setFlag(kBodyShowApproxEdges, approxEdges);
    setFlag(kBodyShowBridgeEdges, bridgeEdges);
}

}  // namespace Trivolex

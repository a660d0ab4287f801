// The bytes are not trusted. Each entity belongs to the body before its record is read, so a failure leaks nothing, and
// none is made ahead of its record, so a header cannot claim memory.
#include "exchange/native/format.h"
#include "geometry/out_of_memory.h"
#include "model/edge_index.h"
#include "model/lists.h"
#include "model/surgery.h"

namespace Trivolex {

using namespace native;

namespace {

void require(bool condition) { throwUnless(condition, eBadDataRestored); }

int readVersion(SaveRestoreCallback* callback) {
    const auto start = restoreField<HalfSignature>(callback);
    if (start == kUnsignedFileStart) return kUnsignedFileVersion;
    throwUnless(start == kSignatureStart && restoreField<HalfSignature>(callback) == kSignatureEnd, eIncorrectFile);
    const auto version = restoreField<std::int32_t>(callback);
    throwUnless(1 <= version && version <= kCurrentVersion, eFileIsNewerThanCurrentVersionOfModeler);
    return version;
}

Counts readCounts(SaveRestoreCallback* callback) {
    constexpr int kMaxCount = 9'999'999;
    const auto n = restoreField<Counts>(callback);
    for (const int count : {n.vertices, n.edges, n.faces, n.surfaces, n.curves})
        require(0 <= count && count <= kMaxCount);
    require((n.vertices == 0) == (n.edges == 0) && (n.edges == 0) == (n.faces == 0));
    require(n.surfaces <= n.faces && n.curves <= n.edges && n.edges >= 3 * n.faces);
    return n;
}

Surface* newSurface(Surface::Type type) {
    switch (type) {
        case Surface::kUnspecified: return new UnspecifiedSurface;
        case Surface::kCylinder: return new CylinderSurface;
        case Surface::kCone: return new ConeSurface;
        case Surface::kSphere: return new SphereSurface;
        case Surface::kTorus: return new TorusSurface;
    }
    throw eBadDataRestored;
}

Curve* newCurve(Curve::Type type) {
    switch (type) {
        case Curve::kUnspecified: return new UnspecifiedCurve;
        case Curve::kCircle: return new CircleCurve;
    }
    throw eBadDataRestored;
}

/// One of the body's lists as it grows, with access by position.
template <class Node>
class Table {
public:
    explicit Table(Body& body) : append_(body) {}

    Node* add(Node* node) { return nodes_.emplace_back(append_(node)); }
    Node* resolve(const Node* held) const {
        const int index = heldIndex(held);
        require(0 <= index && index < std::ssize(nodes_));
        return nodes_[index];
    }
    Node* resolveOptional(const Node* held) const { return heldIndex(held) == kNoIndex ? nullptr : resolve(held); }

private:
    ListAppender<Node> append_;
    std::vector<Node*> nodes_;
};

class BodyReader {
public:
    explicit BodyReader(SaveRestoreCallback* callback)
        : callback_(callback), version_(readVersion(callback)), counts_(readCounts(callback)) {}

    Body read() {
        body_.setFlags(restoreField<Flags>(callback_) & ~kBodyIntervalValid);
        readLoops(readVertices());
        readFaces();
        readSurfaces();
        readCurves();
        return body_;
    }

private:
    Table<Vertex> readVertices() {
        Table<Vertex> vertices(body_);
        for (int i = 0; i < counts_.vertices; ++i) {
            Vertex* vertex = vertices.add(new Vertex);
            vertex->restore(callback_, version_);
            require(vertex->point().isValid());
        }
        return vertices;
    }

    void readLoops(const Table<Vertex>& vertices) {
        ListAppender<Face> append(body_);
        int edgesLeft = counts_.edges;
        for (int i = 0; i < counts_.faces; ++i) {
            LoopBuilder loop(append(new Face), LoopHead::kLatest);
            while (!loop.last() || loop.last()->isFlagOff(kEdgeEndsLoop)) {
                require(edgesLeft-- > 0);
                Edge* const edge = loop.add(nullptr);
                edge->restore(callback_);
                edge->setVertex(vertices.resolve(edge->vertex()));
            }
        }
        require(edgesLeft == 0);
    }

    void readFaces() {
        for (Face* face : facesOf(body_)) {
            face->restore(callback_, version_);
            const int surface = heldIndex(face->surface());
            require(kNoIndex <= surface && surface < counts_.surfaces);
        }
    }

    void readSurfaces() {
        Table<Surface> surfaces(body_);
        for (int i = 0; i < counts_.surfaces; ++i)
            surfaces.add(newSurface(restoreField<Surface::Type>(callback_)))->restore(callback_);
        for (Face* face : facesOf(body_)) face->setSurface(surfaces.resolveOptional(face->surface()));
        for (const Vertex* vertex : verticesOf(body_))
            for (VertexSurfaceData* record : recordsOf(vertex)) record->setSurface(surfaces.resolve(record->surface()));
    }

    void readCurves() {
        Table<Curve> curves(body_);
        for (int i = 0; i < counts_.curves; ++i)
            curves.add(newCurve(restoreField<Curve::Type>(callback_)))->restore(callback_);
        for (Edge* edge : edgesOf(body_)) edge->setCurve(curves.resolveOptional(edge->curve()), false);
    }

    SaveRestoreCallback* callback_;
    int version_;
    Counts counts_;
    Body body_;
};

/// A bridge inside a face is a ring of two, even where an edge of other faces runs between the same vertices.
void partnerBridges(const Face* face) {
    EdgeIndex bridges;
    for (Edge* edge : loopOf(face)) {
        if (!edge->isBridge()) continue;
        if (Edge* wayThere = bridges.findOpposite(edge))
            edge->addPartner(wayThere);
        else
            bridges.add(edge);
    }
}

/// Either end would do, as long as it is the same for both directions.
Vertex* lowEndOf(const Edge* edge) { return std::min(edge->vertex(), endOf(edge), std::less<>()); }
Vertex* highEndOf(const Edge* edge) { return std::max(edge->vertex(), endOf(edge), std::less<>()); }

// An EdgeIndex over the whole body would cost more than reading it, so the work slots of the new vertices serve
// instead: a vertex's scratch slot heads the chain of the half-edges whose low end it is, linked through their scratch
// slots, and a high end's index slot holds the first half-edge that came to it from the low end walked last.

Edge* chainAt(const Vertex* low) { return low->scratch.as<Edge>(); }
void addToChainAtLowEnd(Edge* edge) {
    edge->scratch = lowEndOf(edge)->scratch;
    lowEndOf(edge)->scratch.set(edge);
}

Edge* firstArrivalAt(const Vertex* high) { return high->index.as<Edge>(); }
void noteArrivalAt(const Vertex* high, const Edge* edge) { high->index.set(edge); }

/// All other half-edges between two vertices form one ring, in the order of the faces.
void partnerEdges(const Body& body) {
    for (const Face* face : facesOf(body)) {
        partnerBridges(face);
        for (Edge* edge : loopOf(face))
            if (isFree(edge)) addToChainAtLowEnd(edge);
    }
    for (const Vertex* low : verticesOf(body))
        for (Edge* edge : scratchChainFrom(chainAt(low))) {
            if (Edge* first = firstArrivalAt(highEndOf(edge)); first && lowEndOf(first) == low)
                edge->addPartner(first);
            else
                noteArrivalAt(highEndOf(edge), edge);
        }
}

}  // namespace

Body Body::restore(SaveRestoreCallback* callback) try {
    Body body = BodyReader(callback).read();
    partnerEdges(body);
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

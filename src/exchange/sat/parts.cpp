#include "exchange/sat/parts.h"

#include "model/lists.h"

#include <optional>

namespace Trivolex::sat {
namespace {

/// The vertices of a body, in disjoint sets of those that edges connect. It numbers them in their index slots.
class VertexSets {
public:
    explicit VertexSets(const Body& body) {
        for (const Vertex* vertex : verticesOf(body)) {
            vertex->index.setNumber(size());
            parents_.push_back(size());
        }
        for (const Edge* edge : edgesOf(body)) {
            unite(edge->vertex(), endOf(edge));
            unite(edge->vertex(), edge->partner()->vertex());
        }
    }

    int size() const { return static_cast<int>(parents_.size()); }
    /// The number of one vertex that stands for the set.
    int setOf(const Vertex* vertex) {
        int at = numberOf(vertex);
        while (parents_[at] != at) at = parents_[at] = parents_[parents_[at]];
        return at;
    }

private:
    static int numberOf(const Vertex* vertex) { return vertex->index.number(); }

    void unite(const Vertex* a, const Vertex* b) {
        const int setA = setOf(a), setB = setOf(b);
        parents_[std::max(setA, setB)] = std::min(setA, setB);
    }

    std::vector<int> parents_;
};

/// Appends each node to its part, if it has one. Returns the head of the nodes that remain.
template <class Node>
Node* distribute(Node* head, std::vector<Body>& parts, auto partOf) {
    std::vector<ListAppender<Node>> append(parts.begin(), parts.end());
    return unlinkIf(
        head, [&](const Node* node) { return partOf(node).has_value(); },
        [&](Node* node) { append[*partOf(node)](node); });
}

}  // namespace

std::vector<Body> extractConnectedFaces(Body& body) {
    body.deleteEmptyFaces();
    VertexSets sets(body);
    std::vector<std::optional<int>> partOfSet(sets.size());
    const auto partOfVertex = [&](const Vertex* vertex) -> auto& { return partOfSet[sets.setOf(vertex)]; };
    const auto partOfFace = [&](const Face* face) -> auto& { return partOfVertex(face->edgeLoop()->vertex()); };

    int count = 0;
    for (const Face* face : facesOf(body))
        if (auto& part = partOfFace(face); !part) part = count++;

    std::vector<Body> parts(count);
    body.setFaceList(distribute(body.faceList(), parts, partOfFace));
    body.setVertexList(distribute(body.vertexList(), parts, partOfVertex));
    return parts;
}

}  // namespace Trivolex::sat

// Taking shells and faces out of a body.
#include "model/shells.h"
#include "geometry/out_of_memory.h"

#include <unordered_map>

#include "model/flag_bits.h"
#include "model/lists.h"

namespace Trivolex {
namespace {

using Shell = std::vector<Face*>;

bool liesInCandidate(const Edge* edge) { return edge->face()->isFlagOn(kFaceIsCandidate); }

/// Which way to turn about an edge in search of the next face.
enum class Turning { kThroughSolid, kThroughSpace };

Shell gatherShellFaces(Face* seed, Turning turning) {
    Shell shell{seed};
    seed->setFlagOn(kFaceReached);
    for (std::size_t i = 0; i < shell.size(); ++i) {
        for (Edge* edge : loopOf(shell[i])) {
            edge->orderPartnerEdgesAroundEulerEdge();
            Face* neighbour = nullptr;
            for (const Edge* partner : partnersOf(edge))
                if (liesInCandidate(partner) && (!neighbour || turning == Turning::kThroughSpace))
                    neighbour = partner->face();
            if (!neighbour || neighbour->isFlagOn(kFaceReached)) continue;
            neighbour->setFlagOn(kFaceReached);
            shell.push_back(neighbour);
        }
    }
    for (Face* face : shell) face->setFlagOff(kFaceReached);
    return shell;
}

/// Hands out the shells of a body one by one.
class ShellFinder {
public:
    explicit ShellFinder(const Body& body) {
        body.setFaceFlags(kOn, kFaceIsCandidate);
        body.setFaceFlags(kOff, kFaceReached);
    }

    bool isTaken(const Face* face) const { return face->isFlagOff(kFaceIsCandidate); }

    /// Turning through the solid parts lumps that touch along an edge, but leaves a lump joined to a cavity that
    /// touches it. Turning through space then parts those.
    Shell take(Face* seed) {
        Shell shell = gatherShellFaces(seed, Turning::kThroughSolid);
        const std::vector<Face*> outsiders = suspendOutsiders(shell);
        if (touchesItself(shell)) shell = gatherShellFaces(seed, Turning::kThroughSpace);
        setCandidates(outsiders, true);
        setCandidates(shell, false);
        return shell;
    }

private:
    static void setCandidates(const std::vector<Face*>& faces, bool on) {
        for (Face* face : faces) face->setFlag(kFaceIsCandidate, on);
    }

    /// Takes the candidates that border on the shell without belonging to it out of the running, and returns them.
    static std::vector<Face*> suspendOutsiders(const Shell& shell) {
        std::vector<Face*> outsiders;
        setCandidates(shell, false);
        for (const Face* face : shell)
            for (const Edge* edge : loopOf(face))
                for (const Edge* partner : partnersOf(edge))
                    if (liesInCandidate(partner)) outsiders.push_back(partner->face());
        setCandidates(outsiders, false);
        setCandidates(shell, true);
        return outsiders;
    }

    static bool touchesItself(const Shell& shell) {
        for (const Face* face : shell)
            for (const Edge* edge : loopOf(face))
                if (std::ranges::count_if(partnersOf(edge), liesInCandidate) >= 2) return true;
        return false;
    }
};

/// Moves shells out of a body. They are numbered from 0, and what stays counts as the last of them. A vertex, surface
/// or curve goes to the last shell that uses it, and the others get copies.
class ShellMover {
public:
    ShellMover(Body& source, const std::vector<Shell>& shells)
        : source_(source), staying_(static_cast<int>(shells.size())), moved_(shells.size()) {
        for (const Face* face : facesOf(source_)) face->id.setNumber(staying_);
        for (int number = 0; number < staying_; ++number)
            for (const Face* face : shells[number]) face->id.setNumber(number);
        findOwners();
        dropRecordsOfPartedSurfaces();
        makeCopies(shells);
        for (int number = 0; number < staying_; ++number) detach(shells[number], number);
    }

    std::vector<Body> move() {
        source_.setFaceList(moveAll(source_.faceList(), &Body::addFace));
        source_.setVertexList(moveAll(source_.vertexList(), &Body::addVertex));
        source_.setSurfaceList(moveAll(source_.surfaceList(), &Body::addSurface));
        source_.setCurveList(moveAll(source_.curveList(), &Body::addCurve));
        source_.modified();
        for (Body& shell : moved_) shell.setFlag(kBodyNegated, shell.volume() < 0);
        return std::move(moved_);
    }

private:
    static constexpr int kUnused = -1;

    // A face holds the number of its shell in its id slot, and anything else the last shell that uses it in its
    // scratch slot, or kUnused.
    int ownerOf(const Face* face) const { return face->id.number(); }
    static int claimOn(const auto* entity) { return entity->scratch.number(); }
    int ownerOf(const auto* entity) const { return claimOn(entity) == kUnused ? staying_ : claimOn(entity); }

    void findOwners() const {
        const auto reset = [](auto entities) {
            for (const auto* entity : entities) entity->scratch.setNumber(kUnused);
        };
        reset(verticesOf(source_));
        reset(surfacesOf(source_));
        reset(curvesOf(source_));
        for (const Face* face : facesOf(source_)) {
            const auto claim = [&](const auto* entity) {
                if (entity) entity->scratch.setNumber(std::max(claimOn(entity), ownerOf(face)));
            };
            claim(face->surface());
            for (const Edge* edge : loopOf(face)) {
                claim(edge->vertex());
                claim(edge->curve());
            }
        }
    }

    void dropRecordsOfPartedSurfaces() const {
        for (Vertex* vertex : verticesOf(source_))
            vertex->setVertexSurfaceDataList(
                deleteIf(vertex->vertexSurfaceDataList(), [&](const VertexSurfaceData* record) {
                    return record->surface() && ownerOf(record->surface()) != ownerOf(vertex);
                }));
    }

    static void forEachUsedBy(const Face* face, auto visit) {
        if (face->surface()) visit(face->surface());
        for (const Edge* edge : loopOf(face)) {
            visit(edge->vertex());
            if (edge->curve()) visit(edge->curve());
        }
    }

    /// A shell gets copies of what it shares with the faces that are left after it, in the order in which those faces
    /// meet them, as if the shells were taken out one by one.
    void makeCopies(const std::vector<Shell>& shells) {
        std::unordered_map<const Entity*, std::vector<int>> sharers;
        for (int number = 0; number < staying_; ++number)
            for (const Face* face : shells[number])
                forEachUsedBy(face, [&](const auto* entity) {
                    if (ownerOf(entity) == number) return;
                    std::vector<int>& numbers = sharers[entity];
                    if (numbers.empty() || numbers.back() != number) numbers.push_back(number);
                });
        copies_.resize(staying_);
        for (const Face* face : facesOf(source_))
            forEachUsedBy(face, [&](const auto* entity) {
                const auto found = sharers.find(entity);
                if (found == sharers.end()) return;
                for (const int number : found->second) {
                    if (number >= ownerOf(face)) continue;
                    const auto [slot, isNew] = copies_[number].try_emplace(entity, nullptr);
                    if (isNew) slot->second = copyInto(moved_[number], entity);
                }
            });
    }

    /// Cuts every tie between the shell and the later ones.
    void detach(const Shell& shell, int number) {
        const auto own = [&]<class T>(T* entity) {
            if (!entity || ownerOf(entity) == number) return entity;
            return static_cast<T*>(copies_[number].at(entity));
        };
        for (Face* face : shell) {
            face->setSurface(own(face->surface()));
            for (Edge* edge : loopOf(face)) {
                edge->setVertex(own(edge->vertex()));
                edge->setCurve(own(edge->curve()), false);
                partRing(edge);
            }
        }
    }

    /// The members that lie in other shells form a ring of their own.
    void partRing(const Edge* edge) const {
        const auto isForeign = [&](const Edge* member) { return ownerOf(member->face()) != ownerOf(edge->face()); };
        Edge* lastParted = nullptr;
        while (Edge* member = firstOf(partnersOf(edge), isForeign)) {
            member->removePartner();
            member->addPartner(lastParted);
            lastParted = member;
        }
    }

    static Entity* copyInto(Body& body, const Vertex* vertex) { return new Vertex(vertex->point(), &body); }
    static Entity* copyInto(Body& body, const Surface* surface) {
        body.addSurface(surface->copy());
        return body.surfaceList();
    }
    static Entity* copyInto(Body& body, const Curve* curve) {
        body.addCurve(curve->copy());
        return body.curveList();
    }

    template <class Node>
    Node* moveAll(Node* head, void (Body::*add)(Node*)) {
        return unlinkIf(
            head, [this](const Node* node) { return ownerOf(node) != staying_; },
            [&](Node* node) { (moved_[ownerOf(node)].*add)(node); });
    }

    Body& source_;
    int staying_;
    std::vector<Body> moved_;
    std::vector<std::unordered_map<const Entity*, Entity*>> copies_;  // for each shell
};

Body takeWhole(Body& body) {
    body.setFlag(kBodyNegated, body.volume() < 0);
    return body;
}

}  // namespace

std::vector<Shell> findShells(const Body& body) {
    ShellFinder finder(body);
    std::vector<Shell> shells;
    for (Face* face : facesOf(body))
        if (!finder.isTaken(face)) shells.push_back(finder.take(face));
    return shells;
}

std::vector<Body> splitIntoShells(Body& body) {
    std::vector<Shell> shells = findShells(body);
    if (shells.empty()) return {};
    shells.pop_back();
    std::vector<Body> bodies = ShellMover(body, shells).move();
    bodies.push_back(takeWhole(body));
    return bodies;
}

Body Body::extractShell(Face* face) try {
    if (isNull()) return {};
    const bool isOurs = firstOf(facesOf(*this), [face](const Face* ours) { return ours == face; });
    const Shell shell = ShellFinder(*this).take(isOurs ? face : faceList());
    return std::ssize(shell) == faceCount() ? takeWhole(*this) : Body(ShellMover(*this, {shell}).move().front());
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

Body Body::extractFace(Face* face) try {
    if (isNull() || !faceList()->next()) return *this;
    if (!face) face = faceList();
    removeFace(face);
    Body result;
    result.addFace(face);
    face->setSurface(nullptr);

    std::unordered_map<const Vertex*, Vertex*> copies;
    for (Edge* edge : loopOf(face)) {
        Edge* const otherSideOfBridge = edge->getPartnerBridgeEdge();
        edge->removePartner();
        if (otherSideOfBridge) otherSideOfBridge->removePartner();
        edge->addPartner(otherSideOfBridge);
        edge->setCurve(nullptr, false);
        Vertex*& copy = copies[edge->vertex()];
        if (!copy) copy = new Vertex(edge->point(), &result);
        edge->setVertex(copy);
    }
    deleteUnusedVerticesSurfacesCurves();
    return result;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

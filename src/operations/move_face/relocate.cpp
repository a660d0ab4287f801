// The first way: the vertices move and the topology stays.
#include "model/lists.h"
#include "operations/move_face/move_face_algorithm.h"

#include <unordered_set>

namespace Trivolex {
namespace {

/// Whether the vertex travels along one of the straight lines of which a cylinder or a cone is made.
bool followsRuling(const Surface& surface, const VertexPath& path) {
    if (surface.type() == Surface::kCylinder)
        return path.offset().isParallel(static_cast<const CylinderSurface&>(surface).axis().dir);
    return surface.type() == Surface::kCone &&
           path.offset().isParallel(static_cast<const ConeSurface&>(surface).apex() - path.from);
}

/// Whether the start of the edge would travel beyond its end.
bool overshoots(const VertexPath& path, const Edge* edge) {
    return path.offset() % edge->vector() > 0 && path.offset().length() > edge->vector().length() + gEpsAbs;
}

}  // namespace

bool followsSurface(const Surface& surface, const VertexPath& a, const VertexPath& b) {
    return surface.type() == Surface::kUnspecified || surface.containsPoint(a.to) || surface.containsPoint(b.to) ||
           (followsRuling(surface, a) && followsRuling(surface, b));
}

bool MoveFaceAlgorithm::canMoveVerticesOnly() const {
    if (!alongNormal_) return translateFace_;
    return !firstOf(loopOf(face_), [&](const Edge* edge) { return !canSlideVertex(edge); });
}

/// Whether at most three edges meet at the start of this one, and its new position keeps the other faces there flat.
bool MoveFaceAlgorithm::canSlideVertex(const Edge* edge) const {
    const VertexPath path = pathOf(edge->vertex());
    const auto staysFlat = [&](const Edge* other) {
        return other->isManifold() && (other->face() == face_ || std::abs(other->plane().dist(path.to)) <= gEpsAbs);
    };

    const Edge* second = nextAroundVertex(edge);
    if (second == edge) return true;
    if (!staysFlat(second)) return false;
    const bool leavesFace = second->face() != face_ && faceAcross(second) != face_;
    if (leavesFace && overshoots(path, second)) return false;

    const Edge* third = nextAroundVertex(second);
    return third == edge || (staysFlat(third) && nextAroundVertex(third) == edge);
}

/// False if the body would be invalid and the sweep may be tried; the body is then as it was.
bool MoveFaceAlgorithm::relocateVertices() {
    applyNewPositions();
    if (!alongNormal_) replaneSideFaces();

    // Edges that slide past each other turn the face over, which can leave a valid body that nobody asked for.
    const bool turnedOver = alongNormal_ && face_->plane().normal % direction_ < 0;
    const bool valid = !turnedOver && body_.isValid(2);
    throwUnless(valid || alongNormal_, eFaceCanNotBeMoved);
    valid ? moveCurves() : restoreVertexPositions();
    deleteSavedSurfaces();
    return valid;
}

void MoveFaceAlgorithm::applyNewPositions() {
    for (const Edge* edge : loopOf(face_)) {
        oldPositions_.try_emplace(edge->vertex(), edge->point());
        oldNeighbourPlanes_.try_emplace(faceAcross(edge), faceAcross(edge)->plane());
    }
    // A vertex that moves no farther than the tolerance keeps its point, and with it its smooth normals.
    for (const Edge* edge : loopOf(face_)) {
        Vertex* const vertex = edge->vertex();
        const Point3d& target = newPositions_.at(vertex);
        if (vertex->point().isEqual(target)) continue;
        vertex->setPoint(target);
        vertex->modified();
    }
    rebuildSideSurfaces();
    body_.deleteFaceIntervalsAndPlanes();
    body_.modified();
}

/// The side faces that have left a surface still form a smooth region, but of no known shape.
void MoveFaceAlgorithm::rebuildSideSurfaces() {
    std::unordered_map<const Surface*, Surface*> replacements;
    for (const Edge* edge : loopOf(face_)) {
        Face* side = faceAcross(edge);
        Surface* surface = side->surface();
        const VertexPath start = pathTakenBy(edge->vertex()), end = pathTakenBy(endOf(edge));
        const bool stayed = start.offset().isNull(gEpsAbsSqrd) || end.offset().isNull(gEpsAbsSqrd);
        if (!surface || stayed || followsSurface(*surface, start, end)) continue;
        Surface*& replacement = replacements[surface];
        if (!replacement) replacement = new UnspecifiedSurface(&body_);
        savedSurfaces_.emplace(side, surface);
        side->setSurface(replacement);
    }
    if (replacements.empty()) return;

    // A valid body holds no unused surface, yet these may be wanted back.
    std::unordered_set<const Surface*> used;
    for (const Face* face : facesOf(body_)) used.insert(face->surface());
    retiredSurfaces_.reserve(replacements.size());
    body_.deleteVertexSurfaceData();
    body_.setSurfaceList(unlinkIf(
        body_.surfaceList(),
        [&](const Surface* surface) { return replacements.contains(surface) && !used.contains(surface); },
        [&](Surface* surface) { retiredSurfaces_.emplace_back(surface); }));
    body_.deleteUnusedVerticesSurfacesCurves();
}

void MoveFaceAlgorithm::restoreVertexPositions() {
    for (const Edge* edge : loopOf(face_)) edge->vertex()->setPoint(oldPositions_.at(edge->vertex()));
    body_.deleteFaceIntervalsAndPlanes();
    body_.modified();
    if (savedSurfaces_.empty()) return;

    for (const auto& [side, surface] : savedSurfaces_) side->setSurface(surface);
    for (auto& surface : retiredSurfaces_) body_.addSurface(surface.release());
    body_.deleteUnusedVerticesSurfacesCurves();
}

void MoveFaceAlgorithm::deleteSavedSurfaces() {
    savedSurfaces_.clear();
    retiredSurfaces_.clear();
}

/// The circles that the loop approximates go with it. One whose chords have not all moved rigidly is no longer known.
/// Other edges may share a circle, so it is replaced rather than changed.
void MoveFaceAlgorithm::moveCurves() {
    std::vector<Edge*> chords;
    std::unordered_set<const Curve*> deformed;
    const auto movedRigidly = [&](const Vertex* vertex) {
        return vertex->point().isEqual(oldPositions_.at(vertex) + moveVector_);
    };
    for (const Edge* edge : loopOf(face_))
        for (Edge* member : ringOf(edge)) {
            if (!member->curve() || member->curve()->type() != Curve::kCircle || isHoleBridge(edge)) continue;
            chords.push_back(member);
            if (!movedRigidly(member->vertex()) || !movedRigidly(endOf(member))) deformed.insert(member->curve());
        }
    if (chords.empty()) return;

    const auto imageOf = [&](const Curve* circle) {
        Curve* image = deformed.contains(circle) ? new UnspecifiedCurve : circle->copy();
        body_.addCurve(image);
        image->transform(Transf3d::translation(moveVector_), Transf3d::eEqualScaling, Vector3d::kNull);
        return image;
    };
    std::unordered_map<const Curve*, Curve*> images;
    for (Edge* chord : chords) {
        Curve*& image = images[chord->curve()];
        if (!image) image = imageOf(chord->curve());
        chord->setCurve(image, false);
    }
    body_.deleteUnusedVerticesSurfacesCurves();
}

}  // namespace Trivolex

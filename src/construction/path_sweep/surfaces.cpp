// The surfaces that the faces of a sweep approximate.
#include <unordered_map>

#include "construction/morphing_steps.h"
#include "construction/path_sweep/builder.h"
#include "construction/sweep_profile.h"

namespace Trivolex {
namespace {

/// For each edge of a profile, the first edge of the run with its curve. A run may pass the loop head.
std::vector<int> runLeaders(const std::vector<Edge*>& edges) {
    const int count = static_cast<int>(edges.size());
    const auto continuesRun = [&](int k) {
        return edges[k]->curve() && edges[k]->curve() == edges[k]->prev()->curve();
    };
    std::vector<int> leaders(count);
    for (int k = 1; k < count; ++k) leaders[k] = continuesRun(k) ? leaders[k - 1] : k;
    if (continuesRun(0)) std::ranges::replace(leaders, int{leaders.back()}, 0);
    return leaders;
}

Surface* surfaceAlongLine(const CircleCurve& circle, const Point3d& centre, const Vector3d& sectionNormal,
                          const Vector3d& chord, Body& body) {
    if (sectionNormal.isPerpend(chord)) return nullptr;
    if (!sectionNormal.isParallel(chord)) return new UnspecifiedSurface(&body);
    return new CylinderSurface(Line3d(centre, chord), circle.radius(), circle.approx(), &body);
}

/// What an edge of the start profile sweeps on the segment from a path vertex, if the profile keeps its shape.
Surface* makeRigidSurface(const Edge* edge, const PathVertex& from, const Vector3d& chord, Body& body) {
    const Curve* curve = edge->curve();
    const Arc* arc = from.arc;
    if ((curve && curve->type() != Curve::kCircle) || (arc && !arc->isCircular())) return new UnspecifiedSurface(&body);

    const auto inSection = [&](const Point3d& point) { return from.toSection * (from.forward * point); };
    const bool revolves = arc && from.sectionNormal.isPerpend(arc->normal());
    if (!curve) {
        if (!revolves) return nullptr;
        return makeRevolutionLineSurface(inSection(edge->point()), inSection(endPointOf(edge)), arc->circle.axis,
                                         arc->data->approx, body);
    }

    const auto& circle = static_cast<const CircleCurve&>(*curve);
    const Point3d centre = inSection(circle.origin());
    if (!arc) return surfaceAlongLine(circle, centre, from.sectionNormal, chord, body);
    if (!revolves) return new UnspecifiedSurface(&body);
    return makeTorusSurface({Line3d(centre, from.sectionNormal), circle.radius()}, circle.approx(), arc->circle.axis,
                            arc->data->approx, body);
}

/// Covers the quadrilateral swept from an edge of a path vertex's profile, which may have been split.
void coverLateralFace(const Edge* profileEdge, Surface* surface) {
    const Edge* along = lateralAlong(profileEdge);
    along->face()->setSurface(surface);
    if (along->face()->edgeCount() == 3) faceAcross(along->prev())->setSurface(surface);
}

/// A mitre or an oblique start takes the ends of an arc's faces off their surface of revolution, which then gives way
/// to an unspecified one.
void replaceSurfacesThatMissTheirFaces(Body& body) {
    const auto misses = [](const Face* face) {
        const Surface* surface = face->surface();
        return surface->type() != Surface::kUnspecified &&
               firstOf(loopOf(face), [&](const Edge* edge) { return !surface->containsPoint(edge->point()); });
    };
    std::unordered_map<const Surface*, Surface*> replacements;
    for (const Face* face : facesOf(body))
        if (face->surface() && !replacements.contains(face->surface()) && misses(face))
            replacements[face->surface()] = new UnspecifiedSurface(&body);
    if (replacements.empty()) return;

    for (Face* face : facesOf(body))
        if (const auto found = replacements.find(face->surface()); found != replacements.end())
            face->setSurface(found->second);
    body.deleteUnusedVerticesSurfacesCurves();
}

}  // namespace

void ExtrusionAlongPathBuilder::attachSurfaces(Body& body) const {
    if (!map_.isIdentity()) return body.generateUnspecifiedSurfacesFromApproxEdges(2);

    const std::vector<Edge*> startEdges = profileEdges(start_.body);
    const std::vector<int> leaders = runLeaders(startEdges);
    const bool isRigid = !end_.isPresent() && options_.scale == 1 && options_.twist == 0;
    const auto makeSurface = [&](const Edge* edge, int segment) -> Surface* {
        if (isRigid) return makeRigidSurface(edge, path_[segment], path_.chord(segment), body);
        return edge->curve() || path_[segment].arc ? new UnspecifiedSurface(&body) : nullptr;
    };

    std::vector<Surface*> surfaces(startEdges.size());
    for (int i = 0; i < path_.segmentCount(); ++i) {
        const std::vector<Edge*> edges = profileEdges(path_[i].profile);
        for (int k = 0; k < std::ssize(edges); ++k) {
            if (!path_.isArcInterior(i))
                surfaces[k] = leaders[k] == k ? makeSurface(startEdges[k], i) : surfaces[leaders[k]];
            coverLateralFace(edges[k], surfaces[k]);
        }
    }
    replaceSurfacesThatMissTheirFaces(body);
    body.setAEFAndBEFFlags(false);
}

}  // namespace Trivolex

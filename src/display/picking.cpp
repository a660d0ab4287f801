// Picks work on the integer image that the last hidden-line display left on the entities.
#include "display/hidden_lines/occluders.h"
#include "geometry/valid_numbers.h"

#include <limits>

namespace Trivolex {
namespace {

/// The pick window in units of the image. Its numbers are whole, but may lie far beyond the range of an int.
struct Window {
    Window(const Point3d& point, double aperture, const HideIntegerTransform& transform) {
        throwUnless(transform.xScale != 0 && transform.yScale != 0 &&
                        allHaveValidNumbers(transform.xScale, transform.xOffset, transform.yScale, transform.yOffset),
                    ePickingNotPossible);
        throwUnless(point.isValid() && isValidReal(aperture), eBadInput);
        centre = {std::round((point.x - transform.xOffset) / transform.xScale),
                  std::round((point.y - transform.yOffset) / transform.yScale)};
        reach = {std::round(aperture / transform.xScale), std::round(aperture / transform.yScale)};
    }

    bool overlaps(const IntInterval3d& box) const {
        return box.lo.x <= centre.x + reach.x && box.hi.x >= centre.x - reach.x && box.lo.y <= centre.y + reach.y &&
               box.hi.y >= centre.y - reach.y;
    }

    Point2d centre;
    Vector2d reach;
};

/// The nearest entity of a chain; of equally near ones, the first. `depthOf(entity, window, depthToBeat)` gives the
/// depth at which the window hits an entity, if it does.
template <class Picked>
Picked* pickNearest(const Body& first, const Point3d& point, double aperture, const HideIntegerTransform& transform,
                    Body** owner, auto entitiesOf, auto depthOf) {
    if (owner) *owner = nullptr;
    const Window window(point, aperture, transform);
    throwUnlessChainEnds(first);
    Picked* nearest = nullptr;
    int nearestDepth = std::numeric_limits<int>::min();
    for (Body* body : chainFrom(first))
        for (Picked* entity : entitiesOf(*body)) {
            const std::optional<int> depth = depthOf(entity, window, nearestDepth);
            if (!depth || *depth <= nearestDepth) continue;
            nearest = entity;
            nearestDepth = *depth;
            if (owner) *owner = body;
        }
    return nearest;
}

std::optional<int> depthOfVertex(const Vertex* vertex, const Window& window, int /*depthToBeat*/) {
    if (!window.overlaps(vertex->intPoint)) return {};
    return vertex->intPoint.z;
}

/// Where a line meets the window's horizontal (axis 0) or vertical (axis 1) centre line.
struct CrosshairHit {
    CrosshairHit(const ImageLine& line, const Window& window, int axis) {
        const int across = 1 - axis;
        if (line.vector()[across] == 0) return;
        t = line.parameterAt(across, window.centre[across]);
        const double distance = std::abs(line.at(t)[axis] - window.centre[axis]);
        if (distance <= window.reach[axis]) closeness = distance == 0 ? 1 : 1 - distance / window.reach[axis];
    }

    double t = 0;
    std::optional<double> closeness;  ///< from 0 at the window's border to 1 at its centre
};

/// Of the half-edges of a slanted edge, the one that runs upward is picked.
std::optional<int> depthOfEdge(const Edge* edge, const Window& window, int /*depthToBeat*/) {
    const ImageLine line(edge);
    if (edge->isFlagOff(kEdgeDisplayed) || line.start.y > line.end.y || !window.overlaps(line.box())) return {};
    if (line.isPoint()) return line.box().hi.z;

    const CrosshairHit horizontal(line, window, 0), vertical(line, window, 1);
    const CrosshairHit& hit = horizontal.closeness >= vertical.closeness ? horizontal : vertical;
    if (!hit.closeness) return {};
    return line.roundedAt(std::clamp(hit.t, 0.0, 1.0)).z;
}

/// A face must be nearer by more than the margin to replace one that was found before it.
std::optional<int> depthOfFace(const Face* face, const Window& window, int depthToBeat) {
    const bool isInImage = std::abs(window.centre.x) <= kImageHalfRange && std::abs(window.centre.y) <= kImageHalfRange;
    if (!isInImage || !facesViewer(face) || !window.overlaps(face->projInterval())) return {};

    const IntPoint3d point(static_cast<int>(window.centre.x), static_cast<int>(window.centre.y), depthToBeat);
    int depth = 0;
    if (intPointInProjectedFace(point, face, &depth) <= 0) return {};
    return depth;
}

}  // namespace

Vertex* Body::pickVertex(const Point3d& point, double aperture, const HideIntegerTransform& imageTransform,
                         Body** owner) const {
    return pickNearest<Vertex>(*this, point, aperture, imageTransform, owner, verticesOf, depthOfVertex);
}

Edge* Body::pickEdge(const Point3d& point, double aperture, const HideIntegerTransform& imageTransform,
                     Body** owner) const {
    return pickNearest<Edge>(*this, point, aperture, imageTransform, owner, edgesOf, depthOfEdge);
}

Face* Body::pickFace(const Point3d& point, double aperture, const HideIntegerTransform& imageTransform,
                     Body** owner) const {
    return pickNearest<Face>(*this, point, aperture, imageTransform, owner, facesOf, depthOfFace);
}

Body* Body::pickBody(const Point3d& point, double aperture, const HideIntegerTransform& imageTransform) const {
    Body* owner = nullptr;
    pickFace(point, aperture, imageTransform, &owner);
    return owner;
}

}  // namespace Trivolex

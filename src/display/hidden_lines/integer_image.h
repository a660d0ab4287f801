// The integer image, in which visibility is decided and picks are made. Each axis of the projected scene is stretched
// over the whole range, and depth grows toward the viewer. Sums and differences of coordinates fit in 32 bits;
// products are taken in doubles.
#pragma once

#include <trivolex/display.h>

#include "geometry/box_tree.h"
#include "model/traversal.h"

#include <optional>

namespace Trivolex {

inline constexpr int kImageHalfRange = 536870907;
/// Things whose depths differ by no more than this touch, and neither hides the other.
inline constexpr double kDepthMargin = 1000;

/// Halves go away from zero.
inline int roundToInt(double value) { return static_cast<int>(value + std::copysign(0.5, value)); }

/// A straight line between two points of the image.
struct ImageLine {
    ImageLine(const IntPoint3d& from, const IntPoint3d& to) : start(from), end(to) {}
    explicit ImageLine(const Edge* edge) : ImageLine(edge->vertex()->intPoint, endOf(edge)->intPoint) {}

    Vector3d vector() const { return end - start; }
    Vector2d flatVector() const { return vector().toVector2d(0, 1); }
    IntInterval3d box() const { return {start, end}; }
    /// Whether the line is seen end-on.
    bool isPoint() const { return start.x == end.x && start.y == end.y; }

    Point3d at(double t) const { return Point3d(start) + vector() * t; }
    IntPoint3d roundedAt(double t) const {
        const Point3d p = at(t);
        return {roundToInt(p.x), roundToInt(p.y), roundToInt(p.z)};
    }
    /// Where the line reaches this coordinate, on an axis on which it has extent.
    double parameterAt(int axis, double coordinate) const { return (coordinate - start[axis]) / vector()[axis]; }

    IntPoint3d start, end;
};

/// The body and those that follow it.
inline auto chainFrom(const Body& first) { return listFrom(const_cast<Body*>(&first)); }

/// Refuses a chain that comes back to a body it has passed, which no walk along it would leave. Two walks, one twice
/// as fast as the other, meet if and only if it does. @throws eBadInput
inline void throwUnlessChainEnds(const Body& first) {
    for (const Body *slow = &first, *fast = &first; fast && fast->next();) {
        slow = slow->next();
        fast = fast->next()->next();
        throwUnless(slow != fast, eBadInput);
    }
}

inline bool facesViewer(const Face* face) { return face->isFlagOn(kFaceFacesViewer); }

/// Whether the face is on one side or another of the edge.
inline bool borders(const Face* face, const Edge* edge) {
    return firstOf(ringOf(edge), [&](const Edge* member) { return member->face() == face; });
}

inline IntInterval2d flattened(const IntInterval3d& box) { return {{box.lo.x, box.lo.y}, {box.hi.x, box.hi.y}, 0}; }
inline IntInterval3d imageBoxOf(const Edge* edge) { return ImageLine(edge).box(); }
inline IntInterval3d imageBoxOf(const Face* face) { return face->projInterval(); }

/// Finds edges or faces by their place in the image, whatever their depth, and names them by their positions.
using ImageTree = BoxTree<IntInterval2d>;

template <class Item>
ImageTree imageTreeOf(const std::vector<Item*>& items) {
    return {items, [](const Item* item) { return flattened(imageBoxOf(item)); }};
}

/// Gives each vertex of the chain its image, as yet undrawn, and returns the way back; nothing if there are no
/// vertices.
/// @throws eViewPointLiesInsideScene, eBadBodyGeometry, before anything changes.
std::optional<HideIntegerTransform> projectVertices(const Body& first, const Transf3d& view);

/// Sets kFaceFacesViewer and the projected box if the face's image runs counter-clockwise, and drops them if not.
void evaluateFacing(Face* face);

}  // namespace Trivolex

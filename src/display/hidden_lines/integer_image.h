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

inline bool facesViewer(const Face* face) { return face->isFlagOn(kFaceFacesViewer); }

/// Whether the face is on one side or another of the edge.
inline bool borders(const Face* face, const Edge* edge) {
    return firstOf(ringOf(edge), [&](const Edge* member) { return member->face() == face; });
}

/// A tree that names the items by their positions.
template <class Item>
auto boxTreeOf(const std::vector<Item>& items, auto boxOf) {
    using Box = decltype(boxOf(items.front()));
    std::vector<Box> boxes;
    boxes.reserve(items.size());
    for (const Item& item : items) boxes.push_back(boxOf(item));
    return BoxTree<Box>(boxes);
}

/// Gives each vertex of the chain its image, and returns the way back; nothing if there are no vertices.
/// @throws eViewPointLiesInsideScene, eBadBodyGeometry, before anything changes.
std::optional<HideIntegerTransform> projectVertices(const Body& first, const Transf3d& view);

/// Sets kFaceFacesViewer and the projected box if the face's image runs counter-clockwise, and drops them if not.
void evaluateFacing(Face* face);

}  // namespace Trivolex

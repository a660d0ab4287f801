// The prism between two walls. It is laid out in a frame with the corner at the origin and the first wall along +x.
#include <trivolex/factories.h>

#include "geometry/out_of_memory.h"
#include "geometry/valid_numbers.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

struct Wall {
    Point3d point;  // on its reference line, which runs from there to the corner
    double width;
    Plane& end;
    bool& trimmed;
};

/// The prism's corner at the end of a wall: on the reference line opposite the mitre if the wall reaches that far,
/// which trims it, and otherwise on its offset line opposite the corner.
Point3d endOfWall(Wall& wall, Vector2d along, Point2d offsetStart, Point2d mitre, const Transf3d& toWorld) {
    wall.trimmed = mitre % along >= 0;
    if (!wall.trimmed) return toWorld * Point3d(offsetStart);
    const Point3d foot = toWorld * Point3d(projectOnLine(mitre, Point2d::kNull, along));
    wall.end = Plane(foot, wall.end.normal);
    return foot;
}

/// Colours the two faces that the walls abut, except for an edge between them.
void colourContactFaces(const Body& body, const Plane& end1, const Plane& end2, Color color) {
    std::vector<Face*> contacts;
    for (Face* face : facesOf(body))
        if (contacts.size() < 2 && (face->plane().isEqual(-end1) || face->plane().isEqual(-end2)))
            contacts.push_back(face);
    for (Face* face : contacts) face->setColor(color, true, true);
    if (contacts.size() < 2) return;
    Edge* between = firstOf(loopOf(contacts[0]), [&](const Edge* edge) { return faceAcross(edge) == contacts[1]; });
    if (between) between->setColor(gDefaultColor, true);
}

Body fillCorner(const Point3d& corner, Wall first, Wall second, double height, Color color) {
    const Transf3d toLocal = Transf3d::align(corner, first.point - corner, Vector3d::kZDir, Point3d::kNull,
                                             Vector3d::kXDir, Vector3d::kZDir);
    const Vector2d along = (toLocal * (second.point - corner)).normalize().toVector2d(0, 1);
    if (along.isNull() || along.isParallel(Vector2d::kXDir)) return {};

    const Point2d offsetStart1(0, first.width), offsetStart2 = Point2d::kNull - along.perpend() * second.width;
    bool offsetLinesMeet = false;
    const Point2d mitre = intersect(offsetStart1, Vector2d::kXDir, offsetStart2, along, offsetLinesMeet);
    if (!offsetLinesMeet) return {};

    const Transf3d toWorld = toLocal.invert(true);
    const Point3d outline[] = {corner, endOfWall(first, Vector2d::kXDir, offsetStart1, mitre, toWorld),
                               toWorld * Point3d(mitre), endOfWall(second, along, offsetStart2, mitre, toWorld)};
    Body body = Body::extrusion(outline, nullptr, 4, Vector3d::kZDir, {0, 0, height});
    colourContactFaces(body, first.end, second.end, color);
    return body;
}

}  // namespace

Body createWallCornerBody(const Point2d& p1, const Point2d& corner, const Point2d& p3, bool swap, double width1,
                          double width2, double height, Color color, Plane& plane1, Plane& plane2, bool& trimmed1,
                          bool& trimmed2) try {
    const Point3d pivot = corner;
    Wall first{swap ? p3 : p1, width1, plane1, trimmed1}, second{swap ? p1 : p3, width2, plane2, trimmed2};
    plane1 = Plane(pivot, pivot - first.point);
    plane2 = Plane(pivot, pivot - second.point);
    trimmed1 = trimmed2 = false;
    throwUnless(width1 > gEpsAbs && width2 > gEpsAbs && allHaveValidNumbers(width1, width2), eWidthTooSmall);
    throwUnless(height > gEpsAbs && isValidReal(height), eHeightTooSmall);
    throwUnless(allHaveValidNumbers(p1, corner, p3), eSourceArgumentsAreColinearOrCoincident);

    Body body = fillCorner(pivot, first, second, height, color);
    if (swap) {
        std::swap(plane1, plane2);
        std::swap(trimmed1, trimmed2);
    }
    return body;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex

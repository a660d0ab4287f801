/*
 * Decides whether a point of the integer image lies behind a face. A box tree finds the faces that
 * may lie nearer to the viewer, and a Plumb takes their sides one by one, counts those that cross
 * above the point and works out the face's depth there. Faces with many sides get a side index of
 * their own, which is kept for later points.
 */
#include "display/hidden_lines/occluders.h"

namespace Trivolex {
namespace {

/// Locates a point in a face from the sides that cross the vertical line through it.
class Plumb {
public:
    explicit Plumb(const IntPoint3d& point) : point_(point) {}

    void add(const ImageLine& side) {
        const IntInterval3d box = side.box();
        if (boundary_ != kOffFace || !(box.project(0) & point_.x)) return;
        // A steep side is measured sideways, since its crossing with the vertical line may lie far
        // off even when the side passes close by.
        if (box.length(1) >= box.length(0) && (box.project(1) & point_.y)) {
            const Point3d level = side.isPoint() ? side.start : side.at(side.parameterAt(1, point_.y));
            if (std::abs(level.x - point_.x) <= kReachBeside) return touch(side, level.z);
        }
        if (box.length(0) > 0) addCrossing(side, box);
    }

    /// As intPointInProjectedFace.
    int result(int* depth) const {
        if (boundary_ == kOffFace && !isInside_) return 0;
        const int part = boundary_ != kOffFace ? boundary_ : kInsideFace;
        const double faceDepth = boundary_ != kOffFace ? boundaryDepth_ : depthInside();
        if (depth) *depth = roundToInt(faceDepth);
        const double lead = faceDepth - point_.z;
        // With the face at depth 5000, a point at 3000 gives the part, one at 4500 its negative,
        // and one at 7000 gives 0.
        return lead > kDepthMargin ? part : lead >= -kDepthMargin ? -part : 0;
    }

private:
    // How far from a side a point still counts as lying on it, so that none slips between faces that abut.
    static constexpr double kReachUnder = 1, kReachOver = 10, kReachBeside = 1;

    void addCrossing(const ImageLine& side, const IntInterval3d& box) {
        const Point3d crossing = side.at(side.parameterAt(0, point_.x));
        // Taken before sides below the point are left out, because depthInside needs the lowest
        // crossing too.
        if (crossing.y > top_.y) top_ = crossing;
        if (crossing.y < bottom_.y) bottom_ = crossing;
        if (box.hi.y < point_.y) return;

        const double height = point_.y - crossing.y;
        if (box.lo.x == point_.x || box.hi.x == point_.x) {
            // Of the sides that meet straight over the point, only those to the left count.
            if (height == 0) touch(side, crossing.z);
            if (height < 0 && box.hi.x == point_.x) isInside_ = !isInside_;
        } else if (box.lo.y > point_.y || height < -kReachUnder) {
            // For a point at y 100 and a side that reaches down to it or lower, a crossing at 102
            // toggles, one from 90 to 101 touches, and one at 89 does nothing.
            isInside_ = !isInside_;
        } else if (height <= kReachOver) {
            touch(side, crossing.z);
        }
    }

    void touch(const ImageLine& side, double depth) {
        const bool atVertex = ImageLine(side.start, point_).isPoint() || ImageLine(side.end, point_).isPoint();
        boundary_ = atVertex ? kOnFaceVertex : kOnFaceEdge;
        boundaryDepth_ = depth;
    }

    // Interpolates between the outermost crossings, which is exact for a flat face: from depth 100
    // at y 0 to 300 at y 10, a point at y 4 gets 180.
    double depthInside() const {
        return bottom_.z + (top_.z - bottom_.z) * (point_.y - bottom_.y) / (top_.y - bottom_.y);
    }

    IntPoint3d point_;
    Point3d top_{0, kMinReal, 0}, bottom_{0, kMaxReal, 0};
    bool isInside_ = false;
    FacePart boundary_ = kOffFace;
    double boundaryDepth_ = 0;
};

bool hasManySides(const Face* face) {
    constexpr int kWorthAnIndex = 64;
    int count = 0;
    return firstOf(loopOf(face), [&](const Edge*) { return ++count == kWorthAnIndex; });
}

IntInterval2d flatBoxOf(const Edge* edge) {
    const ImageLine line(edge);
    return {line.start.toIntPoint2d(), line.end.toIntPoint2d()};
}

}  // namespace

int intPointInProjectedFace(const IntPoint3d& point, const Face* face, int* depth) {
    Plumb plumb(point);
    for (const Edge* edge : loopOf(face)) plumb.add(ImageLine(edge));
    return plumb.result(depth);
}

Occluders::SideIndex::SideIndex(const Face* face) : sides(snapshot(loopOf(face))), tree(boxTreeOf(sides, flatBoxOf)) {}

// The tree names faces by position, so faces_ must be filled first and keep its order.
Occluders::Occluders(std::vector<const Face*> faces)
    : faces_(std::move(faces)), tree_(boxTreeOf(faces_, [](const Face* face) { return face->projInterval(); })) {}

bool Occluders::hide(const IntPoint3d& point, const Edge* edge) {
    // The upper bound is one past the range, so that the box is not inverted for a point at the
    // greatest depth.
    const IntInterval3d towardViewer({point.x, point.y, point.z + 1}, {point.x, point.y, kImageHalfRange + 1});
    return tree_.anyOverlapping(
        towardViewer, [&](int index) { return !borders(faces_[index], edge) && isHiddenBy(faces_[index], point); });
}

bool Occluders::isHiddenBy(const Face* face, const IntPoint3d& point) {
    if (!hasManySides(face)) return intPointInProjectedFace(point, face) > 0;

    // Built on the first query for this face and reused afterwards.
    const SideIndex& index = largeFaces_.try_emplace(face, face).first->second;
    // Spans the full height, as crossings below the point also count for depth. Plumb would ignore
    // the sides that this line misses.
    const IntInterval2d vertical({point.x, -kImageHalfRange}, {point.x, kImageHalfRange});
    Plumb plumb(point);
    index.tree.forEachOverlapping(vertical, [&](int side) { plumb.add(ImageLine(index.sides[side])); });
    return plumb.result(nullptr) > 0;
}

}  // namespace Trivolex

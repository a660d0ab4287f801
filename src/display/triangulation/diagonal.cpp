// A ray from a reflex corner into the ring meets a side. Of the nodes in front of that side, the one whose direction is
// closest to the ray's cannot be hidden: whatever hid it would have an end that is closer still.
#include "display/triangulation/ring.h"

namespace Trivolex {
namespace {

/// Whether the point lies strictly inside the angle that the ring has at the node.
bool wedgeHolds(const Edge2d* node, Point2d point) {
    const bool leftOfArriving = cross(node->prev->direction, point - node->point) > 0;
    const bool leftOfLeaving = node->distanceOf(point) > 0;
    if (cross(node->prev->direction, node->direction) < 0) return leftOfArriving || leftOfLeaving;
    return leftOfArriving && leftOfLeaving;
}

class DiagonalSearch {
public:
    DiagonalSearch(Ring& ring, const Edge2d* reflex) : ring_(ring), reflex_(reflex), tolerance_(ring.tolerance()) {
        const Vector2d arriving = reflex->prev->direction;
        const Vector2d inward = ring.isSpike(reflex) ? arriving : arriving - reflex->direction;
        axis_ = std::abs(inward.x) < std::abs(inward.y) ? 1 : 0;
        sign_ = inward[axis_] > 0 ? 1 : -1;
    }

    Edge2d* run() {
        if (!castRay()) return nullptr;
        consider(hit_);
        consider(hit_->next);
        if (!best_) return nullptr;
        ring_.forEachReached(
            reflex_->next, [&](const Interval2d& box) { return mayHoldRival(box); },
            [&](Edge2d* node) { consider(node); });
        return occurrenceFacingUs();
    }

private:
    /// In the ray's frame x runs forward from the reflex corner and y across.
    Point2d inFrame(Point2d point) const {
        const Vector2d offset = point - reflex_->point;
        return {sign_ * offset[axis_], offset[1 - axis_]};
    }
    Interval2d inFrame(const Interval2d& box) const { return {inFrame(box.lo), inFrame(box.hi)}; }

    /// Looks ever farther, so that the many sides which a long ray would cross are not visited.
    bool castRay() {
        const double diameter = ring_.diameter();
        const double shorterSide =
            std::min(reflex_->point.dist(reflex_->next->point), reflex_->point.dist(reflex_->prev->point));
        constexpr double kGrowth = 8;
        for (double reach = std::max(shorterSide, tolerance_); !hit_ && !isBlocked_ && reach < diameter;) {
            hitDistance_ = reach *= kGrowth;
            ring_.forEachReached(
                reflex_->next, [&](const Interval2d& box) { return rayReaches(inFrame(box)); },
                [&](Edge2d* side) { testSide(side); });
        }
        return hit_ && !isBlocked_ && hit_->distanceOf(reflex_->point) > -tolerance_;
    }

    bool rayReaches(const Interval2d& box) const {
        return box.lo.y <= 0 && box.hi.y >= 0 && box.hi.x >= 0 && box.lo.x <= hitDistance_;
    }

    void testSide(Edge2d* side) {
        const Point2d from = inFrame(side->point), to = inFrame(side->next->point);
        Interval2d box(from, to);
        box.enlarge(tolerance_);
        if (!rayReaches(box) || ring_.coincide(side, reflex_) || ring_.coincide(side->next, reflex_)) return;

        const double rise = to.y - from.y;
        const double along = std::abs(rise) > tolerance_ ? std::clamp(-from.y / rise, 0.0, 1.0) : 0;
        const double distance = from.x + along * (to.x - from.x);
        if (std::abs(distance) <= tolerance_) {
            isBlocked_ = true;
            return;
        }
        // Both sides of a bridge are met at once. The one that faces us counts.
        const bool isTie = hit_ && std::abs(distance - hitDistance_) <= tolerance_;
        if (isTie ? isLeftOf(side, reflex_) : 0 < distance && distance < hitDistance_) {
            hit_ = side;
            hitDistance_ = distance;
        }
    }

    bool isLeftOf(const Edge2d* side, const Edge2d* node) const { return side->distanceOf(node->point) > tolerance_; }

    /// Positive when the bearing is farther from the ray than that of the best node.
    double lagOf(Vector2d bearing) const { return cross(bestBearing_, bearing); }

    bool mayHoldRival(const Interval2d& box) const {
        const Vector2d along = hit_->direction;
        const Point2d leftmost((along.y < 0 ? box.hi : box.lo).x, (along.x < 0 ? box.lo : box.hi).y);
        if (hit_->distanceOf(leftmost) < 0) return false;

        const Interval2d seen = inFrame(box);
        const double nearest = std::max({0.0, seen.lo.y, -seen.hi.y}), farthest = std::max(-seen.lo.y, seen.hi.y);
        const double slack = tolerance_ + gEpsNor * (std::max(-seen.lo.x, seen.hi.x) + farthest);
        if (bestBearing_.x <= 0) return lagOf({seen.hi.x, farthest}) <= slack;
        return seen.hi.x >= 0 && lagOf({seen.hi.x, nearest}) <= slack;
    }

    void consider(Edge2d* node) {
        const Point2d seen = inFrame(node->point);
        const double lateral = std::abs(seen.y) > tolerance_ ? std::abs(seen.y) : 0;
        if (lateral == 0 && seen.x <= 0) return;
        const Vector2d bearing = Vector2d(seen.x, lateral) / (std::abs(seen.x) + lateral);
        if (!beatsBest(node, lagOf(bearing)) || !isVisible(node)) return;
        best_ = node;
        bestBearing_ = bearing;
    }

    /// Of two nodes in one direction the nearer wins, for a diagonal to the farther would graze it.
    bool beatsBest(const Edge2d* node, double lag) const {
        if (!best_) return true;
        const Vector2d toNode = node->point - reflex_->point, toBest = best_->point - reflex_->point;
        const double longerSqrd = std::max(toNode.lengthSqrd(), toBest.lengthSqrd());
        const bool isInLine = toNode % toBest > 0 && sqr(cross(toNode, toBest)) <= sqr(tolerance_) * longerSqrd;
        return isInLine || std::abs(lag) <= gEpsNor ? toNode.lengthSqrd() < toBest.lengthSqrd() : lag < 0;
    }

    bool isVisible(const Edge2d* node) const {
        const auto isAt = [&](const Edge2d* other) { return ring_.coincide(node, other); };
        if (isAt(reflex_) || isAt(reflex_->next) || isAt(reflex_->prev)) return false;
        if (!isAt(hit_) && !isAt(hit_->next) && !isLeftOf(hit_, node)) return false;
        if (isLeftOf(reflex_->prev, node) || isLeftOf(reflex_, node)) return true;
        return ring_.isSpike(reflex_) && (node->point - reflex_->point) % reflex_->direction < 0;
    }

    /// The ring may pass through the best node's point several times, and only one of those corners opens our way.
    Edge2d* occurrenceFacingUs() {
        const auto facesUs = [&](const Edge2d* node) {
            return ring_.isSpike(node) || wedgeHolds(node, reflex_->point);
        };
        if (facesUs(best_)) return best_;
        Edge2d* found = nullptr;
        ring_.forEachReached(
            best_, [&](const Interval2d& box) { return !found && (box & best_->point); },
            [&](Edge2d* node) {
                if (!found && ring_.coincide(node, best_) && facesUs(node)) found = node;
            });
        return found;
    }

    Ring& ring_;
    const Edge2d* reflex_;
    double tolerance_;
    int axis_;     // the ray runs along this coordinate axis,
    double sign_;  // in this sense

    Edge2d* hit_ = nullptr;
    double hitDistance_ = 0;
    bool isBlocked_ = false;  // a side runs through the reflex corner

    Edge2d* best_ = nullptr;
    Vector2d bestBearing_{-1, 0};  // forward and sideways, scaled so that their magnitudes add up to 1
};

}  // namespace

Edge2d* findDiagonal(Ring& ring, const Edge2d* reflex) { return DiagonalSearch(ring, reflex).run(); }

}  // namespace Trivolex

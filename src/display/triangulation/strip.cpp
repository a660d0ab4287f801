/*
 * Grows a triangle strip by matching each side of an offered triangle against the strip's free
 * ends. Neighbours run along a shared side in opposite directions, so sides are compared reversed,
 * and by vertex because each face has its own half-edges. The parity of a place in the window
 * fixes the winding there. While the strip has one or two triangles, it can still be rearranged to
 * expose another side.
 */
#include "display/triangulation/strip.h"

#include <algorithm>

namespace Trivolex {
namespace {

Triangle startingAt(const Triangle& triangle, int corner) {
    return {triangle[corner], triangle[(corner + 1) % 3], triangle[(corner + 2) % 3]};
}

}  // namespace

bool Strip::add(const Triangle& triangle) {
    if (isEmpty()) {
        std::ranges::copy(triangle, &entries_[first_]);
        triangles_[first_] = triangle;
        last_ += 2;
        return true;
    }
    for (int corner : {2, 0, 1}) {
        const Triangle offered = startingAt(triangle, corner);
        // A single triangle a, b, c offers a-b in front and b-c at the back. Rotating it to b, c,
        // a brings the side c-a to the back, where the test below finds it.
        if (triangleCount() == 1 && opposes(offered, last_, first_))
            std::rotate(&entries_[first_], &entries_[first_ + 1], &entries_[last_ + 1]);
        if (triangleCount() == 2 && fitsFlank(offered)) turnPair();
        if (fitsFront(offered)) return pushFront(offered);
        if (fitsBack(offered)) return pushBack(offered);
    }
    return false;
}

Triangle Strip::triangle(int i) const {
    const Triangle& own = triangles_[first_ + i];
    // The entry may be a neighbouring face's half-edge, so the corner is found by its vertex.
    const auto start = std::ranges::find(own, entries_[first_ + i]->vertex(), &Edge::vertex);
    return startingAt(own, static_cast<int>(start - own.begin()));
}

/// Whether the offered side runs back along the strip's side between these two places.
bool Strip::opposes(const Triangle& triangle, int from, int to) const {
    return triangle[0]->vertex() == entries_[to]->vertex() && triangle[1]->vertex() == entries_[from]->vertex();
}

bool Strip::fitsFront(const Triangle& triangle) const {
    return startsEven() ? opposes(triangle, first_, first_ + 1) : opposes(triangle, first_ + 1, first_);
}

bool Strip::fitsBack(const Triangle& triangle) const {
    return last_ % 2 == 0 ? opposes(triangle, last_ - 1, last_) : opposes(triangle, last_, last_ - 1);
}

bool Strip::fitsFlank(const Triangle& triangle) const {
    if (startsEven()) return opposes(triangle, first_ + 1, last_) || opposes(triangle, first_ + 2, first_);
    return opposes(triangle, first_, first_ + 2) || opposes(triangle, last_, first_ + 1);
}

/// Makes the flanks of a strip of two triangles its ends. That reverses both, which a change of parity undoes.
void Strip::turnPair() {
    // Entries a, b, c, d at 98 to 101 become a, c, b, d at 97 to 100. Copies are needed because
    // the old and new places overlap.
    const std::array turned{entries_[first_], entries_[first_ + 2], entries_[first_ + 1], entries_[last_]};
    const std::array pair{triangles_[first_], triangles_[first_ + 1]};
    first_ = startsEven() ? kMiddle - 1 : kMiddle;
    last_ = first_ + 3;
    std::ranges::copy(turned, &entries_[first_]);
    std::ranges::copy(pair, &triangles_[first_]);
}

/// The first three entries always belong to the face of the first triangle.
bool Strip::pushFront(const Triangle& triangle) {
    if (first_ == 0) return false;
    // These places keep their vertices but take the new face's half-edges.
    entries_[first_] = triangle[startsEven() ? 1 : 0];
    entries_[first_ + 1] = triangle[startsEven() ? 0 : 1];
    entries_[--first_] = triangle[2];
    triangles_[first_] = triangle;
    return true;
}

bool Strip::pushBack(const Triangle& triangle) {
    if (last_ == kWindowSize - 1) return false;
    entries_[++last_] = triangle[2];
    triangles_[last_ - 2] = triangle;
    return true;
}

}  // namespace Trivolex

#pragma once

#include "display/triangulation/face_triangulator.h"

#include <span>

namespace Trivolex {

/// A triangle strip that grows at both ends, from the middle of a fixed window. The triangle whose entries start at an
/// even place k of the window is (k, k + 1, k + 2); at an odd place it is (k, k + 2, k + 1).
class Strip {
public:
    bool isEmpty() const { return first_ == last_; }
    void clear() { first_ = last_ = kMiddle; }
    /// False if the triangle shares no free end of the strip, or if the window is full there. An empty strip takes any.
    bool add(const Triangle& triangle);

    std::span<Edge* const> entries() const { return {&entries_[first_], &entries_[last_] + 1}; }
    bool startsEven() const { return first_ % 2 == 0; }
    int triangleCount() const { return last_ - first_ - 1; }
    /// The triangle that starts at entry i, with the half-edges of its own face.
    Triangle triangle(int i) const;

private:
    static constexpr int kWindowSize = 200, kMiddle = 98;

    // Each of these takes a triangle that is turned so as to offer its side from corner 0 to corner 1.
    bool fitsFlank(const Triangle& triangle) const;
    bool fitsFront(const Triangle& triangle) const;
    bool fitsBack(const Triangle& triangle) const;
    bool opposes(const Triangle& triangle, int from, int to) const;
    bool pushFront(const Triangle& triangle);
    bool pushBack(const Triangle& triangle);

    void turnPair();

    std::array<Edge*, kWindowSize> entries_{};
    std::array<Triangle, kWindowSize> triangles_{};  // each at the place of its first entry
    int first_ = kMiddle, last_ = kMiddle;
};

}  // namespace Trivolex

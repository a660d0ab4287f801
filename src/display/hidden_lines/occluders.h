// Whether a point of the image is covered by faces.
#pragma once

#include "display/hidden_lines/integer_image.h"

#include <unordered_map>

namespace Trivolex {

/// The part of a face's image on which a point falls.
enum FacePart : int { kOffFace = 0, kOnFaceVertex = 1, kOnFaceEdge = 2, kInsideFace = 3 };

/// The FacePart if the face hides the point, its negative if the face touches the point, and 0 if the point lies in
/// front or outside. Unless it lies outside, `depth` receives that of the face.
int intPointInProjectedFace(const IntPoint3d& point, const Face* face, int* depth = nullptr);

/// The faces that can hide something.
class Occluders {
public:
    explicit Occluders(std::vector<const Face*> faces);

    /// Whether a face other than the edge's own hides this point of it.
    bool hide(const IntPoint3d& point, const Edge* edge);

private:
    /// The sides of a face that has too many to be walked for every point.
    struct SideIndex {
        explicit SideIndex(const Face* face);

        std::vector<Edge*> sides;
        BoxTree<IntInterval2d> tree;
    };

    bool isHiddenBy(const Face* face, const IntPoint3d& point);

    std::vector<const Face*> faces_;
    BoxTree<IntInterval3d> tree_;
    std::unordered_map<const Face*, SideIndex> largeFaces_;
};

}  // namespace Trivolex

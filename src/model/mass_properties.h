// Integrals that other folders sum face by face, so as to fold them into a walk they make anyway.
#pragma once

#include <trivolex/topology.h>

namespace Trivolex {

/// Three times the signed volume of the cone from the origin to the face. Summed over a body's faces and divided by
/// three, in the order of its list, it gives Body::volume exactly. Refreshes the cached plane.
inline double tripleConeVolume(const Face* face) {
    const double area = face->area();
    return -(area * face->plane().d);
}

}  // namespace Trivolex

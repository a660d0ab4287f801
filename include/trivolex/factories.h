// What the factories of Body take as input, and the checks on it.
#pragma once

#include <trivolex/factories/morphing_map.h>
#include <trivolex/factories/polygon.h>

namespace Trivolex {

// The caps of every cone and cylinder carry these until another operation reuses the bits.
inline constexpr Flags kFaceConeBaseCap = bit(31);
inline constexpr Flags kFaceConeTopCap = bit(30);

/// A profile is a body of one planar face.
/// @throws eBodyProfileMustContainExactlyOneFace, eFaceHasNoEdges, eFaceMustHaveAtLeastThreeEdges,
///         eNonPlanarProfileFace
TRIVOLEX_API void checkProfile(const Body& profile);

/// The face must lie strictly to one side of an axis in its plane.
/// @throws eFacePointerIsNull, eBadAxis, eFaceHasNoEdges, eAxisOfRevolutionIntersectsPolygon
TRIVOLEX_API void checkFaceAgainstAxis(Face* face, const Line3d& axis);

/// The prism on the plane z = 0 that fills the corner between two walls, or an empty body if they are collinear. The
/// walls lie to the right of the way from p1 to p3; `swap` reverses that way, and width1 belongs to the wall at its
/// start. Each plane is where the wall through p1 or p3 ends, `trimmed` if short of the corner; the prism's faces in
/// them get the colour. @throws eWidthTooSmall, eHeightTooSmall, eSourceArgumentsAreColinearOrCoincident
TRIVOLEX_API Body createWallCornerBody(const Point2d& p1, const Point2d& corner, const Point2d& p3, bool swap,
                                       double width1, double width2, double height, Color color, Plane& plane1,
                                       Plane& plane2, bool& trimmed1, bool& trimmed2);

}  // namespace Trivolex

// The arguments, results and switches of Booleans, queries and the validity check.
#pragma once

#include <trivolex/topology.h>

namespace Trivolex {

// ---- Booleans

enum BoolOperType : std::int32_t { kUnion = 0, kSubtraction = 1, kIntersection = 2 };

enum BodyInterferenceType : std::int32_t { kBodiesApart = 0, kBodiesTouch = 1, kBodiesOverlap = 2 };

/// Whether the operators of Body restore their operands after a failure, for which they copy them first. Initially off.
TRIVOLEX_API void setKeepInputBodiesWhenBooleanOperationsFail(bool keep);
TRIVOLEX_API bool keepInputBodiesWhenBooleanOperationsFail();
/// Whether the tolerance for a vertex on another face's plane shrinks with the sine of the angle between the two faces,
/// down to a hundredth of gEpsAbs. Initially on. Returns the previous setting.
TRIVOLEX_API bool setAdjustEpsAbsInFlatIntersections(bool adjust);

/// Whether two faces meet anywhere but at the edges and vertices that they share. Overlaps within one plane show only
/// through the neighbouring faces. @throws eBadPlane, or an unnamed code if a face is inconsistent or too large.
TRIVOLEX_API bool isBodySelfIntersecting(const Body* body);

// ---- Queries

enum PointInBodyLocation : std::int32_t {
    kPointOutside = 0,
    kPointOnVertex = 1,
    kPointOnEdge = 2,
    kPointOnFace = 3,
    kPointInside = 4,
};

enum RayBodyIntersection : std::int32_t {
    kRayMisses = 0,
    kRayStartsOnVertex = 1,
    kRayStartsOnEdge = 2,
    kRayStartsOnFace = 3,
    kRayHitsVertex = 4,
    kRayHitsEdge = 5,
    kRayHitsFace = 6,
};

// ---- Validity

/// Sets the level at which Body::isValid checks by default, initially 1, and returns the previous one.
TRIVOLEX_API int setValidityCheckingLevel(int level);
TRIVOLEX_API int getValidityCheckingLevel();

}  // namespace Trivolex

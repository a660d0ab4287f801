// The arguments, results and switches of Booleans, queries and the validity check.
#pragma once

#include <trivolex/topology.h>

namespace Trivolex {

// ---- Booleans

enum BoolOperType : std::int32_t { kUnion = 0, kSubtraction = 1, kIntersection = 2 };

enum BodyInterferenceType : std::int32_t { kBodiesApart = 0, kBodiesTouch = 1, kBodiesOverlap = 2 };

TRIVOLEX_API bool keepInputBodiesWhenBooleanOperationsFail();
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

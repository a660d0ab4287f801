// What the factories of Body take as input, and the checks on it.
#pragma once

#include <trivolex/topology.h>

namespace Trivolex {

// The caps of every cone and cylinder carry these until another operation reuses the bits.
inline constexpr Flags kFaceConeBaseCap = bit(31);
inline constexpr Flags kFaceConeTopCap = bit(30);

}  // namespace Trivolex

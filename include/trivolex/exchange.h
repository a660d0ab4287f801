// Reading and writing files.
#pragma once

#include <trivolex/callbacks.h>
#include <trivolex/topology.h>

namespace Trivolex {}  // namespace Trivolex

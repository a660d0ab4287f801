// The library as a module of the CAD host. A program that just links the library needs none of this.
#pragma once

#include <trivolex/export.h>

/// Receives the host's messages and answers 0 to each. Message 1 registers the module's service with the host.
extern "C" TRIVOLEX_API int hmrxEntryPoint(int message, void* applicationId);

// Hosts catch ErrorCode, and nothing else. A public operation that runs out of memory throws this code in place of
// std::bad_alloc, in a function-try-block, once the owners of what it had made have released it on the way out:
//     Body Body::sphere(...) try { ... } catch (const std::bad_alloc&) { throwOutOfMemory(); }
// The Boolean operations, face moving and the validity check have their own ways with every failure.
#pragma once

#include <trivolex/error_code.h>

#include <new>

namespace Trivolex {

[[noreturn]] inline void throwOutOfMemory() { throw eFail; }

}  // namespace Trivolex

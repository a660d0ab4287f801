// A fingerprint of every result that the seeded campaigns make, for changes that must keep results.
#pragma once

#include <trivolex/trivolex.h>

namespace Trivolex {

/// With the environment variable TRIVOLEX_RESULT_HASH set, each body noted here is saved in the native format and the
/// bytes are folded into one hash for the running test, which forEachSeed prints at its end with the test's name. Run
/// the campaigns by hand before and after a change and compare the lines; without the variable this does nothing.
void noteResult(const Body& body);
/// A thrown code, or any other outcome that a case reports, as a number.
void noteOutcome(int outcome);

/// The line to print at the end of a test, or nothing when results are not being hashed. Starts the next hash afresh.
std::string takeResultHash();

}  // namespace Trivolex

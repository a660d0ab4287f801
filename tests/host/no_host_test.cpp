/*
 * Calls the entry point with no host behind it and expects 0.
 */
#include "support/checks.h"

TEST(Module, NeedsNoHost) { EXPECT_EQ(hmrxEntryPoint(1, nullptr), 0); }

/*
 * Runs a case over a range of seeds and, if results are being hashed, prints one hash for the
 * whole run.
 */
#include "support/random.h"

#include <cstdlib>
#include <iostream>

#include "support/checks.h"
#include "support/result_hash.h"

namespace Trivolex {
namespace {

int setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::stoi(value) : fallback;
}

}  // namespace

void forEachSeed(int cases, const std::function<void(Random&)>& runCase) {
    // A first seed of 7 with 3 cases runs seeds 7, 8 and 9.
    const int first = setting("TRIVOLEX_FIRST_SEED", 1), end = first + setting("TRIVOLEX_CASES", cases);
    for (int seed = first; seed < end; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Both generators start afresh for each case, so a seed run alone repeats what it did in a
        // campaign.
        Random random(seed);
        std::srand(seed);  // the library's own rays
        EXPECT_THROWS_CODE(eOk, runCase(random));
    }
    if (const std::string hash = takeResultHash(); !hash.empty()) {
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        std::cout << "result hash of " << test.test_suite_name() << '.' << test.name() << ": " << hash << '\n';
    }
}

}  // namespace Trivolex

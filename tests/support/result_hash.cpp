/*
 * Folds saved bodies and outcome numbers into one running hash, held in a channel that all callers
 * share until takeResultHash reads and resets it.
 */
#include "support/result_hash.h"

#include <cstdio>
#include <cstdlib>

namespace Trivolex {
namespace {

/// FNV-1a over every byte that a save writes.
class HashChannel : public SaveRestoreCallback {
public:
    void saveBytes(const void* buffer, int size) override {
        // The product wraps at 64 bits, and the order of the bytes matters.
        for (const auto* byte = static_cast<const unsigned char*>(buffer); size-- > 0; ++byte)
            hash = (hash ^ *byte) * 0x100000001b3;
    }
    void restoreBytes(void*, int) override { throw eRestoreError; }

    std::uint64_t hash = 0xcbf29ce484222325;
    long results = 0;
};

HashChannel channel;

bool hashing() {
    // Read once, on the first call, so later changes to the variable have no effect.
    static const bool on = std::getenv("TRIVOLEX_RESULT_HASH") != nullptr;
    return on;
}

}  // namespace

void noteResult(const Body& body) {
    if (!hashing()) return;
    body.save(&channel);
    ++channel.results;
}

void noteOutcome(int outcome) {
    if (hashing()) channel.saveBytes(&outcome, sizeof outcome);
}

std::string takeResultHash() {
    if (!hashing()) return {};
    char line[64];
    // At most 16 + 6 + 20 + 8 characters and the final null, so 64 is enough.
    std::snprintf(line, sizeof line, "%016llx over %ld results", static_cast<unsigned long long>(channel.hash),
                  channel.results);
    channel = HashChannel();
    return line;
}

}  // namespace Trivolex

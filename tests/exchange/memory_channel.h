// The native format in a string.
#pragma once

#include <trivolex/trivolex.h>

#include <string>

namespace Trivolex {

class MemoryChannel : public SaveRestoreCallback {
public:
    explicit MemoryChannel(std::string contents = {}) : bytes(std::move(contents)) {}

    void saveBytes(const void* buffer, int size) override { bytes.append(static_cast<const char*>(buffer), size); }
    void restoreBytes(void* buffer, int size) override {
        // A request past the end copies nothing and leaves the position alone, so a truncated
        // string gives this code and no partial data.
        throwUnless(position_ + size <= bytes.size(), eRestoreError);
        position_ += bytes.copy(static_cast<char*>(buffer), size, position_);
    }

    std::string bytes;

private:
    // Only restoring moves this. Saving appends to the end, so one channel can save first and then
    // restore from the start.
    std::size_t position_ = 0;
};

inline std::string bytesOf(const auto& saveable) {
    MemoryChannel channel;
    saveable.save(&channel);
    return channel.bytes;
}

inline Body restoredFrom(std::string bytes) {
    MemoryChannel channel(std::move(bytes));
    return Body::restore(&channel);
}

}  // namespace Trivolex

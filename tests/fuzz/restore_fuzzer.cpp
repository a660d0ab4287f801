#include "exchange/memory_channel.h"

using namespace Trivolex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::srand(1);  // the queries draw their rays from it, and a finding must repeat
    try {
        restoredFrom(std::string(data, data + size)).isValid(2);
    } catch (ErrorCode) {
    }
    return 0;
}

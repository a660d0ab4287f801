// Writes the inputs from which the fuzzers start into the folder that is given.
#include "exchange/dxf_polygon.h"
#include "exchange/memory_channel.h"
#include "exchange/solids.h"

#include <filesystem>
#include <fstream>

using namespace Trivolex;

namespace {

// Binary mode keeps line ends from being translated. Turning on the exceptions after opening also
// reports a failed opening, and the flush makes a failed write throw here.
void write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.exceptions(std::ios::failbit | std::ios::badbit);
    file << bytes << std::flush;
}

// Seven 32-bit numbers follow the eight letters, 36 bytes in the byte order of the machine, with
// nothing behind them to bear the counts out.
std::string headerWithLargestCounts() {
    const std::int32_t versionCountsAndFlags[] = {1000, 9'999'999, 9'999'999, 3'333'333, 3'333'333, 9'999'999, 0};
    return "Trivolex" + std::string(reinterpret_cast<const char*>(versionCountsAndFlags), sizeof versionCountsAndFlags);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return EXIT_FAILURE;
    const std::filesystem::path corpus = argv[1];

    // The name of a solid becomes its file name, so two of one name would overwrite each other.
    for (const auto& solid : kSolids) write(corpus / "restore" / solid.name, bytesOf(solid.make()));
    write(corpus / "restore" / "largest counts", headerWithLargestCounts());

    write(corpus / "dxf" / "square", dxfPolyline("70 1", kSquareVertices));
    write(corpus / "dxf" / "tilted slot", dxfPolyline("70 1 30 2.5 210 1 220 2 230 2", kSlotVertices));
    write(corpus / "dxf" / "circle", dxfPolyline("70 1 230 -1", "0 VERTEX 10 -1 42 1 0 VERTEX 10 1 42 1 70 8"));
    return EXIT_SUCCESS;
}

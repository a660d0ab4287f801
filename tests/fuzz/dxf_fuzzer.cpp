/*
 * Feeds each fuzz input as an in-memory file to the DXF reader and extrudes the result, where
 * thrown error codes are acceptable.
 */
#include "exchange/dxf_polygon.h"
#include "geometry/platform.h"

using namespace Trivolex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(data, data + size);
    const File file(fmemopen(text.data(), text.size(), "r"));
    try {
        DxfPolygon polygon;
        polygon.read(file.get(), 8);
        polygon.extruded(1);
    } catch (ErrorCode) {
    }
    return 0;
}

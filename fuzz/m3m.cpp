// The model-file reader on arbitrary bytes. Every fault must be an
// IOFormatException; a file that loads has every vertex its subsets index
// read back, so the sanitizers see any address outside the data.

#include <cstdint>

#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "render3d/model/M3MFile.h"
#include "tests/support/ModelTouch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        const auto file = lumo::gl::m3m::loadModelFile(in);
        volatile float sink = velmarin::test::touchModel(*file);
        (void)sink;
    } catch (const lumo::io::IOFormatException&) {
    }
    return 0;
}

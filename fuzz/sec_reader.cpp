// Fuzzes the compiled scenario reader: each input is offered as a scenario file
// through an in-memory file, so the real open path runs without touching disk.

#include <cstdint>
#include <string>

#include "fuzz/InputFile.h"
#include "scenario/file/SecReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string path = velmarin::fuzz::inputAsFile(data, size);
    if (path.empty()) return 0;

    tov::SecReader reader;
    if (reader.open(path)) {
        // Touch what a game reads first.
        reader.getOptionInt("Version", 0);
        for (std::int32_t i = 0; i < reader.resourceCount(); ++i) reader.getResourceName(i);
    }
    return 0;
}

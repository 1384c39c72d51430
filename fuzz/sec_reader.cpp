// Fuzzes the compiled scenario reader: each input is offered as a scenario file
// through an in-memory file, so the real open path runs without touching disk.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "scenario/file/SecReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("sec-fuzz", 0);
    static const std::u16string path = [] {
        std::u16string p;
        for (char c : "/proc/self/fd/" + std::to_string(fd)) p.push_back(static_cast<char16_t>(c));
        return p;
    }();
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

    tov::SecReader reader;
    if (reader.open(path)) {
        // Touch what a game reads first.
        reader.getOptionInt("Version", 0);
        for (std::int32_t i = 0; i < reader.resourceCount(); ++i) reader.getResourceName(i);
    }
    return 0;
}

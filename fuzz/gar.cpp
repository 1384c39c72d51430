// The block archive reader on arbitrary bytes: the input becomes an archive
// file, which is opened, loaded whole and asked for every entry it names.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/archive/GarFile.h"
#include "platform/archive/GarIOException.h"
#include "platform/text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fuzz-gar-" + std::to_string(getpid()) + ".gar";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    try {
        gar::GarFile archive;
        archive.open(lumo::text::utf8ToUtf16(path));
        archive.loadAllCollections();
        const auto [root, rest] = archive.findCollection("/");
        for (const auto& [name, child] : root->children()) {
            try {
                lumo::io::GarEntryLocation location;
                archive.getEntryLocation("/" + name, location);
            } catch (const gar::IOException&) {
            }
        }
    } catch (const gar::IOException&) {
    }
    std::remove(path.c_str());
    return 0;
}

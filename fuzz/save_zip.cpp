// The save-data manager's zip reader. Whatever the archive, an accepted entry
// name is one plain file name that cannot lead out of the save folder, and
// every accepted entry reads to its end or fails, without a crash.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/InputFile.h"
#include "programs/tov5_userdataman/core/SaveZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string path = velmarin::fuzz::inputAsFile(data, size);
    if (path.empty()) return 0;
    userdata::SaveZipReader zip(path);
    std::vector<userdata::ZipEntry> entries;
    if (zip.readDirectory([](const std::u16string&) { return true; }, entries) != userdata::SaveZipReader::Result::Ok)
        return 0;
    for (const userdata::ZipEntry& entry : entries) {
        const std::u16string& name = entry.name;
        if (name.empty() || name == u"." || name == u".." || name.find_first_of(u"/\\") != std::u16string::npos ||
            name.find(u'\0') != std::u16string::npos)
            std::abort();
        if (!zip.openEntry(entry)) continue;
        static std::uint8_t buffer[65536];
        while (zip.readEntry(buffer, sizeof buffer) > 0) {
        }
        zip.closeEntry();
    }
    return 0;
}

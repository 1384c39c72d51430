// The settings text parser. A text it accepts must come back unchanged through
// the writer, so a file the store rewrites never loses or alters a value.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/util/RegFile.h"

namespace {

bool writable(const lumo::util::RegFile& file) {
    for (const lumo::util::RegKey& key : file.keys) {
        if (!lumo::util::isWritableRegName(key.path)) return false;
        for (const lumo::util::RegValue& v : key.values) {
            if (!lumo::util::isWritableRegName(v.name)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = lumo::util::parseRegFile(std::span<const std::uint8_t>(data, size));
    if (!file || !writable(*file)) return 0;
    const std::string text = lumo::util::formatRegFile(*file);
    const auto again = lumo::util::parseRegFile(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!again || lumo::util::formatRegFile(*again) != text) std::abort();
    return 0;
}

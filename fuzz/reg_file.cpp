// The settings text parser. A text it accepts must come back unchanged through
// the writer, so a file the store rewrites never loses or alters a value.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/util/RegFile.h"

using namespace lumo::util;

namespace {

bool writable(const RegFile& file) {
    for (const RegKey& key : file.keys) {
        if (!isWritableRegName(key.path)) return false;
        for (const RegValue& v : key.values) {
            if (!isWritableRegName(v.name)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = parseRegFile(std::span<const std::uint8_t>(data, size));
    if (!file || !writable(*file)) return 0;
    const std::string text = formatRegFile(*file);
    const auto again = parseRegFile(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!again || formatRegFile(*again) != text) std::abort();
    return 0;
}

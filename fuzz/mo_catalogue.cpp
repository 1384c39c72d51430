// Fuzzes the MO message-catalogue reader: loading, the hash and binary
// searches, and the header's charset.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/i18n/MessageCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto catalogue = lumo::i18n::MessageCatalogue::load(std::span(data, size));
    if (!catalogue) return 0;
    // The translations kept never outgrow the data they came from.
    std::size_t units = 0;
    for (std::uint32_t i = 0; i < catalogue->size(); ++i) units += catalogue->translation(i).size();
    if (units > size) __builtin_trap();
    // Ids taken from the input itself reach the probing with real hashes.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at < size; at += 7) {
        const auto index = catalogue->lookup(text.substr(at, 1 + at % 13));
        if (index && *index >= catalogue->size()) __builtin_trap();
    }
    catalogue->lookup("");
    return 0;
}

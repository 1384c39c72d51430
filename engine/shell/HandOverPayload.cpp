#include "engine/shell/HandOverPayload.h"

namespace tov {

std::vector<std::uint8_t> makeHandOverPayload(std::u16string_view first, std::u16string_view second) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((first.size() + 1 + second.size()) * 2);
    const auto put = [&bytes](char16_t unit) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    };
    for (char16_t unit : first) put(unit);
    put(u'\0');
    for (char16_t unit : second) put(unit);
    return bytes;
}

std::vector<std::u16string> splitHandOverPayload(const std::uint8_t* bytes, std::size_t count) {
    std::vector<std::u16string> parts(1);
    if (!bytes) return parts;
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == u'\0') {
            parts.emplace_back();
        } else {
            parts.back().push_back(unit);
        }
    }
    return parts;
}

}  // namespace tov

/*
 * Gathers the distinct resolutions, depths and rates of a display's modes, keeping each only if it
 * reaches its minimum, and formats list entries, with 0 shown as the automatic entry.
 */
#include "programs/tov5_settings/model/DisplayModeLists.h"

#include <algorithm>
#include <cstdint>

#include "platform/log/WideFormat.h"
#include "programs/tov5_settings/model/SettingsTexts.h"

namespace tov5settings {
namespace {

// "%d" shows the value as the signed number it was stored as.
std::u16string format(const char16_t* pattern, std::uint32_t a, std::uint32_t b = 0) {
    // Example: a stored 4294967295 passes through int32 and prints as "-1".
    const lumo::log::FormatArg args[] = {static_cast<std::int32_t>(a), static_cast<std::int32_t>(b)};
    return lumo::log::formatWide(pattern, args, 256);
}

}  // namespace

void collectDisplayModes(DisplayModeLists& lists, std::span<const lumo::core::DisplayMode> modes,
                         std::uint32_t minWidth, std::uint32_t minHeight, std::uint32_t minDepth,
                         std::uint32_t minRate) {
    for (const lumo::core::DisplayMode& mode : modes) {
        // Each of the three values is filtered on its own. A 640x480 mode below the minimum size
        // can still add its depth and rate, and a mode with too low a depth still adds its
        // resolution.
        if (mode.width >= minWidth && mode.height >= minHeight)
            appendOnce(lists.resolutions, Resolution{mode.width, mode.height});
        if (mode.bitsPerPixel >= minDepth) appendOnce(lists.depths, mode.bitsPerPixel);
        if (mode.refreshRate >= minRate) appendOnce(lists.rates, mode.refreshRate);
    }
}

std::u16string resolutionText(const Resolution& resolution) {
    // Only 0 x 0 is automatic, so 0 x 480 prints as "0 x 480".
    if (resolution.width == 0 && resolution.height == 0) return kAutomaticText;
    return format(u"%d x %d", resolution.width, resolution.height);
}

std::u16string depthText(std::uint32_t bits) { return bits == 0 ? kAutomaticText : format(u"%d ビット", bits); }

std::u16string rateText(std::uint32_t hertz) { return hertz == 0 ? kAutomaticText : format(u"%d ヘルツ", hertz); }

}  // namespace tov5settings

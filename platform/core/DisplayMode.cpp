/*
 * Each candidate mode gets a score for the game's size, and the highest scorer is kept; coverage
 * dominates the score, so aspect and colour depth matter only among modes of similar coverage.
 */
#include "platform/core/DisplayMode.h"

#include <algorithm>
#include <cmath>

namespace lumo::core {

double scoreDisplayMode(const DisplayMode& mode, const DisplayMode& desktop, std::uint32_t width,
                        std::uint32_t height) {
    if (mode.width < width || mode.height < height || mode.bitsPerPixel < 16) return 0.0;
    const double dw = desktop.width, dh = desktop.height, mw = mode.width, mh = mode.height;
    const double s = std::min(dw / mw, dh / mh);
    // s scales the mode to fill the desktop keeping its shape: a 640x480 game in a 640x480 mode on
    // 1920x1080 gives s = min(3, 2.25) = 2.25 and cover = 100000 * 307200 * 5.0625 / 2073600 =
    // 75000.
    const double cover = 100000.0 * (double(width) * double(height) * s * s) / (dw * dh);
    const double aspect = 10.0 * std::max(0.0, 1.0 - std::fabs(dw / dh - mw / mh));
    return cover + aspect + (mode.bitsPerPixel >= 24 ? 1.0 : 0.0);
}

std::optional<DisplayMode> chooseDisplayModeFrom(const DisplayMode& desktop, std::span<const DisplayMode> modes,
                                                 std::uint32_t width, std::uint32_t height) {
    if (desktop.width == 0 || desktop.height == 0) return std::nullopt;
    double best = 0.0;
    std::optional<DisplayMode> chosen;
    for (const DisplayMode& mode : modes) {
        // A mode of zero size would divide by zero; it cannot show anything.
        if (mode.width == 0 || mode.height == 0) continue;
        const double score = scoreDisplayMode(mode, desktop, width, height);
        // Strict > keeps the first of equal scores, and best starting at 0 rejects every mode
        // scored 0.
        if (score > best) {
            best = score;
            chosen = mode;
        }
    }
    return chosen;
}

}  // namespace lumo::core

/*
 * Builds the button archive in memory from solid-colour bitmaps and lists resources that match it.
 * kColors and kNames are both indexed by ButtonPicture, so their entries must follow the enum's
 * order.
 */
#include "tests/support/ButtonPictures.h"

#include <algorithm>
#include <span>

#include "tests/support/IarPictureFile.h"
#include "tests/support/IarWriter.h"

namespace velmarin::test {
namespace {

constexpr std::array<std::uint32_t, kButtonPictureCount> kColors{0x3060C0, 0x104080, 0x60A0F0,
                                                                 0x2050A0, 0x808080, 0xF0E0A0};
constexpr std::array<const char*, kButtonPictureCount> kNames{"btn-normal",   "btn-pressed",  "btn-rollover",
                                                              "btn-presroll", "btn-disabled", "btn-tooltip"};

// Each pixel takes three bytes, blue first, from the low, middle and high bytes of the 0xRRGGBB
// colour.
IarRecord solid(std::uint32_t color, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        pixels.push_back(static_cast<std::uint8_t>(color));        // blue
        pixels.push_back(static_cast<std::uint8_t>(color >> 8));   // green
        pixels.push_back(static_cast<std::uint8_t>(color >> 16));  // red
    }
    return makeIarBitmap(0x001C, width, height, 3, pixels);
}

}  // namespace

std::uint32_t buttonPictureColor(ButtonPicture picture) { return kColors[static_cast<std::size_t>(picture)]; }

std::vector<std::uint8_t> buttonPictureArchive(std::int32_t count) {
    IarWriter iar;
    // This loop adds at most the kButtonStateCount state pictures: a count of 3 gives normal,
    // pressed and rollover, and a count of zero or less adds none.
    for (std::int32_t i = 0; i < std::min(count, kButtonStateCount); ++i)
        iar.add(solid(kColors[static_cast<std::size_t>(i)], kButtonWidth, kButtonHeight));
    // The tool tip, with its own size and origin, is added only when count reaches
    // kButtonPictureCount.
    if (count > kButtonToolTip) {
        IarRecord tip = solid(kColors[kButtonToolTip], kToolTipWidth, kToolTipHeight);
        tip.offsetX = kToolTipOriginX;
        tip.offsetY = kToolTipOriginY;
        iar.add(tip);
    }
    return iar.build();
}

void writeButtonPictures(const std::string& folder, std::int32_t count) {
    writeIarFile(folder, "buttons.iar", buttonPictureArchive(count));
}

std::vector<ResourceDesc> buttonResources(std::int32_t count) {
    // first() requires a count from 0 to kButtonPictureCount.
    return iarPictureResources("buttons.iar", std::span(kNames).first(static_cast<std::size_t>(count)));
}

}  // namespace velmarin::test

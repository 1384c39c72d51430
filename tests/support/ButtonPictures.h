#pragma once
// The pictures of an on-screen button, drawn here and stored in one archive
// "buttons.iar": five 24 x 12 state pictures of one colour each (normal,
// pressed, rollover, pressed under the pointer, disabled) and a 20 x 8 tool
// tip drawn at (-3, -2). buttonResources names them in that order as
// scenario resources 0 to 5 ("btn-normal" ... "btn-tooltip"). A button whose
// tool tip is a picture of its own takes the first kButtonStateCount alone.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ScenarioBuilder.h"

namespace velmarin::test {

enum ButtonPicture : std::int32_t {
    kButtonNormal = 0,
    kButtonPressed,
    kButtonRollover,
    kButtonPressedRollover,
    kButtonDisabled,
    kButtonToolTip,
    kButtonPictureCount
};

inline constexpr std::int32_t kButtonStateCount = kButtonToolTip;

inline constexpr std::int32_t kButtonWidth = 24;
inline constexpr std::int32_t kButtonHeight = 12;
inline constexpr std::int32_t kToolTipWidth = 20;
inline constexpr std::int32_t kToolTipHeight = 8;
inline constexpr std::int32_t kToolTipOriginX = 3;  // the picture's origin within it
inline constexpr std::int32_t kToolTipOriginY = 2;

// The colour (0xRRGGBB) every pixel of a picture has.
std::uint32_t buttonPictureColor(ButtonPicture picture);
// The archive's bytes: the first count pictures, in ButtonPicture order.
std::vector<std::uint8_t> buttonPictureArchive(std::int32_t count = kButtonPictureCount);
// Writes buttons.iar of the first count pictures into the folder.
void writeButtonPictures(const std::string& folder, std::int32_t count = kButtonPictureCount);
// The resources of the first count pictures, in ButtonPicture order.
std::vector<ResourceDesc> buttonResources(std::int32_t count = kButtonPictureCount);

}  // namespace velmarin::test

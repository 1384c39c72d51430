#pragma once
// The pictures of the sample's title screen, drawn in code and stored in one
// archive "title.iar":
//   0  the 640 x 480 title picture (24-bit: a night sky over the sea, the
//      moon, and the name "VELMARIN" with "TRIAL" under it),
//   1  the "START" button (alpha: a rounded golden plate with the word),
//   2  the prompt "CLICK START" (alpha: light letters on nothing), which the
//      title blinks.
// titlePictureResources names them in that order as scenario resources.
// The places on the 640 x 480 screen where the title shows the button and
// the prompt are here too, for the players that click the button.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ScenarioBuilder.h"

namespace lumo::image {
class ImageBARGB;
}

namespace velmarin::test {

enum TitlePicture : std::int32_t {
    kTitleBackground = 0,
    kTitleStartButton = 1,
    kTitlePrompt = 2,
    kTitlePictureCount = 3
};

inline constexpr std::int32_t kTitleStartWidth = 200;
inline constexpr std::int32_t kTitleStartHeight = 56;
inline constexpr std::int32_t kTitleStartX = 220;
inline constexpr std::int32_t kTitleStartY = 300;
inline constexpr std::int32_t kTitlePromptWidth = 240;
inline constexpr std::int32_t kTitlePromptHeight = 24;
inline constexpr std::int32_t kTitlePromptX = 200;
inline constexpr std::int32_t kTitlePromptY = 384;

// The title's layers in the graph area: the picture, the button, the prompt.
inline constexpr std::int32_t kTitleLayerId = 0;
inline constexpr std::int32_t kTitleStartLayerId = 1;
inline constexpr std::int32_t kTitlePromptLayerId = 2;

// The middle of the button, where a player clicks it.
inline constexpr std::int32_t kTitleStartClickX = kTitleStartX + kTitleStartWidth / 2;
inline constexpr std::int32_t kTitleStartClickY = kTitleStartY + kTitleStartHeight / 2;

// The drawn pictures before storing (alpha straight, as the archive keeps it).
std::unique_ptr<lumo::image::ImageBARGB> drawTitleBackground();
std::unique_ptr<lumo::image::ImageBARGB> drawTitleStartButton();
std::unique_ptr<lumo::image::ImageBARGB> drawTitlePrompt();

// The archive's bytes.
std::vector<std::uint8_t> titlePictureArchive();
// Writes title.iar into the folder.
void writeTitlePictures(const std::string& folder);
// The three resources, in TitlePicture order ("title-bg", "title-start", "title-prompt").
std::vector<ResourceDesc> titlePictureResources();

}  // namespace velmarin::test

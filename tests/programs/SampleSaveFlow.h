#pragma once
// The sample played once per test program as a player saves and sets it up:
// the first page clicked away; on the second, the right button, "セーブ",
// slot 1 and Enter; the window closed; the right button, "その他", "設定",
// the message-speed slider moved and OK; the right button, "終了" and Enter.
// What the later runs start over is left in its home folder.

#include <cstdint>
#include <memory>
#include <string>

#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/support/TempDir.h"

namespace lumo::image {
class ImageBRGB;
}
namespace tov {
class ContextSummary;
}

namespace velmarin::test::sample {

// The numbered slot the flow saves into, at that position on the first page.
constexpr std::int32_t kSavedSlot = 1;

struct SavedFlow {
    TempDir home{"velmarin-save-flow"};
    SampleRun run;
    // The page the player saved on: the text area's text and the decoder's position.
    std::u16string savedText;
    std::int32_t savedPosition = -1;
    // The screen the player saw before opening the menu, scaled to the
    // thumbnail's size by the engine's stretching copy.
    std::shared_ptr<lumo::image::ImageBRGB> scaledScreen;
    // The summary of the slot's file read back while the save window was open.
    std::shared_ptr<tov::ContextSummary> slotSummary;
    std::string slotFile;
    // The message speed before the settings window and after it.
    std::int32_t speedBefore = -1;
    std::int32_t speedAfter = -1;
};

// The flow after the steps before it, which end on the first page.
std::unique_ptr<SavedFlow> playSaveFlow(Steps before);
// The flow from the first page, played once per test program.
const SavedFlow& savedFlow();

// The settings and saves of a home copied into another, for a run of its own.
void copyHome(const std::string& from, const std::string& to);

}  // namespace velmarin::test::sample

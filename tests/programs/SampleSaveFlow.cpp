#include "tests/programs/SampleSaveFlow.h"

#include <chrono>
#include <filesystem>

#include "engine/context/ContextManager.h"
#include "engine/settings/SettingItem.h"
#include "engine/settings/UserSettingManager.h"
#include "game/AppSystem.h"
#include "image/ImageBRGB.h"
#include "menus/config/ConfigWindowZaf.h"
#include "platform/text/Utf8.h"
#include "save/window/SaveSlotButton.h"
#include "save/window/SaveWindow.h"
#include "screen/screen2d/Canvas.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "scenario/decoder/Decoder.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleImages.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "toolkit/widgets/Slider.h"

namespace velmarin::test::sample {
namespace {

using Awaits = PlayerStep::Awaits;

// Where the flow clicks on the message-speed slider, from its left end.
constexpr double kSliderClickAcross = 0.9;
// The thumbnail's size the sample keeps by default.
constexpr std::int32_t kThumbnailWidth = 240;
constexpr std::int32_t kThumbnailHeight = 180;
// How long the screen stays the same before it is taken.
constexpr auto kScreenHeldStill = std::chrono::milliseconds(300);

std::int32_t messageSpeed(tov::AppSystem& system) {
    const auto settings = system.getUserSettingManager();
    const auto item = settings ? settings->findItem(u"UserMessageSpeed") : nullptr;
    return item ? item->getValue() : -1;
}

// The screen as the player sees it, scaled as a thumbnail is.
std::shared_ptr<lumo::image::ImageBRGB> scaledScreen(tov::AppSystem& system) {
    const auto screen = system.getScreen();
    const auto canvas = screen ? screen->getCanvas() : nullptr;
    if (!canvas || !canvas->getImage()) return nullptr;
    std::shared_ptr<lumo::image::ImageBRGB> scaled =
        lumo::image::ImageBRGB::create(kThumbnailWidth, kThumbnailHeight, 4, true);
    const lumo::image::ImageBitmap& image = *canvas->getImage();
    scaled->copyImageStretched(&image, 0, 0, kThumbnailWidth, kThumbnailHeight, 0, 0, image.getWidth(),
                               image.getHeight());
    return scaled;
}

}  // namespace

std::unique_ptr<SavedFlow> playSaveFlow(Steps before) {
    auto owned = std::make_unique<SavedFlow>();
    SavedFlow* flow = owned.get();
    Steps steps = std::move(before);
    steps.push_back(clickAtWait());
    // On the second page: the page and the screen, then the slot.
    // The screen is taken once it has held still for a while (the wait mark
    // is drawn a frame after the wait begins), so that it is the one the save
    // will find.
    Steps save = saveOrLoadSlot(true, kSavedSlot, Awaits::kClickWait);
    save.front().when([flow, since = std::chrono::steady_clock::now()](tov::AppSystem& system) mutable {
        std::shared_ptr<lumo::image::ImageBRGB> now = scaledScreen(system);
        const auto at = std::chrono::steady_clock::now();
        if (!now || !flow->scaledScreen || !sameColours(flow->scaledScreen.get(), now.get())) since = at;
        flow->scaledScreen = std::move(now);
        return at - since >= kScreenHeldStill;
    });
    save.front().action = [flow](tov::AppSystem& system) {
        flow->savedText = system.getTextArea()->getText();
        flow->savedPosition = system.getDecoder()->runningPosition();
    };
    steps.insert(steps.end(), save.begin(), save.end());
    // The window stays open on the saved slot; it is read back and closed.
    PlayerStep close = closeSaveWindow();
    close.when([](tov::AppSystem& system) {
        const pwlsys::SaveWindow* window = openSaveWindow(system);
        return window && window->getSlotButton(kSavedSlot).hasData();
    });
    close.action = [flow](tov::AppSystem& system) {
        const pwlsys::SaveWindow* window = openSaveWindow(system);
        const std::u16string path = window->getSlotPath(kSavedSlot);
        flow->slotFile = lumo::text::utf16ToUtf8(path);
        flow->slotSummary = system.getContextManager()->readFileSummary(path, nullptr);
    };
    steps.push_back(close);
    // The settings: the slider moved, then OK once it has a new value.
    steps.push_back(openMainMenu());
    steps.push_back(chooseFromMenu(kMenuMore));
    steps.push_back(chooseFromMenu(kMenuConfig));
    PlayerStep slide = PlayerStep::clickOn(Awaits::kConfigWindow, [](tov::AppSystem& system) {
        return static_cast<const lumo::imagecompo::Component*>(configSlider(system, "UserMessageSpeed"));
    });
    slide.targetAcross = kSliderClickAcross;
    slide.action = [flow](tov::AppSystem& system) { flow->speedBefore = messageSpeed(system); };
    steps.push_back(slide);
    PlayerStep ok = PlayerStep::clickOn(Awaits::kConfigWindow, [](tov::AppSystem& system) {
        const tov::ConfigWindowZaf* window = openConfigWindow(system);
        return window ? static_cast<const lumo::imagecompo::Component*>(&window->getOkButton()) : nullptr;
    });
    ok.when([flow](tov::AppSystem& system) { return messageSpeed(system) != flow->speedBefore; });
    steps.push_back(ok);
    // The exit, with the speed the game runs at now.
    Steps exit = exitByMenu();
    exit.front().action = [flow](tov::AppSystem& system) { flow->speedAfter = messageSpeed(system); };
    steps.insert(steps.end(), exit.begin(), exit.end());

    flow->run = playSample(flow->home.path(), std::move(steps));
    return owned;
}

const SavedFlow& savedFlow() {
    // Its home goes at the program's exit.
    static const std::unique_ptr<SavedFlow> flow = playSaveFlow({});
    return *flow;
}

void copyHome(const std::string& from, const std::string& to) {
    // The settings and the saves; the runtime folder's lock and socket stay.
    for (const char* folder : {"/config", "/data"})
        std::filesystem::copy(from + folder, to + folder, std::filesystem::copy_options::recursive);
}

}  // namespace velmarin::test::sample

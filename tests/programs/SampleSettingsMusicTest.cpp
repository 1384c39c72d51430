// The bundled sample's music across its settings window: at the first page
// the player opens the window with F2 and closes it with OK, with Cancel, or
// with Escape after playing the music class's test sound on the sound tab;
// back at the page, the music that played before is the one that plays on.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/AppSystem.h"
#include "media/manager/AudioManager.h"
#include "menus/config/ConfigWindowZaf.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/programs/SampleSteps.h"
#include "tests/support/TempDir.h"
#include "toolkit/widgets/Buttons.h"

namespace velmarin::test::sample {
namespace {

using Awaits = PlayerStep::Awaits;

std::shared_ptr<tov::Sound> music(tov::AppSystem& system) {
    const std::shared_ptr<tov::AudioManager> audio = system.getAudioManager();
    return audio ? audio->getSound(kSampleMusicChannel) : nullptr;
}

bool heard(const tov::Sound& sound) {
    return sound.audible() && sound.handle() != tov::Sound::kNoHandle && sound.isPlaying();
}

struct Closing {
    const char* how;
    std::vector<PlayerStep> steps;  // in the open window, to its close
};

TEST(SampleSettingsMusic, TheMusicPlaysOnAfterTheSettingsWindowCloses) {
    const std::vector<Closing> closings = {
        {"OK", {PlayerStep::clickOn(Awaits::kConfigWindow,
                                    [](tov::AppSystem& system) -> const lumo::imagecompo::Component* {
                                        const tov::ConfigWindowZaf* window = openConfigWindow(system);
                                        return window ? &window->getOkButton() : nullptr;
                                    })}},
        {"Cancel", {PlayerStep::clickOn(Awaits::kConfigWindow,
                                        [](tov::AppSystem& system) -> const lumo::imagecompo::Component* {
                                            const tov::ConfigWindowZaf* window = openConfigWindow(system);
                                            return window ? &window->getCancelButton() : nullptr;
                                        })}},
        {"the music's test sound, then Escape",
         {clickInConfig("tab1"), clickInConfig("sound-class0-test"),
          PlayerStep::key(Awaits::kConfigWindow, -1, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}},
    };
    for (const Closing& closing : closings) {
        SCOPED_TRACE(closing.how);
        TempDir home("velmarin-settings-music");
        std::weak_ptr<tov::Sound> before;
        std::int32_t position = 0;

        PlayerStep open = PlayerStep::key(Awaits::kIdleAtWait, -1, SDLK_F2, SDL_SCANCODE_F2);
        open.action = [&before](tov::AppSystem& system) {
            const std::shared_ptr<tov::Sound> playing = music(system);
            ASSERT_TRUE(playing && heard(*playing));
            before = playing;
        };
        std::vector<PlayerStep> pages = {open};
        pages.insert(pages.end(), closing.steps.begin(), closing.steps.end());
        // Back at the page: the same music, heard, and moving on.
        pages.push_back(PlayerStep::act(Awaits::kIdleAtWait, [&before, &position](tov::AppSystem& system) {
            const std::shared_ptr<tov::Sound> playing = music(system);
            ASSERT_TRUE(playing);
            EXPECT_EQ(playing, before.lock());
            EXPECT_TRUE(heard(*playing));
            position = system.getAudioManager()->getSoundProperty(kSampleMusicChannel, tov::AudioManager::kPosition);
        }));
        PlayerStep movedOn = PlayerStep::act(Awaits::kIdleAtWait, [](tov::AppSystem&) {});
        movedOn.when([&position](tov::AppSystem& system) {
            const std::shared_ptr<tov::Sound> playing = music(system);
            return playing && heard(*playing) &&
                   system.getAudioManager()->getSoundProperty(kSampleMusicChannel, tov::AudioManager::kPosition) !=
                       position;
        });
        pages.push_back(movedOn);
        for (PlayerStep& step : exitByMenu()) pages.push_back(std::move(step));

        const SampleRun run = playSample(home.path(), std::move(pages));
        EXPECT_EQ(run.failure, "");
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
}  // namespace velmarin::test::sample

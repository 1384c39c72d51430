#pragma once
// An audio manager over a recording player and a scenario of five sound
// resources: 0 "loop-bgm" (loops without end), 1 "se", 2 "voice", 3 "bad"
// (cannot be opened), 4 "loop-rain". Timer tasks run only when a test runs
// them, on a fake clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/manager/AudioManager.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "scenario/file/SecReader.h"
#include "tests/media/RecordingAudioPlayer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace audiotest {

using Calls = std::vector<std::string>;

enum Resource : std::int32_t { kLoopBgm = 0, kEffect = 1, kVoice = 2, kBad = 3, kLoopRain = 4 };

// The five sounds, their files under folder (ending in "/", or empty).
inline std::vector<velmarin::test::ResourceDesc> soundResources(const std::string& folder = "") {
    using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
    std::vector<velmarin::test::ResourceDesc> resources;
    for (const char* name : {"loop-bgm", "se", "voice", "bad", "loop-rain"})
        resources.push_back({name, "audio", "file-wav", P{{"path", folder + name + ".wav"}}});
    return resources;
}

inline std::unique_ptr<tov::SecReader> soundScenario() {
    return velmarin::test::scenarioInMemory(
        velmarin::test::ScenarioBuilder().codePages(932, 932, 1200).resources(soundResources()).code({26}).build());
}

class AudioWorld {
public:
    AudioWorld() {
        timers()->resetForTesting();
        manager->setPlayer(player);
    }
    ~AudioWorld() { timers()->resetForTesting(); }

    static lumo::core::GlobalTimerTaskManager* timers() {
        return lumo::core::GlobalTimerTaskManager::getInstance();
    }
    // Moves the clock on and runs what became due.
    void advanceMs(std::uint64_t ms) {
        clock.advanceMs(ms);
        timers()->runDueTasks(static_cast<std::int64_t>(clock.get()));
    }
    std::int32_t handleOf(std::int32_t channel) const {
        const auto sound = manager->getSound(channel);
        return sound ? sound->handle() : -2;
    }

    velmarin::test::FakeClock clock;
    std::unique_ptr<tov::SecReader> reader = soundScenario();
    std::shared_ptr<velmarin::test::RecordingAudioPlayer> player =
        std::make_shared<velmarin::test::RecordingAudioPlayer>();
    std::shared_ptr<tov::AudioManager> manager = std::make_shared<tov::AudioManager>(*reader);
};

}  // namespace audiotest

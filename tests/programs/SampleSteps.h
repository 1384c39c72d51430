#pragma once
// The steps every headless run of the bundled sample begins with: the title
// screen waits in the scenario's event loop until the player releases the
// left button over "START"; the pages come after it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/programs/ScriptedPlayer.h"
#include "tests/support/TitlePictures.h"

namespace velmarin::test {

// The sample's channels of music and voice.
inline constexpr std::int32_t kSampleMusicChannel = 0;
inline constexpr std::int32_t kSampleVoiceChannel = 1;

// A click in the middle of the "START" button once the title's event loop waits.
inline PlayerStep clickOnStart() {
    return PlayerStep::click(PlayerStep::Awaits::kEventLoop, kTitleStartClickX, kTitleStartClickY);
}

inline std::vector<PlayerStep> throughTheTitle() { return {clickOnStart()}; }

// The sample's run from its start: the title passed, then the steps of its pages.
inline std::vector<PlayerStep> afterTheTitle(std::vector<PlayerStep> pages) {
    std::vector<PlayerStep> steps = throughTheTitle();
    for (PlayerStep& step : pages) steps.push_back(std::move(step));
    return steps;
}

// What the player saw on the pages of such a run, past the title.
inline std::vector<PlayerView> pageViews(const std::vector<PlayerView>& views) {
    const std::size_t title = std::min(throughTheTitle().size(), views.size());
    return {views.begin() + static_cast<std::ptrdiff_t>(title), views.end()};
}

}  // namespace velmarin::test

#pragma once
// The steps every headless run of the bundled sample begins with: the title
// screen waits in the scenario's event loop until the player releases the
// left button over "START"; the pages come after it.

#include <vector>

#include "tests/programs/ScriptedPlayer.h"
#include "tests/support/TitlePictures.h"

namespace velmarin::test {

// A click in the middle of the "START" button once the title's event loop waits.
inline PlayerStep clickOnStart() {
    return PlayerStep::click(PlayerStep::Awaits::kEventLoop, kTitleStartClickX, kTitleStartClickY);
}

inline std::vector<PlayerStep> throughTheTitle() { return {clickOnStart()}; }

}  // namespace velmarin::test

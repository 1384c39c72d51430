/*
 * Runs a screen component's paint and present cycle inside the main loop. getWaitMs wakes the loop
 * at once while the component has paint work or its screen is gone, polls every kBusyWaitMs while
 * the device still reports busy on a presented frame, and otherwise lets it sleep without limit.
 * process shares framePending_ with getWaitMs: it is set after each present and cleared once
 * endFrame runs.
 */
#include "screen/compo/ScreenComponentFliper.h"

#include <chrono>

#include "platform/log/Log.h"
#include "screen/compo/ScreenComponent.h"

namespace lumo::imagecompo {
namespace {

// The first present's time goes to outputs at this level or above, beside
// the program's start-up step times.
constexpr std::int32_t kLevelTrace = 5;

}  // namespace

std::uint32_t ScreenComponentFliper::getWaitMs(std::int64_t) {
    if (!component_) return core::kInfiniteWait;
    if (component_->hasPaintWork()) return 0;
    if (!framePending_) return core::kInfiniteWait;
    const auto& screen = component_->getScreen();
    return screen && screen->checkDevice() ? kBusyWaitMs : 0;
}

void ScreenComponentFliper::endFrameWhenDone() {
    if (!framePending_) return;
    const auto& screen = component_->getScreen();
    if (!screen) {
        framePending_ = false;
        return;
    }
    if (screen->checkDevice()) return;
    screen->endFrame();
    framePending_ = false;
}

bool ScreenComponentFliper::process() {
    if (!component_) return true;
    endFrameWhenDone();
    if (component_->hasPaintWork()) {
        component_->paintDirty();
        component_->present();
        framePending_ = true;
        if (!presentedOnce_) {
            presentedOnce_ = true;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            log::write(kLevelTrace, u"Screen: first frame presented at %lld us",
                       static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
        }
    }
    // Called again so that a frame the device finishes at once is ended in this same pass, not the
    // next one.
    endFrameWhenDone();
    return true;
}

}  // namespace lumo::imagecompo

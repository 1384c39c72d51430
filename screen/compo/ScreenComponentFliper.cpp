#include "screen/compo/ScreenComponentFliper.h"

#include "screen/compo/ScreenComponent.h"

namespace lumo::imagecompo {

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
    }
    endFrameWhenDone();
    return true;
}

}  // namespace lumo::imagecompo

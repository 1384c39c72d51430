#include "textpres/frames/FrameHider.h"

namespace tov {

bool FrameHider::hide(FrameHiderNotify* notify, bool immediate) {
    if (hideCount_ != 0) {
        ++hideCount_;
        return false;
    }
    hideCount_ = 1;
    doHide(notify, immediate);
    return true;
}

bool FrameHider::release(FrameHiderNotify* notify, bool immediate) {
    // A release without a request would leave the count below zero, and the
    // next request would then never hide the frames.
    if (hideCount_ <= 0) return false;
    if (hideCount_ > 1) {
        --hideCount_;
        return false;
    }
    hideCount_ = 0;
    doShow(notify, immediate);
    return true;
}

}  // namespace tov

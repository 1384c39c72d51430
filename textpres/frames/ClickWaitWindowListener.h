#pragma once
// Told when a click-wait window's wait ends, before the window leaves its
// parent.

namespace tov {

class ClickWaitWindow;

class ClickWaitWindowListener {
public:
    virtual ~ClickWaitWindowListener() = default;
    virtual void onClickWaitFinished(ClickWaitWindow* window) = 0;
};

}  // namespace tov

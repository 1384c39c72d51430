#pragma once
// Told by the click executor when a click wait (not a timed wait while fast
// forwarding) begins and ends. A hook may end the wait itself, even from
// onWaitStart, through ClickCmdExecutor::endWait; automatic clicking does so
// when its countdown runs out.

namespace tov {

class ClickCmdHook {
public:
    virtual void onWaitStart() = 0;
    virtual void onWaitEnd() = 0;

protected:
    ~ClickCmdHook() = default;
};

}  // namespace tov

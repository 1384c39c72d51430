#pragma once
// Text areas revealed on the process-wide timers under a fake clock, with a
// listener that collects the events the message pump delivers.

#include <cstdint>
#include <vector>

#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "tests/support/FakeClock.h"
#include "tests/textpres/textarea/TextAreaFixture.h"
#include "textpres/textarea/TextAreaLayerListener.h"

namespace velmarin::test {

class RevealRecorder : public tov::textarealayer::TextAreaLayerListener {
public:
    void onTextAreaLayerEvent(const tov::textarealayer::TextAreaLayerEvent& event) override {
        events.push_back(event);
    }
    std::vector<tov::textarealayer::TextAreaLayerEvent> events;
};

class TextAreaRevealTest : public TextAreaTest {
protected:
    TextAreaRevealTest() {
        timers()->resetForTesting();
        layer_->addListener(&recorder_);
    }
    ~TextAreaRevealTest() override {
        layer_.reset();
        pump();
        timers()->resetForTesting();
    }

    static lumo::core::GlobalTimerTaskManager* timers() { return lumo::core::GlobalTimerTaskManager::getInstance(); }
    static void pump() {
        while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
        }
    }
    // Moves the clock on, runs the timers that fell due and delivers the
    // queued events.
    void advanceMs(std::uint64_t ms) {
        clock_.advanceMs(ms);
        timers()->runDueTasks(static_cast<std::int64_t>(clock_.get()));
        pump();
    }
    // How many items are shown after each further millisecond, for n ms.
    std::vector<std::uint32_t> shownPerMs(tov::textarealayer::TextAreaLayer& layer, int n) {
        std::vector<std::uint32_t> shown;
        for (int i = 0; i < n; ++i) {
            advanceMs(1);
            shown.push_back(layer.shownCount());
        }
        return shown;
    }

    FakeClock clock_;
    RevealRecorder recorder_;
};

}  // namespace velmarin::test

#pragma once
// A screen input root for driving widgets with scripted mouse and keys, with
// the default key bindings, a fake clock for the timer tasks, and a
// recorder of change events.

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/ActionListener.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/WinDefs.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/support/FakeClock.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/keys/KeyBindings.h"

namespace velmarin::test {

// Every change event delivered to it, in order.
struct ChangeRecorder : lumo::core::ChangeListener {
    void stateChanged(const lumo::core::ChangeEvent& event) override { events.push_back(event); }
    // (what, value) of the events with the given source, in order.
    std::vector<std::pair<std::int32_t, std::int32_t>> from(const void* source) const {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const auto& e : events)
            if (e.source == source) out.emplace_back(e.changed, e.newValue);
        return out;
    }
    std::vector<lumo::core::ChangeEvent> events;
};

class InputRootTest : public GlobalSheetTest {
protected:
    explicit InputRootTest(std::int32_t width = 320, std::int32_t height = 240)
        : screen_(std::make_shared<FakeScreen2D>(width, height)), root_(screen_) {
        manager()->resetForTesting();
        start_ = static_cast<std::int64_t>(clock_.get());
        lumo::zaf::KeyBindings bindings;
        bindings.setBasicDefaults();
        lumo::zaf::KeyBindings::setCurrent(bindings);
        root_.setVisible(true);
        root_.setFocusable(true);
        root_.setBounds(0, 0, width, height);
    }
    ~InputRootTest() override {
        pump();
        manager()->resetForTesting();
    }

    static lumo::core::GlobalTimerTaskManager* manager() { return lumo::core::GlobalTimerTaskManager::getInstance(); }
    // Milliseconds since the fixture started.
    std::int64_t nowMs() const { return (static_cast<std::int64_t>(clock_.get()) - start_) / 1000000; }
    // Moves the clock to ms after the start, running due tasks and messages.
    void advanceTo(std::int64_t ms) {
        clock_.set(static_cast<std::uint64_t>(start_ + ms * 1000000));
        manager()->runDueTasks(static_cast<std::int64_t>(clock_.get()));
        pump();
    }
    void key(std::int32_t code) {
        bool handled = false;
        root_.key(handled, code, true, false);
        root_.key(handled, code, false, false);
        pump();
    }
    void move(std::int32_t x, std::int32_t y, std::int32_t buttons = 0) {
        root_.applyPendingChanges();
        root_.mouseMove(x, y, buttons);
        pump();
    }
    void press(std::int32_t x, std::int32_t y) {
        move(x, y);
        root_.leftDown(x, y, MK_LBUTTON, false);
        pump();
    }
    void release(std::int32_t x, std::int32_t y) {
        root_.leftUp(x, y, 0);
        pump();
    }
    void rightPress(std::int32_t x, std::int32_t y) {
        move(x, y);
        root_.rightDown(x, y, MK_RBUTTON, false);
        root_.rightUp(x, y, 0);
        pump();
    }
    void click(std::int32_t x, std::int32_t y) {
        press(x, y);
        release(x, y);
    }
    void wheel(std::int32_t x, std::int32_t y, std::int32_t delta) {
        root_.applyPendingChanges();
        root_.wheel(x, y, 0, delta);
        pump();
    }

    FakeClock clock_;
    std::int64_t start_ = 0;
    std::shared_ptr<FakeScreen2D> screen_;
    lumo::imagecompo::ScreenInputComponent root_;
};

}  // namespace velmarin::test

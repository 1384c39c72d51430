#pragma once
// A screen input root for driving widgets with scripted mouse and keys (by
// position), and a recorder of change events.

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/ActionListener.h"
#include "platform/core/WinDefs.h"
#include "tests/toolkit/InputRootFixture.h"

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

class InputRootTest : public InputRootBase {
protected:
    explicit InputRootTest(std::int32_t width = 320, std::int32_t height = 240) : InputRootBase(width, height) {}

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
};

}  // namespace velmarin::test

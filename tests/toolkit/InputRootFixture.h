#pragma once
// Widgets under a screen's input root driven by scripted mouse, key and
// character input, with a fake clock for their timer tasks and fonts whose
// characters below U+3000 advance half the font size.

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "image/text/GlyphCache.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/WinDefs.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeFontBackend.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/text/TextRenderer.h"

namespace velmarin::test {

// The root, its fake screen, the default key bindings, the fake clock and a
// glyph cache that outlives every widget under the root.
class InputRootBase : public GlobalSheetTest {
protected:
    InputRootBase(std::int32_t width, std::int32_t height)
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
    ~InputRootBase() override {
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

    FakeClock clock_;
    std::int64_t start_ = 0;
    lumo::image::GlyphCache cache_;
    std::shared_ptr<FakeScreen2D> screen_;
    lumo::imagecompo::ScreenInputComponent root_;
};

class InputRootFixture : public InputRootBase {
protected:
    explicit InputRootFixture(std::int32_t width = 200, std::int32_t height = 100) : InputRootBase(width, height) {}

    // A font of the given size over the fake glyph source.
    std::shared_ptr<lumo::zaf::TextRenderer> font(std::int32_t size = 16) {
        lumo::zaf::TextRenderer::Settings s;
        s.face = u"Fake";
        s.height = size;
        return std::make_shared<lumo::zaf::TextRenderer>(s, std::make_unique<lumo::image::test::FakeFontBackend>(),
                                                         cache_);
    }

    // A key press (and its release) as the window reports it; true when a
    // component took the press.
    bool press(std::uint32_t code, std::initializer_list<std::uint32_t> modifiers = {}) {
        for (std::uint32_t m : modifiers) screen_->input.keysDown.insert(m);
        bool handled = false;
        root_.key(handled, static_cast<std::int32_t>(code), true, false);
        pump();
        bool ignored = false;
        root_.key(ignored, static_cast<std::int32_t>(code), false, false);
        pump();
        for (std::uint32_t m : modifiers) screen_->input.keysDown.erase(m);
        return handled;
    }
    bool character(char16_t unit) {
        bool handled = false;
        root_.character(handled, unit, false);
        pump();
        return handled;
    }
    void type(std::u16string_view text) {
        for (char16_t unit : text) character(unit);
    }
    void click(std::int32_t x, std::int32_t y, bool right = false) {
        root_.mouseMove(x, y, 0);
        if (right) {
            root_.rightDown(x, y, MK_RBUTTON, false);
            root_.rightUp(x, y, 0);
        } else {
            root_.leftDown(x, y, MK_LBUTTON, false);
            root_.leftUp(x, y, 0);
        }
        pump();
    }
};

}  // namespace velmarin::test

/*
 * SdlWindowTest builds a Window around a WindowSdl, keeping a non-owning pointer to the
 * implementation. It sets the title, position and client size before create, so they become
 * creation parameters. It then shows the window, pumps, and only after that adds the recorder, so
 * the recorder sees messages from the test body alone. The push helpers queue SDL events addressed
 * by window ID, which the next pumpEvents delivers.
 */
#pragma once
// Shared pieces of the window tests: a created SDL window on the headless
// driver, a listener that records raw messages, and event injection.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Window.h"
#include "platform/core/WindowSdlRawListener.h"
#include "platform/sdl/AppSdl.h"
#include "platform/sdl/WindowSdl.h"
#include "tests/support/SdlEventInput.h"

namespace velmarin::test {

struct RawMessage {
    std::uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    // A null window is recorded as not gone.
    bool windowGone;  // the raw window had no SDL window when the message arrived
    // The defaulted equality lets tests compare whole recorded sequences.
    bool operator==(const RawMessage&) const = default;
};

class RecordingRawListener : public lumo::core::WindowSdlRawListener {
public:
    void onDetached() override { ++detached; }
    LRESULT onRawMessage(lumo::core::WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool& handled) override {
        received.push_back({message, wParam, lParam, window && window->sdlWindow() == nullptr});
        // handled is set only for the message kind held in handles, but result is returned for
        // every message.
        handled = handles == message;
        return result;
    }
    // The kinds of all recorded messages, in the order they arrived.
    std::vector<std::uint32_t> messages() const {
        std::vector<std::uint32_t> out;
        for (const RawMessage& m : received) out.push_back(m.message);
        return out;
    }
    // The messages of one kind only.
    std::vector<RawMessage> only(std::uint32_t message) const {
        std::vector<RawMessage> out;
        for (const RawMessage& m : received)
            if (m.message == message) out.push_back(m);
        return out;
    }

    std::vector<RawMessage> received;
    std::uint32_t handles = 0xFFFFFFFF;  // the message this listener handles, if any
    LRESULT result = 0;
    int detached = 0;
};

// Takes every queued SDL event through the platform's pump.
inline void pumpEvents() { lumo::core::AppSdl::getInstance().pumpMessages(); }

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto impl = std::make_unique<lumo::core::WindowSdl>();
        sdl = impl.get();
        window = std::make_unique<lumo::core::Window>(std::move(impl));
        window->setTitle(u"test window");
        window->setPosition(100, 50);
        window->setClientSize(320, 200);
        // Create has to come after the setters, because changes made once the window exists no
        // longer reach its creation parameters.
        ASSERT_TRUE(window->create());
        window->show();
        pumpEvents();
        // The recorder is added after the pump, so the messages of creation and showing are not
        // recorded.
        sdl->getRaw().addListener(&recorder);
    }
    void TearDown() override {
        // Destroying the Window also destroys the WindowSdl that sdl points to.
        window.reset();
        pumpEvents();  // drops the quit request the destroyed window posted
    }

    // Events must carry this ID to reach the fixture's window.
    std::uint32_t windowId() const { return SDL_GetWindowID(sdl->getRaw().sdlWindow()); }

    void pushWindowEvent(std::uint8_t kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = kind;
        SDL_PushEvent(&e);
    }
    void pushKey(bool down, SDL_Keycode key, SDL_Scancode scancode, bool repeat = false) {
        pushKeyEvent(windowId(), down, key, scancode, repeat);
    }
    void pushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = windowId();
        // SDL_strlcpy cuts longer text to fit the fixed buffer and always ends it with a null.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    void pushMotion(int x, int y) { pushMotionEvent(windowId(), x, y); }
    void pushButton(bool down, std::uint8_t button, std::uint8_t clicks, int x, int y) {
        pushButtonEvent(windowId(), down, button, clicks, x, y);
    }
    void pushWheel(float notches, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = windowId();
        // The integer field is truncated toward zero: 0.5 notch gives 0 and -1.5 gives -1, while
        // preciseY keeps the fraction.
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        SDL_PushEvent(&e);
    }

    // Owned by window; valid only from SetUp until TearDown resets window.
    lumo::core::WindowSdl* sdl = nullptr;
    std::unique_ptr<lumo::core::Window> window;
    RecordingRawListener recorder;
};

}  // namespace velmarin::test

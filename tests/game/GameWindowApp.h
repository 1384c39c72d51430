#pragma once
// An application whose main window is a real SDL window on the headless
// driver, with the mouse and keyboard attached as the game's shell attaches
// them, so that events put into SDL's queue reach the screen as a player's do.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Window.h"
#include "platform/core/WindowKeyboard.h"
#include "platform/core/WindowMouse.h"
#include "platform/sdl/WindowSdl.h"
#include "tests/support/WindowPixels.h"

namespace gametest {

class WindowApp final : public lumo::core::App {
public:
    static constexpr std::int32_t kWidth = 640;
    static constexpr std::int32_t kHeight = 480;

    WindowApp() : App(u"game-window-test") {
        auto impl = std::make_unique<lumo::core::WindowSdl>();
        sdl = impl.get();
        auto window = std::make_shared<lumo::core::Window>(std::move(impl));
        window->setClientSize(kWidth, kHeight);
        EXPECT_TRUE(window->create());
        window->setAttachment("WindowMouse", std::make_shared<lumo::core::WindowMouse>(*window));
        window->setAttachment("WindowKeyboard", std::make_shared<lumo::core::WindowKeyboard>(*window));
        window->show();
        setMainWindow(window);
    }
    ~WindowApp() override {
        if (const auto& window = getMainWindow()) window->destroy();
    }
    bool init() override { return true; }

    std::uint32_t windowId() const { return SDL_GetWindowID(sdl->getRaw().sdlWindow()); }

    // What the client area shows, 0x00RRGGBB row by row; empty when it cannot be read.
    std::vector<std::uint32_t> shown() const {
        velmarin::test::WindowPixels read = velmarin::test::readWindowPixels(sdl->getRaw().sdlWindow());
        if (read.width != kWidth || read.height != kHeight) {
            ADD_FAILURE() << "window surface " << read.width << "x" << read.height << ": " << SDL_GetError();
            return {};
        }
        return std::move(read.pixels);
    }

    lumo::core::WindowSdl* sdl = nullptr;
};

}  // namespace gametest

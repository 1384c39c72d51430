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
        SDL_Renderer* renderer = SDL_GetRenderer(sdl->getRaw().sdlWindow());
        int w = 0, h = 0;
        if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w != kWidth || h != kHeight) {
            ADD_FAILURE() << "renderer " << renderer << " " << w << "x" << h << ": " << SDL_GetError();
            return {};
        }
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4) != 0) return {};
        for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    lumo::core::WindowSdl* sdl = nullptr;
};

}  // namespace gametest

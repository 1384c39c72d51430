#pragma once
// The screen of a real SDL window on the headless driver: the window of the
// platform's window tests made 800 x 600, a screen over it, a canvas pattern,
// what the window shows read back from its renderer, and the log lines the
// screen writes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/ImageBRGB.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WindowPixels.h"

namespace velmarin::test {

// Every log entry down to information, one line each, while the capture lives.
class ScreenLogCapture {
public:
    // What was written since the last take (or since the capture was made).
    std::vector<std::string> take() {
        std::vector<std::string> lines;
        for (const std::u16string& line : output_->lines) lines.push_back(lumo::text::utf16ToUtf8(line));
        output_->lines.clear();
        return lines;
    }

private:
    std::shared_ptr<CapturingOutput> output_ = captureLog(u"ScreenTest", lumo::log::kLevelInformation);
};

// A pattern that differs in every channel from pixel to pixel and from seed to seed.
inline void fillPattern(lumo::image::ImageBitmap& image, int seed) {
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            std::uint8_t* p = image.getPixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + y + seed);
            p[1] = static_cast<std::uint8_t>((x ^ y) + seed * 3);
            p[2] = static_cast<std::uint8_t>(y * 5 - x + seed * 11);
        }
}

// 0x00RRGGBB of a 24-bit pixel.
inline std::uint32_t rgbAt(const lumo::image::ImageBitmap& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.getPixelAddress(x, y);
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// The canvas drawn over a view of the given size by the image engine.
inline std::unique_ptr<lumo::image::ImageBRGB> scaledReference(const lumo::image::ImageBitmap& canvas,
                                                               std::int32_t width, std::int32_t height) {
    auto image = lumo::image::ImageBRGB::create(width, height, 4, false);
    image->drawImageScaled(&canvas, 0, 0, width, height, 0, 0, canvas.getWidth(), canvas.getHeight(), 255);
    return image;
}

class ScreenWindowTest : public SdlWindowTest {
protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        window->setClientSize(800, 600);
        pumpEvents();
    }
    void TearDown() override {
        // The settings belong to the process.
        if (screen) screen->setFullscreenSettings(lumo::screen2d::FullscreenSettings{});
        screen.reset();
        SdlWindowTest::TearDown();
    }

    // The fixture owns the window; the screen gets a reference that does not.
    std::shared_ptr<lumo::core::Window> shared() { return {window.get(), [](lumo::core::Window*) {}}; }
    void makeScreen() {
        screen = std::make_unique<lumo::screen2d::Screen2DByWindow>(shared());
        settle();
    }
    // Pumps until no event waits: an event posted while the pump runs (the
    // screen's repaint request) is taken by the next pump.
    static void settle() {
        for (int i = 0; i < 10; ++i) {
            pumpEvents();
            SDL_PumpEvents();
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) return;
        }
    }
    lumo::image::ImageBitmap& canvas() { return *screen->getCanvas()->getImage(); }
    void setSettings(const std::function<void(lumo::screen2d::FullscreenSettings&)>& change) {
        lumo::screen2d::FullscreenSettings s = screen->getFullscreenSettings();
        change(s);
        screen->setFullscreenSettings(s);
    }
    void resize(std::int32_t width, std::int32_t height) {
        window->setClientSize(width, height);
        settle();
    }

    // What the client area shows now, 0x00RRGGBB, row by row.
    struct Shown {
        std::int32_t width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint32_t at(std::int32_t x, std::int32_t y) const {
            return pixels[static_cast<std::size_t>(y) * width + x];
        }
    };
    Shown shown() {
        velmarin::test::WindowPixels read = velmarin::test::readWindowPixels(sdl->getRaw().sdlWindow());
        Shown s;
        s.width = read.width;
        s.height = read.height;
        s.pixels = std::move(read.pixels);
        return s;
    }

    // Compares the view's part of the client area with an image of the
    // view's size, and everything else with black; reports the first few
    // differences.
    static ::testing::AssertionResult showsInView(const Shown& s, const lumo::image::ImageBitmap& image,
                                                  const lumo::Rect& view) {
        if (s.pixels.empty()) return ::testing::AssertionFailure() << "nothing could be read back";
        int differences = 0;
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        for (std::int32_t y = 0; y < s.height; ++y)
            for (std::int32_t x = 0; x < s.width; ++x) {
                const bool inside = view.containsPoint(x, y);
                const std::uint32_t want = inside ? rgbAt(image, x - view.x, y - view.y) : 0;
                if (s.at(x, y) == want) continue;
                if (differences++ < 5) {
                    if (differences == 1) result = ::testing::AssertionFailure();
                    result << "(" << x << ", " << y << ") shows " << std::hex << s.at(x, y) << " for " << want
                           << std::dec << (inside ? "" : " (band)") << "; ";
                }
            }
        if (differences) result << differences << " pixels differ in " << s.width << " x " << s.height;
        return result;
    }

    ScreenLogCapture screenLog;  // made before the screen and gone after it
    std::unique_ptr<lumo::screen2d::Screen2DByWindow> screen;
};

}  // namespace velmarin::test

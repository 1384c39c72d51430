// The screen in a real X window: what another X client sees of the window is
// compared with the canvas, and the player's Alt+Enter is typed through the
// X server. They run when the suite is started with SDL_VIDEODRIVER=x11 under
// Xvfb (see ScreenXvfbCheck.sh) and fail elsewhere.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "screen/screen2d/ViewGeometry.h"
#include "tests/screen/ScreenFixtures.h"
#include "tests/support/CountedBoxes.h"
#include "tests/support/X11Tools.h"

using lumo::Rect;
using velmarin::test::CountedBoxes;
using lumo::screen2d::FullscreenSettings;
using velmarin::test::fillPattern;
using velmarin::test::onX11;
using velmarin::test::pumpEvents;
using velmarin::test::runCommand;
using velmarin::test::scaledReference;

namespace {

class X11ScreenTest : public velmarin::test::ScreenWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(onX11()) << velmarin::test::kNeedsX11;
        ScreenWindowTest::SetUp();
    }
    void TearDown() override {
        if (window) ScreenWindowTest::TearDown();
    }

    std::string xid() { return velmarin::test::x11WindowId(sdl->getRaw().sdlWindow()); }

    // The window's contents as another client reads them (import), in the
    // layout of what the renderer shows; empty when the capture failed.
    Shown screenshot() {
        const std::string ppm = runCommand("import -window " + xid() + " -depth 8 ppm:- 2>/dev/null");
        std::istringstream in(ppm);
        std::string magic;
        int width = 0, height = 0, maximum = 0;
        in >> magic >> width >> height >> maximum;
        in.get();
        Shown s;
        if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return s;
        const std::size_t offset = static_cast<std::size_t>(in.tellg());
        if (ppm.size() < offset + std::size_t(width) * height * 3) return s;
        s.width = width;
        s.height = height;
        s.pixels.resize(std::size_t(width) * height);
        const auto* p = reinterpret_cast<const std::uint8_t*>(ppm.data() + offset);
        for (std::size_t i = 0; i < s.pixels.size(); ++i, p += 3)
            s.pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        return s;
    }

    // Types keys into the window through the X server, as the player does.
    static void typeKeys(const std::string& id, const std::string& keys) {
        runCommand("timeout " + std::to_string(kHangSeconds) + " xdotool windowfocus --sync " + id + " key " + keys +
                   " >/dev/null 2>&1");
    }

    // Pumps the window's events until the condition holds. A loaded machine
    // may take many seconds to map, resize or capture a window; the limit
    // only ends a wait for what never comes.
    static constexpr int kHangSeconds = 120;
    static bool waitFor(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kHangSeconds);
        while (std::chrono::steady_clock::now() < end) {
            pumpEvents();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Waits until the window shows the image in the view and black around it.
    ::testing::AssertionResult waitUntilShown(const lumo::image::ImageBitmap& image, const Rect& view) {
        ::testing::AssertionResult last = ::testing::AssertionFailure() << "no capture";
        waitFor([&] {
            last = showsInView(screenshot(), image, view);
            return bool(last);
        });
        return last;
    }

    CountedBoxes boxes_;
};

TEST_F(X11ScreenTest, TheWindowShowsTheCanvasOneToOneAndOurScaledDrawingAtTwiceTheSize) {
    makeScreen();
    // The server's 24-bit visual gives the window an XRGB frame buffer, which
    // the rows go into straight.
    const std::vector<std::string> log = screenLog.take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Start SDL window surface screen presentation."), 1);
    fillPattern(canvas(), 11);
    screen->presentAll();
    screen->flush();
    EXPECT_TRUE(waitUntilShown(canvas(), Rect{0, 0, 800, 600}));

    setSettings([](FullscreenSettings& s) { s.windowStretchMethod = 2; });
    window->setClientSize(1600, 1200);
    ASSERT_TRUE(waitFor([&] { return window->getCurrentClientSize() == lumo::core::WindowSize{1600, 1200}; }));
    EXPECT_TRUE(waitUntilShown(*scaledReference(canvas(), 1600, 1200), Rect{0, 0, 1600, 1200}));

    // Fitted into a wider window: black bands left and right.
    setSettings([](FullscreenSettings& s) { s.windowStretchMethod = 0; });
    window->setClientSize(1000, 600);
    ASSERT_TRUE(waitFor([&] { return window->getCurrentClientSize() == lumo::core::WindowSize{1000, 600}; }));
    EXPECT_TRUE(waitUntilShown(canvas(), Rect{100, 0, 800, 600}));
}

TEST_F(X11ScreenTest, AltEnterTypedByThePlayerSwitchesToDesktopFullScreenAndBack) {
    makeScreen();
    fillPattern(canvas(), 12);
    screen->presentAll();
    screen->flush();
    ASSERT_TRUE(waitUntilShown(canvas(), Rect{0, 0, 800, 600}));
    const std::string id = xid();
    const auto typeAltEnter = [&] { typeKeys(id, "alt+Return"); };

    typeAltEnter();
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    const lumo::core::WindowSize desktop{display.w, display.h};
    ASSERT_TRUE(waitFor([&] { return window->isFullscreen() && window->getCurrentClientSize() == desktop; }));
    EXPECT_FALSE(sdl->getRaw().displayModeChanged());
    const Rect view = lumo::screen2d::computeViewRect(0, 800, 600, desktop.width, desktop.height);
    EXPECT_TRUE(waitUntilShown(*scaledReference(canvas(), view.width, view.height), view));

    typeAltEnter();
    ASSERT_TRUE(waitFor([&] { return !window->isFullscreen(); }));
    ASSERT_TRUE(waitFor([&] { return window->getCurrentClientSize() == lumo::core::WindowSize{800, 600}; }));
    EXPECT_TRUE(waitUntilShown(canvas(), Rect{0, 0, 800, 600}));
    EXPECT_TRUE(CountedBoxes::shown.empty());
}

TEST_F(X11ScreenTest, AFullScreenModeTheDisplayLacksLeavesTheWindowWorking) {
    makeScreen();
    setSettings([](FullscreenSettings& s) {
        s.changeDisplayMode = true;
        s.fullscreenWidth = 5000;
        s.fullscreenHeight = 4000;
    });
    fillPattern(canvas(), 13);
    screen->presentAll();
    screen->flush();
    ASSERT_TRUE(waitUntilShown(canvas(), Rect{0, 0, 800, 600}));
    screenLog.take();

    typeKeys(xid(), "alt+Return");
    ASSERT_TRUE(waitFor([&] { return !CountedBoxes::shown.empty(); }));
    // The window's explanation is a box of the desktop's, whose fonts show
    // every text.
    ASSERT_EQ(CountedBoxes::shown.size(), 1u);
    EXPECT_EQ(CountedBoxes::shown[0].caption, u"Error: changeToFullscreen failed.");
    EXPECT_EQ(CountedBoxes::shown[0].text,
              u"Cannot change display settings immediately.\nCannot use fullscreen-mode in this computer or "
              u"current settings.\nPlease use window-mode or change related settings.");
    EXPECT_FALSE(window->isFullscreen());
    const auto log = screenLog.take();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "Not found suitable screen implementation.\nPlease check fullscreen settings."),
              1);
    // The new windowed presentation shows changes.
    fillPattern(canvas(), 14);
    screen->presentAll();
    screen->flush();
    EXPECT_TRUE(waitUntilShown(canvas(), Rect{0, 0, 800, 600}));
}

}  // namespace

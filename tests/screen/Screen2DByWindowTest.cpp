/*
 * Tests the SDL window screen, which keeps a canvas the size of the window's client area and shows
 * it in the window. Most tests run once for each way of showing it, through PresentationTest,
 * which sets the static frame-buffer switch around the fixture's setup and teardown. The fixture
 * makes the screen, fills the canvas with numbered patterns and pumps SDL events with settle. It
 * reads back the shown pixels and compares them with the canvas or with the image engine's scaled
 * drawing of it. Further tests cover full-screen switching and its failures, a lost renderer,
 * mouse mapping and clicks reaching components.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/core/WindowMouse.h"
#include "platform/sdl/WindowSdlRaw.h"
#include "screen/compo/PaintWorkerPool.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "screen/compo/ScreenInputComponent.h"
#include "screen/screen2d/Screen2DInputByWindow.h"
#include "screen/sdl/Screen2DByWindowSdl.h"
#include "screen/sdl/Screen2DImplSdlSurface.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/ScreenFixtures.h"
#include "tests/screen/ScreenInputFixtures.h"
#include "tests/support/NullWindowImpl.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SdlVideoStop.h"

using lumo::Rect;
using lumo::screen2d::FullscreenSettings;
using velmarin::test::fillPattern;
using velmarin::test::rgbAt;
using velmarin::test::scaledReference;
using velmarin::test::ScreenWindowTest;
using Strings = std::vector<std::string>;

namespace {

// Lines the screen writes to its log; countOf matches each against whole logged lines.
constexpr const char* kStarted = "Start SDL window surface screen presentation.";
constexpr const char* kStartedTexture = "Start SDL texture screen presentation.";
constexpr const char* kNoPresentation = "Not found suitable screen implementation.\nPlease check fullscreen settings.";
constexpr const char* kSwitchFailed = "Failed to switch to fullscreen mode.";
constexpr const char* kModeLacking =
    "Error: changeToFullscreen failed.: Cannot change display settings immediately.\nCannot use fullscreen-mode in "
    "this computer or current settings.\nPlease use window-mode or change related settings.";

// Counts lines equal to the text; the elements are std::string, so they are compared by content.
std::size_t countOf(const Strings& lines, const char* line) { return std::count(lines.begin(), lines.end(), line); }

// The two ways a window shows the canvas: rows written straight into its
// frame buffer, and a renderer's texture (for frame buffers of other formats).
struct Presentation {
    // Passed to setFrameBufferWritesAllowed before the screen is made.
    bool frameBuffer;
    // The log line that must appear once when this presentation starts.
    const char* started;
    // Suffix of the test's name, returned by the name generator of the instantiation.
    const char* name;
};

class PresentationTest : public ScreenWindowTest, public ::testing::WithParamInterface<Presentation> {
protected:
    // The switch is static, shared by every screen, so it is set before the base setup and put
    // back to true after the base teardown; otherwise the next test would inherit it.
    void SetUp() override {
        lumo::screen2d::Screen2DByWindowSdl::setFrameBufferWritesAllowed(GetParam().frameBuffer);
        ScreenWindowTest::SetUp();
    }
    void TearDown() override {
        ScreenWindowTest::TearDown();
        lumo::screen2d::Screen2DByWindowSdl::setFrameBufferWritesAllowed(true);
    }
    const char* started() const { return GetParam().started; }
};

INSTANTIATE_TEST_SUITE_P(Presentations, PresentationTest,
                         ::testing::Values(Presentation{true, kStarted, "FrameBuffer"},
                                           Presentation{false, kStartedTexture, "Texture"}),
                         [](const ::testing::TestParamInfo<Presentation>& info) { return info.param.name; });

// RGB888 and ARGB8888 both hold a pixel in 32 bits with blue in the lowest byte; another byte
// order, another size or an unknown format is refused.
TEST(WindowSurfacePresentationTest, TakesOnlyThirtyTwoBitXrgbFrameBuffers) {
    using lumo::screen2d::sdl::Screen2DImplSdlSurface;
    EXPECT_TRUE(Screen2DImplSdlSurface::acceptsFormat(SDL_PIXELFORMAT_RGB888));
    EXPECT_TRUE(Screen2DImplSdlSurface::acceptsFormat(SDL_PIXELFORMAT_ARGB8888));
    for (const std::uint32_t other : {SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24,
                                      SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_UNKNOWN})
        EXPECT_FALSE(Screen2DImplSdlSurface::acceptsFormat(other)) << SDL_GetPixelFormatName(other);
}

TEST_P(PresentationTest, TheCanvasTakesTheClientSizeAndIsShownOneToOne) {
    makeScreen();
    EXPECT_EQ(screen->getWidth(), 800);
    EXPECT_EQ(screen->getHeight(), 600);
    EXPECT_TRUE(screen->canPresentPartially());
    EXPECT_FALSE(screen->needsFullPresent());
    EXPECT_FALSE(screen->checkDevice());
    EXPECT_EQ(countOf(screenLog.take(), started()), 1u);
    ASSERT_NE(screen->getCanvas(), nullptr);
    EXPECT_FALSE(screen->getCanvas()->hasDepthBuffer());
    EXPECT_EQ(canvas().getWidth(), 800);
    // The canvas keeps 3 bytes a pixel, so an 800-pixel row takes 2400 bytes.
    EXPECT_EQ(canvas().getPitch(), 2400);

    fillPattern(canvas(), 1);
    screen->presentAll();
    screen->flush();
    screen->endFrame();
    EXPECT_TRUE(showsInView(shown(), canvas(), Rect{0, 0, 800, 600}));
}

TEST_F(ScreenWindowTest, CanvasRowsArePaddedToFourBytes) {
    window->setClientSize(801, 3);
    settle();
    makeScreen();
    EXPECT_EQ(screen->getWidth(), 801);
    // 801 pixels at 3 bytes make 2403 bytes, rounded up to the next multiple of four, 2404.
    EXPECT_EQ(canvas().getPitch(), 2404);
}

TEST_P(PresentationTest, OnlyQueuedRectanglesAndTheirMarginReachTheWindow) {
    makeScreen();
    fillPattern(canvas(), 1);
    screen->presentAll();
    screen->flush();
    // A copy of the first picture, for checking that everything outside the queued rectangle still
    // shows it.
    const auto before = canvas().clone();

    fillPattern(canvas(), 2);
    screen->presentRect(300, 200, 10, 10);  // shown as (250, 150, 110, 110)
    screen->presentRect(10, 10, 0, 5);      // empty: nothing
    screen->flush();
    const auto s = shown();
    ASSERT_FALSE(s.pixels.empty());
    int wrong = 0;
    for (std::int32_t y = 0; y < 600; ++y)
        for (std::int32_t x = 0; x < 800; ++x) {
            // The rectangle grows by 50 pixels on each side: 300 - 50 = 250 and 10 + 2 × 50 = 110,
            // so x runs from 250 to 359 and y from 150 to 259.
            const bool queued = x >= 250 && x < 360 && y >= 150 && y < 260;
            const auto& source = queued ? canvas() : static_cast<lumo::image::ImageBitmap&>(*before);
            wrong += s.at(x, y) != rgbAt(source, x, y);
        }
    EXPECT_EQ(wrong, 0);

    // A flush with nothing queued shows nothing new.
    fillPattern(canvas(), 3);
    screen->flush();
    EXPECT_EQ(shown().pixels, s.pixels);
}

// Rows copied by a job runner's threads, its jobs taken last first, show what
// a copy on the calling thread shows, for the whole canvas and for parts; once
// the runner is taken away the flush copies alone.
TEST_P(PresentationTest, RowsCopiedOnAJobRunnerShowWhatOneThreadShows) {
    makeScreen();
    lumo::imagecompo::PaintWorkerPool pool(3);
    std::atomic<int> runs{0};
    std::atomic<std::size_t> jobs{0};
    // The whole canvas, then a tall part whose height is no whole number of
    // the runner's parts beside a low one.
    const auto frames = [&] {
        // Returns two captures: the whole canvas after pattern 1, then pattern 2 shown only inside
        // two rectangles.
        std::vector<Shown> out;
        fillPattern(canvas(), 1);
        screen->presentAll();
        screen->flush();
        out.push_back(shown());
        EXPECT_TRUE(showsInView(out.back(), canvas(), Rect{0, 0, 800, 600}));
        fillPattern(canvas(), 2);
        screen->presentRect(100, 3, 40, 590);
        screen->presentRect(500, 300, 200, 2);
        screen->flush();
        out.push_back(shown());
        return out;
    };
    // The runner gets a job count and a job, and hands the pool each index reversed, count - 1 -
    // i, so the picture must not depend on the order the jobs run in.
    screen->setJobRunner([&](std::size_t count, const std::function<void(std::size_t)>& job) {
        ++runs;
        jobs += count;
        pool.run(count, [&](std::size_t i) { job(count - 1 - i); });
    });
    const std::vector<Shown> onRunner = frames();
    const int runsOnRunner = runs;
    EXPECT_GE(runsOnRunner, 2);  // each frame, and each widened part tall enough
    EXPECT_GE(jobs, 4u);

    // An empty function takes the runner away; the unchanged run count below shows the flush no
    // longer calls it.
    screen->setJobRunner({});
    // A different whole picture first, so the window shows pattern 1 again only because frames()
    // presents it.
    fillPattern(canvas(), 3);
    screen->presentAll();
    screen->flush();
    const std::vector<Shown> alone = frames();
    EXPECT_EQ(runs, runsOnRunner);
    ASSERT_EQ(onRunner.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        ASSERT_FALSE(alone[i].pixels.empty());
        EXPECT_EQ(onRunner[i].pixels, alone[i].pixels) << i;
    }
    // The second frame is partly old, partly new.
    EXPECT_NE(alone[1].pixels, alone[0].pixels);
    EXPECT_FALSE(showsInView(alone[1], canvas(), Rect{0, 0, 800, 600}));
}

TEST_P(PresentationTest, AScaledViewIsTheImageEnginesScaledDrawingAlsoAfterPartialUpdates) {
    makeScreen();
    // Method 2 stretches 800 × 600 to the whole 1000 × 700 client area, scaling x by 1.25 and y by
    // about 1.167.
    setSettings([](FullscreenSettings& s) { s.windowStretchMethod = 2; });
    resize(1000, 700);  // stretched unevenly
    fillPattern(canvas(), 1);
    screen->presentAll();
    screen->flush();
    EXPECT_TRUE(showsInView(shown(), *scaledReference(canvas(), 1000, 700), Rect{0, 0, 1000, 700}));

    // Two changed spots, each presented alone: the margin makes the resampled
    // part match a drawing of the whole new canvas.
    for (std::int32_t y = 100; y < 140; ++y)
        for (std::int32_t x = 400; x < 407; ++x) canvas().getPixelAddress(x, y)[1] ^= 0xA5;
    // The second spot is the bottom-right pixel, where the margin around it runs past both canvas
    // edges.
    canvas().getPixelAddress(799, 599)[2] ^= 0xFF;
    screen->presentRect(400, 100, 7, 40);
    screen->presentRect(799, 599, 1, 1);
    screen->flush();
    EXPECT_TRUE(showsInView(shown(), *scaledReference(canvas(), 1000, 700), Rect{0, 0, 1000, 700}));
}

TEST_P(PresentationTest, TheClientAreaAroundTheViewIsBlackInEveryMethod) {
    makeScreen();
    fillPattern(canvas(), 4);
    struct Case {
        std::int32_t method, width, height;
        Rect view;
    };
    // The view is where the canvas lands, and all outside it must be black. Method 1 in 1000 × 600
    // scales by 1000 / 800 = 1.25 to 750 rows, centred at (600 - 750) / 2 = -75. Method 0 in 1601
    // × 1201 takes the smaller factor, 1601 / 800, giving 600 × 2.00125 = 1200.75 rows, cut to
    // 1200, which leaves one row.
    const Case cases[] = {
        {0, 1000, 600, {100, 0, 800, 600}},    // bands left and right, the canvas 1:1
        {0, 800, 1000, {0, 200, 800, 600}},    // bands above and below
        {1, 1000, 600, {0, -75, 1000, 750}},   // filled, cut off above and below
        {3, 640, 480, {-80, -60, 800, 600}},   // centred in a smaller window
        {3, 900, 700, {50, 50, 800, 600}},     // centred with four bands
        {0, 1601, 1201, {0, 0, 1601, 1200}},  // one black row below
    };
    for (const Case& c : cases) {
        setSettings([&](FullscreenSettings& s) { s.windowStretchMethod = c.method; });
        resize(c.width, c.height);  // the window repaints itself
        // An 800 × 600 view is the canvas one to one, so it is compared with the canvas itself
        // rather than a resampled copy.
        const bool unscaled = c.view.width == 800 && c.view.height == 600;
        const auto reference = scaledReference(canvas(), c.view.width, c.view.height);
        EXPECT_TRUE(showsInView(shown(), unscaled ? canvas() : *reference, c.view))
            << "method " << c.method << " in " << c.width << " x " << c.height;
    }
}

TEST_P(PresentationTest, OnlyAChangedFitFlagOfTheCurrentStateRepaints) {
    makeScreen();
    fillPattern(canvas(), 5);
    // 700 / 600 scales the width to 800 × 7 / 6 = 933 pixels, centred at (1000 - 933) / 2 = 33.
    resize(1000, 700);  // fitted: (33, 0, 933, 700)
    velmarin::test::RecordingRawListener paints;
    // Records the raw window's messages, so that paint messages can be counted.
    sdl->getRaw().addListener(&paints);

    setSettings([](FullscreenSettings& s) { s.windowStretchMethod = 2; });
    setSettings([](FullscreenSettings& s) { s.fitInFullscreen = false; });
    // Neither change touches the fit flag of the windowed state the window is in, so no paint
    // message arrives.
    settle();
    EXPECT_TRUE(paints.only(WM_PAINT).empty());
    EXPECT_EQ(shown().at(10, 350), 0u);  // still the fitted picture's band

    setSettings([](FullscreenSettings& s) { s.fitInWindow = false; });
    setSettings([](FullscreenSettings& s) { s.fitInWindow = true; });  // one repaint for both
    setSettings([](FullscreenSettings& s) { s.fitInWindow = false; });
    settle();
    // Three changes before one settle leave fitInWindow changed once overall, from true to false,
    // and bring a single paint.
    EXPECT_EQ(paints.only(WM_PAINT).size(), 1u);
    // Unfitted, even with method 2, the canvas sits one to one in the middle: (1000 - 800) / 2 =
    // 100 and (700 - 600) / 2 = 50.
    EXPECT_TRUE(showsInView(shown(), canvas(), Rect{100, 50, 800, 600}));  // centred
    EXPECT_FALSE(screen->getFullscreenSettings().fitInWindow);
    EXPECT_EQ(screen->getFullscreenSettings().windowStretchMethod, 2);
    sdl->getRaw().removeListener(&paints);
}

TEST_P(PresentationTest, AltEnterSwitchesToFullScreenAndBack) {
    makeScreen();
    fillPattern(canvas(), 6);
    screenLog.take();
    // Left Alt is held and then Return is pressed; the screen takes that combination as the
    // full-screen switch.
    pushKey(true, SDLK_LALT, SDL_SCANCODE_LALT);
    pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    settle();
    ASSERT_TRUE(window->isFullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(sdl->getRaw().sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(window->getCurrentClientSize(), (lumo::core::WindowSize{1024, 768}));
    // The desktop's 1024 x 768 shows the canvas fitted, which here fills it.
    EXPECT_TRUE(showsInView(shown(), *scaledReference(canvas(), 1024, 768), Rect{0, 0, 1024, 768}));
    EXPECT_EQ(countOf(screenLog.take(), started()), 1u);
    // The key went no further: the recorder behind the screen saw only Alt.
    for (const auto& m : recorder.only(WM_SYSKEYDOWN)) EXPECT_NE(m.wParam, VK_RETURN);

    // Alt is never released: Return goes up and down again, and the same combination switches back
    // to the 800 × 600 window.
    pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
    pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    settle();
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_FALSE(SDL_GetWindowFlags(sdl->getRaw().sdlWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window->getCurrentClientSize(), (lumo::core::WindowSize{800, 600}));
    EXPECT_TRUE(showsInView(shown(), canvas(), Rect{0, 0, 800, 600}));

    // The window's own switch goes the same way.
    ASSERT_TRUE(window->setFullscreen(true));
    EXPECT_TRUE(sdl->getRaw().isInFullscreen());
    ASSERT_TRUE(window->setFullscreen(false));
    EXPECT_FALSE(sdl->getRaw().isInFullscreen());
}

TEST_F(ScreenWindowTest, WhenNoStateCanBeShownTheSwitchSaysSo) {
    makeScreen();
    window->destroy();  // every presentation needs the window
    screenLog.take();
    EXPECT_FALSE(window->setFullscreen(true));
    EXPECT_FALSE(window->isFullscreen());
    const Strings log = screenLog.take();
    EXPECT_EQ(countOf(log, kNoPresentation), 2u);
    EXPECT_EQ(countOf(log, kSwitchFailed), 1u);
    screen->presentAll();
    screen->flush();  // presents nothing, harmlessly
    EXPECT_FALSE(screen->checkDevice());
}

TEST_F(ScreenWindowTest, ALostRendererIsMadeAgainAndShowsTheWholeCanvas) {
    // Forces the texture presentation, whose renderer the reset below concerns; Restore turns
    // frame-buffer writes back on when the test leaves, also after a failed assertion.
    lumo::screen2d::Screen2DByWindowSdl::setFrameBufferWritesAllowed(false);
    struct Restore {
        ~Restore() { lumo::screen2d::Screen2DByWindowSdl::setFrameBufferWritesAllowed(true); }
    } restore;
    makeScreen();
    fillPattern(canvas(), 7);
    screen->presentAll();
    screen->flush();
    screenLog.take();

    fillPattern(canvas(), 8);  // not presented: only the recovery shows it
    // SDL's event for a lost render device, pushed as if the driver had sent it.
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    settle();
    EXPECT_FALSE(screen->checkDevice());
    // The texture presentation starts once more and shows pattern 8, although only pattern 7 was
    // presented.
    EXPECT_EQ(countOf(screenLog.take(), kStartedTexture), 1u);
    EXPECT_TRUE(showsInView(shown(), canvas(), Rect{0, 0, 800, 600}));
    EXPECT_FALSE(screen->checkDevice());
    // A second check after the recovery finds nothing to do and logs nothing.
    EXPECT_TRUE(screenLog.take().empty());
}

TEST_F(ScreenWindowTest, EndingAFrameForgetsTheDepthClear) {
    makeScreen();
    // Asking for the frame's depth buffer marks it cleared, and endFrame takes that mark away.
    screen->getCanvas()->getDepthBufferForFrame();
    EXPECT_TRUE(screen->getCanvas()->isDepthCleared());
    screen->endFrame();
    EXPECT_FALSE(screen->getCanvas()->isDepthCleared());
}

TEST_F(ScreenWindowTest, TheInputMapsTheWindowsMouseOntoTheCanvas) {
    // The mouse attachment goes in before the screen is made, under the name the screen's input
    // looks for.
    auto mouse = std::make_shared<lumo::core::WindowMouse>(*window);
    window->attachments()["WindowMouse"] = mouse;
    makeScreen();
    resize(1000, 600);  // view (100, 0, 800, 600)
    auto* input = dynamic_cast<lumo::screen2d::Screen2DInputByWindow*>(screen->getInput());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getViewRect(), (Rect{100, 0, 800, 600}));
    velmarin::test::InputRecorder listener;
    input->addListener(&listener);
    pushMotion(150, 300);
    pushMotion(50, 300);
    pushButton(true, SDL_BUTTON_LEFT, 1, 950, 10);
    settle();
    // x 150 is canvas 50; x 50 lies in the left band and gives a leave; the press at 950 lies past
    // the view, so it is clamped to 799 with a move before it and a leave after it.
    EXPECT_EQ(listener.take(), (Strings{"move 50,300", "leave", "move 799,10 b1", "leftDown 799,10 b1", "leave"}));
    input->removeListener(&listener);
    // The screen goes before the attachments are cleared, while the mouse its input listens to
    // still exists.
    screen.reset();
    window->attachments().clear();
}

// The presses a component hears, as "button:clicks".
class PressRecorder : public lumo::imagecompo::RoutedMouseEventListener {
public:
    // Each press handler records its button and the event's click count.
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override { add("left", args); }
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override { add("right", args); }
    void mouseMiddleButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override { add("middle", args); }

    Strings presses;

private:
    void add(const char* button, const lumo::imagecompo::RoutedMouseEventArgs& args) {
        presses.push_back(std::string(button) + ":" + std::to_string(args.event.clickCount));
    }
};

TEST_F(ScreenWindowTest, ADoubleClickInTheWindowReachesAComponentAsASecondClick) {
    window->attachments()["WindowMouse"] = std::make_shared<lumo::core::WindowMouse>(*window);
    makeScreen();
    // The root gets the screen with a deleter that does nothing, so the fixture keeps owning it.
    lumo::imagecompo::ScreenInputComponent root({screen.get(), [](lumo::screen2d::Screen2D*) {}});
    root.setVisible(true);
    root.setBounds(Rect{0, 0, 800, 600});
    auto* target = velmarin::test::addNew(root, 100, 100, Rect{0, 0, 200, 200});
    PressRecorder recorder;
    for (const auto list : {lumo::imagecompo::kMouseLeftButtonDownList, lumo::imagecompo::kMouseRightButtonDownList,
                            lumo::imagecompo::kMouseMiddleButtonDownList})
        target->addRoutedMouseListener(list, &recorder);
    velmarin::test::InputRecorder input;
    screen->getInput()->addListener(&input);

    // SDL counts the clicks of a series; every second one is a double click.
    pushMotion(150, 150);
    for (const std::uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
        for (std::uint8_t clicks = 1; clicks <= 3; ++clicks) {
            pushButton(true, button, clicks, 150, 150);
            pushButton(false, button, clicks, 150, 150);
        }
    }
    settle();
    // Presses reach the component only when the queued messages are run.
    velmarin::test::drainMessages();

    // The third click of each series reaches the component as a first click again.
    EXPECT_EQ(recorder.presses, (Strings{"left:1", "left:2", "left:1", "right:1", "right:2", "right:1", "middle:1",
                                         "middle:2", "middle:1"}));
    const Strings calls = input.take();
    // The screen's own listener sees exactly one left press flagged double.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "leftDown 150,150 b1 double"), 1) << ::testing::PrintToString(calls);
    screen->getInput()->removeListener(&input);
    window->attachments().clear();
}

TEST(ScreenOverAnotherWindowTest, HasNoCanvasNoInputAndNoSize) {
    // The window's implementation is not an SDL window, so the screen makes no canvas and no
    // input.
    auto window = std::make_shared<lumo::core::Window>(std::make_unique<velmarin::test::NullWindowImpl>());
    lumo::screen2d::Screen2DByWindow screen(window);
    EXPECT_EQ(screen.getWidth(), 0);
    EXPECT_EQ(screen.getHeight(), 0);
    EXPECT_EQ(screen.getCanvas(), nullptr);
    EXPECT_EQ(screen.getInput(), nullptr);
    EXPECT_FALSE(screen.checkDevice());
    EXPECT_FALSE(screen.needsFullPresent());
    screen.presentRect(0, 0, 10, 10);
    screen.presentAll();
    screen.flush();
    screen.endFrame();
    FullscreenSettings changed;
    changed.windowStretchMethod = 2;
    // This screen does not keep the settings it is given and still reports the defaults.
    screen.setFullscreenSettings(changed);
    EXPECT_EQ(screen.getFullscreenSettings(), FullscreenSettings{});
}

// Full screen on SDL's dummy driver, whose one display has one mode (1024 x
// 768), so that asking for another mode fails.
class ScreenOnModeDisplayTest : public ScreenWindowTest {
private:
    // Members are built when the fixture object is made, before gtest calls SetUp, so the
    // fixture's window is made on the dummy driver.
    velmarin::test::SdlVideoOnDriver video_{"dummy"};
};

TEST_F(ScreenOnModeDisplayTest, AFailedSwitchLeavesAWorkingWindowedPresentation) {
    makeScreen();
    setSettings([](FullscreenSettings& s) {
        s.changeDisplayMode = true;
        s.fullscreenWidth = 1280;  // not a mode of this display
        s.fullscreenHeight = 960;
    });
    fillPattern(canvas(), 9);
    screenLog.take();
    pushKey(true, SDLK_LALT, SDL_SCANCODE_LALT);
    pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    settle();
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_FALSE(sdl->getRaw().isInFullscreen());
    const Strings log = screenLog.take();
    // The window's own explanation, which no box can show here.
    EXPECT_EQ(countOf(log, kModeLacking), 1u);
    EXPECT_EQ(countOf(log, kNoPresentation), 1u);
    EXPECT_EQ(countOf(log, kStarted), 1u);  // the windowed one again
    EXPECT_EQ(countOf(log, kSwitchFailed), 0u);
    screen->presentAll();
    screen->flush();
    EXPECT_TRUE(showsInView(shown(), canvas(), Rect{0, 0, 800, 600}));

    // The mode the display has works.
    setSettings([](FullscreenSettings& s) {
        s.fullscreenWidth = 1024;
        s.fullscreenHeight = 768;
    });
    ASSERT_TRUE(window->setFullscreen(true));
    // Asking for the display's own mode succeeds and counts as a change of display mode.
    EXPECT_TRUE(sdl->getRaw().displayModeChanged());
    settle();
    EXPECT_TRUE(showsInView(shown(), *scaledReference(canvas(), 1024, 768), Rect{0, 0, 1024, 768}));
}

}  // namespace

/*
 * Tests WindowSdl and its raw window: how creation parameters are built before a window exists and
 * stay fixed after it does, where a centred window lands, how title and style changes reach a live
 * window, and how full screen is entered, left and refused. The plain tests use a WindowSdl that
 * has no window. CreatedWindowTest and FullscreenTest get a window from SdlWindowTest, shown at
 * 100,50 with a 320x200 client area. FullscreenTest moves video to SDL's dummy driver, whose one
 * display has a single 1024x768 mode, and reads the failure messages from a captured log. Two
 * other checks skip unless the offscreen driver is running.
 */
#include <gtest/gtest.h>

#include "platform/sdl/DisplayModeSdl.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullWindowImpl.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SdlVideoStop.h"

using namespace lumo::core;
using velmarin::test::SdlWindowTest;
using velmarin::test::pumpEvents;

namespace {

// Stands in for the platform's full-screen switch: it records each state it is asked for and
// answers with succeed, so a test can make the switch fail.
class FakeFullscreenHandler : public WindowSdlFullscreenImpl {
public:
    bool switchFullscreen(bool on) override {
        calls.push_back(on);
        return succeed;
    }
    std::vector<bool> calls;
    bool succeed = true;
};

// Without a handler, setFullscreen only records the state and succeeds. With one, the handler is
// asked only when the state would change, and a refusal leaves the old state in place. That is why
// calls holds two false requests and no true.
TEST(WindowSdlTest, SetFullscreenWithAndWithoutAHandler) {
    WindowSdl window;
    EXPECT_TRUE(window.setFullscreen(true));
    EXPECT_TRUE(window.isFullscreen());
    FakeFullscreenHandler handler;
    window.setFullscreenHandler(&handler);
    EXPECT_TRUE(window.setFullscreen(true));  // already there: the handler is not asked
    EXPECT_TRUE(handler.calls.empty());
    handler.succeed = false;
    EXPECT_FALSE(window.setFullscreen(false));
    EXPECT_TRUE(window.getFullscreen());
    handler.succeed = true;
    EXPECT_TRUE(window.setFullscreen(false));
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_EQ(handler.calls, (std::vector<bool>{false, false}));
}

TEST(WindowSdlTest, SettersChangeTheCreationParameters) {
    WindowSdl window;
    const auto& p = window.getCreateParam();
    // setFixedFrameStyle clears the 0x00050000 bits, giving 0x06CA0000, and setResizable(true)
    // puts them back. The popup mask turns the byte CF into 0B, so the popup style is 0x060B0000
    // with WS_POPUP added.
    EXPECT_EQ(p.style, 0x06CF0000u);
    window.setFixedFrameStyle();
    EXPECT_EQ(p.style, 0x06CF0000u & ~0x00050000u);
    window.setResizable(true);
    EXPECT_EQ(p.style, 0x06CF0000u);
    window.setPopupStyle();
    EXPECT_EQ(p.style, (0x06CF0000u & 0xFF3BFFFFu) | WS_POPUP);
    window.setOverlappedStyle();
    window.setMinimizeBox(false);
    window.setMaximizeBox(false);
    EXPECT_EQ(p.style, 0x06CF0000u & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

    // Centring keeps the stored x and y, here still 0, and setPosition turns centring off again.
    // Default position and default size are stored as CW_USEDEFAULT.
    window.setCenteredPosition();
    EXPECT_TRUE(p.centered);
    EXPECT_EQ(p.x, 0);
    window.setPosition(5, 6);
    EXPECT_FALSE(p.centered);
    EXPECT_EQ(p.y, 6);
    window.setDefaultPosition();
    EXPECT_EQ(p.x, CW_USEDEFAULT);

    window.setWindowSize(300, 200);
    EXPECT_FALSE(p.sizeIsClientSize);
    window.setClientSize(640, 480);
    EXPECT_TRUE(p.sizeIsClientSize);
    EXPECT_EQ(p.width, 640);
    window.setDefaultSize();
    EXPECT_EQ(p.height, CW_USEDEFAULT);

    EXPECT_FALSE(window.hasFixedClientSize());
    // A fixed client size also becomes the creation size and marks it as a client size. A zero
    // height gives up the fixed size again.
    window.setFixedClientSize(800, 600);
    EXPECT_TRUE(window.hasFixedClientSize());
    EXPECT_EQ(p.width, 800);
    EXPECT_TRUE(p.sizeIsClientSize);
    EXPECT_EQ(window.getClientSize(), (WindowSize{800, 600}));
    window.setFixedClientSize(800, 0);
    EXPECT_FALSE(window.hasFixedClientSize());

    // Without a window the getters give zeros.
    EXPECT_EQ(window.getCurrentClientSize(), (WindowSize{0, 0}));
    EXPECT_EQ(window.getNormalPosition(), (WindowPoint{0, 0}));
    EXPECT_FALSE(window.isResizable());
    EXPECT_FALSE(window.hasFocus());
}

// An owner whose implementation is not a WindowSdl is ignored and leaves parent null. An SDL
// owner's raw window becomes the parent.
TEST(WindowSdlTest, OwnerMustBeAnSdlWindow) {
    WindowSdl window;
    Window sdlOwner(std::make_unique<WindowSdl>());
    Window otherOwner(std::make_unique<velmarin::test::NullWindowImpl>());
    window.setOwner(otherOwner);
    EXPECT_EQ(window.getCreateParam().parent, nullptr);
    window.setOwner(sdlOwner);
    EXPECT_EQ(window.getCreateParam().parent, &static_cast<WindowSdl*>(sdlOwner.getImpl())->getRaw());
}

// A null driver name, as when video is not running, counts as not headless.
bool onHeadlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string(driver) == "offscreen";
}

TEST(WindowSdlTest, CentredPlacementOnTheScreen) {
    // The headless screen is 1024 x 768; the frame is not known before creation.
    struct Case {
        std::int32_t width, height, dx, dy;
        WindowPoint want;
    };
    // Each point is the screen size minus the client size, halved, plus the offset. For 400x300
    // that is (1024-400)/2=312 and (768-300)/2=234, and the offset 10,-20 gives 322,214. For
    // 2000x1000, y would be (768-1000)/2=-116, but it is held at 0 while x stays at -488.
    const Case cases[] = {
        {400, 300, 0, 0, {312, 234}},
        {400, 300, 10, -20, {322, 214}},
        {2000, 1000, 0, 0, {-488, 0}},  // too tall: the title bar stays on the screen
    };
    for (const Case& c : cases) {
        WindowSdlRaw raw;
        WindowSdlRawCreateParam param;
        param.centered = true;
        param.x = c.dx;
        param.y = c.dy;
        param.sizeIsClientSize = true;
        param.width = c.width;
        param.height = c.height;
        ASSERT_TRUE(raw.create(param));
        if (!onHeadlessDriver()) GTEST_SKIP() << "the expected places are those of the offscreen driver";
        const WindowRect r = raw.getWindowRect();
        EXPECT_EQ((WindowPoint{r.left, r.top}), c.want) << c.width << "x" << c.height;
    }
}

using CreatedWindowTest = SdlWindowTest;

TEST_F(CreatedWindowTest, CreatedOnceWithItsTitleSizeAndPosition) {
    SDL_Window* w = sdl->getRaw().sdlWindow();
    EXPECT_STREQ(SDL_GetWindowTitle(w), "test window");
    EXPECT_EQ(window->getCurrentClientSize(), (WindowSize{320, 200}));
    EXPECT_EQ(window->getWindowPosition(), (WindowPoint{100, 50}));
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(window->isResizable());
    // The fixture has already created the window, so a second create is refused.
    EXPECT_FALSE(window->create());
}

TEST_F(CreatedWindowTest, CreationSettersHaveNoEffectAfterwards) {
    const WindowSdlRawCreateParam before = sdl->getCreateParam();
    window->setPosition(1, 2);
    window->setClassName(u"late");
    window->setIcon(u"late");
    window->setDefaultSize();
    window->setWhiteBackground();
    const WindowSdlRawCreateParam& after = sdl->getCreateParam();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.className, before.className);
    EXPECT_EQ(after.iconName, before.iconName);
    EXPECT_EQ(after.width, before.width);
    // setWhiteBackground came after creation, so the flag stays false in the stored parameters,
    // and the live window does not move to 1,2.
    EXPECT_FALSE(after.whiteBackground);
    EXPECT_EQ(window->getWindowPosition(), (WindowPoint{100, 50}));
}

TEST_F(CreatedWindowTest, TitleAndStylesChangeTheLiveWindow) {
    SDL_Window* w = sdl->getRaw().sdlWindow();
    window->setTitle(u"t\u00EAte");
    // The title is converted from UTF-16 to UTF-8: U+00EA becomes the two bytes C3 AA.
    EXPECT_STREQ(SDL_GetWindowTitle(w), "t\xC3\xAAte");
    // The headless driver cannot change a live window's frame, so only the
    // styles are checked here.
    window->setResizable(false);
    EXPECT_FALSE(window->isResizable());
    window->setPopupStyle();
    EXPECT_EQ(sdl->getRaw().getStyle() & (WS_POPUP | WS_CAPTION), WS_POPUP);
    window->setOverlappedStyle();
    // WS_VISIBLE is masked out because the shown window carries it. The rest must equal the style
    // the window was created with, so the overlapped style restores the resizable bits that
    // setResizable(false) cleared.
    EXPECT_EQ(sdl->getRaw().getStyle() & ~WS_VISIBLE, 0x06CF0000u);
    EXPECT_TRUE(window->isResizable());
}

TEST_F(CreatedWindowTest, FixedClientSizeIsRestored) {
    // On a live window the fixed size is only stored until restoreClientSize applies it. The
    // current size stays 320x200 until then.
    window->setFixedClientSize(256, 128);
    EXPECT_EQ(window->getClientSize(), (WindowSize{256, 128}));
    EXPECT_EQ(window->getCurrentClientSize(), (WindowSize{320, 200}));
    window->restoreClientSize();
    EXPECT_EQ(window->getCurrentClientSize(), (WindowSize{256, 128}));
    EXPECT_EQ(window->getNormalClientSize(), (WindowSize{256, 128}));
}

TEST_F(CreatedWindowTest, ADisplayThatCannotChangeModesGoesFullScreenAtTheDesktopSize) {
    if (!onHeadlessDriver()) GTEST_SKIP() << "needs the offscreen driver, which lists no mode it could switch to";
    WindowSdlRaw& raw = sdl->getRaw();
    EXPECT_TRUE(enumerateDisplayModes(0).empty());
    // The offscreen driver lists no modes, so a 640x480 request falls back to desktop full screen
    // at the display's 1024x768, and the display mode is left unchanged.
    ASSERT_TRUE(raw.changeToFullscreen(640, 480));
    EXPECT_FALSE(raw.displayModeChanged());
    EXPECT_EQ(raw.getFullscreenSize(), (WindowSize{1024, 768}));
    EXPECT_EQ(SDL_GetWindowFlags(raw.sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    raw.changeToWindowed();
    // Leaving full screen brings back the 320x200 client area saved on entry.
    EXPECT_EQ(window->getCurrentClientSize(), (WindowSize{320, 200}));
}

// Full screen on SDL's dummy driver: one display of 1024 x 768 with that one mode.
class FullscreenTest : public SdlWindowTest {
protected:
    // The ASSERT stops the test if the dummy driver did not take over, because every expected size
    // below is that driver's.
    void SetUp() override {
        SdlWindowTest::SetUp();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    }

    WindowSdlRaw& raw() { return sdl->getRaw(); }
    // The failure boxes, which no display can show here, go to the log.
    const std::vector<std::u16string>& shown() const { return log_->lines; }

private:
    // Members are built when the fixture is constructed, before SetUp runs, so the base SetUp
    // creates its window on this driver. They are destroyed after TearDown has dropped the window.
    velmarin::test::SdlVideoOnDriver video_{"dummy"};
    // Collects warnings of the Fullscreen category, where the failure messages of
    // changeToFullscreen end up.
    std::shared_ptr<velmarin::test::CapturingOutput> log_ =
        velmarin::test::captureLog(u"Fullscreen", lumo::log::kLevelWarning);
};

TEST_F(FullscreenTest, TheHeadlessDisplayHasOneMode) {
    const DisplayMode desktop = getRegistryDisplayMode(0);
    EXPECT_EQ(desktop.width, 1024u);
    EXPECT_EQ(desktop.height, 768u);
    EXPECT_EQ(desktop.bitsPerPixel, 32u);
    EXPECT_EQ(enumerateDisplayModes(0), std::vector<DisplayMode>{desktop});
    DisplayMode chosen;
    // A request is met by a mode at least as large: 640x480 gets the 1024x768 desktop mode, and
    // 1280x960 finds nothing.
    EXPECT_TRUE(chooseDisplayMode(chosen, 640, 480, 0));
    EXPECT_EQ(chosen, desktop);
    EXPECT_FALSE(chooseDisplayMode(chosen, 1280, 960, 0));
}

TEST_F(FullscreenTest, OnAndOffRestoresTheGeometryAndStyle) {
    // The 640x480 request switches to the single 1024x768 mode, so the display mode counts as
    // changed and the full-screen size is the mode's.
    ASSERT_TRUE(raw().changeToFullscreen(640, 480));
    EXPECT_TRUE(raw().isInFullscreen());
    EXPECT_TRUE(raw().displayModeChanged());
    EXPECT_EQ(raw().getFullscreenSize(), (WindowSize{1024, 768}));
    EXPECT_TRUE(SDL_GetWindowFlags(raw().sdlWindow()) & SDL_WINDOW_FULLSCREEN);
    // The saved geometry answers while in full screen.
    EXPECT_EQ(window->getNormalClientSize(), (WindowSize{320, 200}));
    EXPECT_EQ(window->getNormalPosition(), (WindowPoint{100, 50}));
    EXPECT_TRUE(window->isResizable());
    // A second request while in full screen succeeds without doing anything more.
    EXPECT_TRUE(raw().changeToFullscreen(640, 480));  // already there

    raw().changeToWindowed();
    EXPECT_FALSE(raw().isInFullscreen());
    EXPECT_FALSE(SDL_GetWindowFlags(raw().sdlWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window->getCurrentClientSize(), (WindowSize{320, 200}));
    EXPECT_EQ(window->getWindowPosition(), (WindowPoint{100, 50}));
    EXPECT_TRUE(window->isResizable());
    // An empty log shows that entering and leaving full screen raised no warning.
    EXPECT_TRUE(shown().empty());
}

TEST_F(FullscreenTest, SizeAndStyleChangesInFullScreenApplyWhenLeaving) {
    ASSERT_TRUE(raw().changeToFullscreen(640, 480));
    // These changes go into the saved normal geometry while the window stays full screen, and are
    // applied only when it leaves.
    window->setClientSize(300, 150);
    window->setResizable(false);
    EXPECT_EQ(window->getNormalClientSize(), (WindowSize{300, 150}));
    EXPECT_TRUE(SDL_GetWindowFlags(raw().sdlWindow()) & SDL_WINDOW_FULLSCREEN);
    raw().changeToWindowed();
    EXPECT_EQ(window->getCurrentClientSize(), (WindowSize{300, 150}));
    EXPECT_FALSE(window->isResizable());
}

TEST_F(FullscreenTest, KeepingTheDesktopModeCoversTheDisplay) {
    raw().setKeepDesktopMode(true);
    // With the desktop mode kept, no mode is chosen, so a request larger than every mode still
    // succeeds and covers the 1024x768 desktop.
    ASSERT_TRUE(raw().changeToFullscreen(1280, 960));  // no mode needs to fit
    EXPECT_FALSE(raw().displayModeChanged());
    EXPECT_EQ(raw().getFullscreenSize(), (WindowSize{1024, 768}));
    EXPECT_EQ(SDL_GetWindowFlags(raw().sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    window->destroy();  // leaves full screen first
    EXPECT_FALSE(raw().isInFullscreen());
}

TEST_F(FullscreenTest, FailuresShowTheirMessageAndChangeNothing) {
    // First failure: no mode is 1280x960 or larger.
    EXPECT_FALSE(raw().changeToFullscreen(1280, 960));
    raw().setRequestedMode(1280, 0, 0, 0);  // the chosen 1024 x 768 becomes 1280 x 768, which does not exist
    EXPECT_FALSE(raw().changeToFullscreen(640, 480));
    // Each failure writes exactly one line, in the order the failures happened.
    ASSERT_EQ(shown().size(), 2u);
    const std::u16string caption = u"Error: changeToFullscreen failed.: ";
    EXPECT_EQ(shown()[0], caption + u"Cannot find a suitable display mode.\nCannot use fullscreen-mode in this computer "
                                  u"or current settings.\nPlease use window-mode or change related settings.");
    EXPECT_EQ(shown()[1], caption + u"Cannot change display settings immediately.\nCannot use fullscreen-mode in this "
                                  u"computer or current settings.\nPlease use window-mode or change related settings.");
    // After both failures the window is still windowed at its old size.
    EXPECT_FALSE(raw().isInFullscreen());
    EXPECT_FALSE(SDL_GetWindowFlags(raw().sdlWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window->getCurrentClientSize(), (WindowSize{320, 200}));
}

TEST_F(FullscreenTest, OnOneMonitorSwitchingAwayLeavesAndComingBackReenters) {
    // Losing focus leaves full screen whether or not it is wanted. Gaining focus goes back only
    // while setFullscreenWanted(true) holds. pumpEvents is what delivers the pushed events.
    ASSERT_TRUE(raw().changeToFullscreen(640, 480));
    raw().setFullscreenWanted(true);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pumpEvents();
    EXPECT_FALSE(raw().isInFullscreen());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pumpEvents();
    EXPECT_TRUE(raw().isInFullscreen());
    raw().setFullscreenWanted(false);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pumpEvents();
    EXPECT_FALSE(raw().isInFullscreen());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pumpEvents();
    EXPECT_FALSE(raw().isInFullscreen());
}

TEST_F(FullscreenTest, NoScreenSaverInFullScreen) {
    // The screen saver command returns 0 while windowed and 1 once in full screen.
    EXPECT_EQ(raw().handleMessage(WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    ASSERT_TRUE(raw().changeToFullscreen(640, 480));
    EXPECT_EQ(raw().handleMessage(WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
}

}  // namespace

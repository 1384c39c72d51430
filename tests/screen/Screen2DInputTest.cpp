/*
 * Tests the screen input, which turns a window's mouse, key and focus events into calls on its own
 * listeners in canvas coordinates. FakeInput fixes the view rectangle, where the canvas sits in
 * the client area, and the canvas size, from which the input maps points both ways. FakeWindow
 * supplies the mouse and keyboard attachments that attach() listens to. The fixture attaches in
 * SetUp and then drives the input only by notifying those attachments, reading the calls back as
 * text from InputRecorder listeners.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Window.h"
#include "platform/core/WindowKeyboard.h"
#include "platform/core/WindowMouse.h"
#include "screen/screen2d/Screen2DInputByWindow.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/ScreenInputFixtures.h"
#include "tests/support/NullWindowImpl.h"

using lumo::Rect;
using lumo::core::WindowKeyEvent;
using lumo::core::WindowKeyboard;
using lumo::core::WindowKeyboardListener;
using lumo::core::WindowMouse;
using lumo::core::WindowMouseEvent;
using lumo::core::WindowMouseListener;
using lumo::screen2d::ScreenSize;
using Point = lumo::imagecompo::Point;
using Strings = std::vector<std::string>;
using velmarin::test::InputRecorder;

namespace {

// hasFocus reports the flag, so a test can make a window that already has focus when the input
// attaches.
class FocusableWindowImpl : public velmarin::test::NullWindowImpl {
public:
    bool hasFocus() override { return focused; }
    bool focused = false;
};

// Screen input whose view and canvas the test sets.
class FakeInput : public lumo::screen2d::Screen2DInputByWindow {
public:
    Rect getViewRect() override { return view; }
    ScreenSize getScreenSize() override { return size; }
    // An 800 × 600 canvas shown one to one, 100 pixels from the left of the client area.
    Rect view{100, 0, 800, 600};
    ScreenSize size{800, 600};
};

// A window with its mouse and keyboard attachments, as the main window has them.
struct FakeWindow {
    // The attachments are stored under the names the input looks for when it attaches.
    explicit FakeWindow(bool focused = false) {
        auto impl = std::make_unique<FocusableWindowImpl>();
        impl->focused = focused;
        window = std::make_shared<lumo::core::Window>(std::move(impl));
        mouse = std::make_shared<WindowMouse>(*window);
        keyboard = std::make_shared<WindowKeyboard>(*window);
        window->attachments()["WindowMouse"] = mouse;
        window->attachments()["WindowKeyboard"] = keyboard;
    }
    std::shared_ptr<lumo::core::Window> window;
    std::shared_ptr<WindowMouse> mouse;
    std::shared_ptr<WindowKeyboard> keyboard;
};

class Screen2DInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        input.attach(host.window);
        input.addListener(&first);
    }

    void mouse(void (WindowMouseListener::*slot)(WindowMouseEvent&), std::int32_t kind, std::int32_t x, std::int32_t y,
               std::int32_t buttons = 0, std::int32_t delta = 0) {
        WindowMouseEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.keyFlags = buttons;
        e.wheelDelta = delta;
        // Sends the event to the mouse attachment's listeners, the attached input among them.
        host.mouse->notify(slot, e);
    }
    void move(std::int32_t x, std::int32_t y) { mouse(&WindowMouseListener::onMouseMove, WindowMouseEvent::kMove, x, y); }
    void leftDown(std::int32_t x, std::int32_t y) {
        mouse(&WindowMouseListener::onLeftButtonDown, WindowMouseEvent::kLeftDown, x, y, 1);
    }
    // The window's consumed answer.
    bool key(std::int32_t code, bool down = true, bool repeat = false) {
        WindowKeyEvent e;
        e.kind = WindowKeyEvent::kKey;
        e.code = code;
        e.pressed = down;
        e.repeat = repeat;
        // consumed is read after the notify, so it tells whether any listener claimed the key.
        host.keyboard->notify(&WindowKeyboardListener::onKey, e);
        return e.consumed;
    }
    bool character(std::int32_t code) {
        WindowKeyEvent e;
        e.kind = WindowKeyEvent::kCharacter;
        e.code = code;
        host.keyboard->notify(&WindowKeyboardListener::onCharacter, e);
        return e.consumed;
    }
    void focus(bool gained) {
        WindowKeyEvent e;
        e.kind = gained ? WindowKeyEvent::kFocusGained : WindowKeyEvent::kFocusLost;
        host.keyboard->notify(gained ? &WindowKeyboardListener::onFocusGained : &WindowKeyboardListener::onFocusLost,
                              e);
    }

    FakeWindow host;
    FakeInput input;
    InputRecorder first;
};

TEST_F(Screen2DInputTest, WindowPointsMapToCanvasPointsTruncatingTowardZero) {
    // A 1600 × 1200 view doubles the canvas, so canvas x is (x - 100) / 2 and canvas y is y / 2,
    // both truncated toward zero.
    input.view = Rect{100, 0, 1600, 1200};
    struct Case {
        std::int32_t x, y;
        Point canvas;
        bool inside;
    };
    // x 1699 gives 1599 / 2 = 799, the last column, while 1700 gives 800, one past it; y -2 gives
    // -1, outside, but y -1 gives 0, inside.
    const Case cases[] = {
        {99, 0, {0, 0}, true},  // -1 / 2 truncates to 0
        {98, 0, {-1, 0}, false},
        {100, 1, {0, 0}, true},
        {1699, 1199, {799, 599}, true},
        {1700, 1199, {800, 599}, false},
        {900, -2, {400, -1}, false},
        {900, -1, {400, 0}, true},
    };
    for (const Case& c : cases) {
        const Point p = input.windowToScreen(c.x, c.y);
        EXPECT_EQ(p, c.canvas) << c.x << "," << c.y;
        EXPECT_EQ(input.containsScreenPoint(p), c.inside) << c.x << "," << c.y;
    }
    EXPECT_EQ(input.screenToWindow(0, 0), (Point{100, 0}));
    // Back in the window, a canvas pixel maps to the top-left corner of its 2 × 2 block: 100 + 799
    // × 2 = 1698.
    EXPECT_EQ(input.screenToWindow(799, 599), (Point{1698, 1198}));
    EXPECT_EQ(input.screenToWindow(400, 300), (Point{900, 600}));
}

TEST_F(Screen2DInputTest, ClampingMovesOutsidePointsToTheNearestCanvasPixel) {
    using Clamped = lumo::screen2d::Screen2DInputByWindow::ClampedPoint;
    auto check = [&](std::int32_t x, std::int32_t y, Point expected, bool clamped) {
        const Clamped c = input.clampToScreen(x, y);
        EXPECT_EQ(c.point, expected) << x << "," << y;
        EXPECT_EQ(c.clamped, clamped) << x << "," << y;
    };
    // A point outside the view moves to the nearest canvas pixel and is flagged: x 50 is canvas
    // -50 and becomes column 0; x 2000 is canvas 1900 and becomes 799.
    check(50, 300, {0, 300}, true);
    check(500, 300, {400, 300}, false);
    check(2000, -5, {799, 0}, true);
    check(899, 599, {799, 599}, false);
    // 900, 600 is canvas 800, 600, one past each edge, so both coordinates are clamped.
    check(900, 600, {799, 599}, true);
}

TEST_F(Screen2DInputTest, WithoutAViewEveryPointIsOutsideAndNothingDividesByZero) {
    // An empty view holds no point, and the input must still answer without dividing by its zero
    // width.
    input.view = Rect{};
    move(10, 10);
    // A move outside reports nothing, not even a leave, as the pointer was never over the canvas.
    EXPECT_TRUE(first.take().empty());
    EXPECT_FALSE(input.containsScreenPoint(input.windowToScreen(0, 0)));
    // A press still reaches the listeners at a canvas pixel.
    leftDown(10, 10);
    EXPECT_EQ(first.take(), (Strings{"move 0,0 b1", "leftDown 0,0 b1", "leave"}));
    input.size = ScreenSize{};
    // With a zero canvas size as well, both mappings give 0, 0.
    EXPECT_EQ(input.screenToWindow(5, 5), (Point{0, 0}));
    EXPECT_EQ(input.clampToScreen(5, 5).point, (Point{0, 0}));
}

TEST_F(Screen2DInputTest, MovingOffTheCanvasLeavesItOnce) {
    move(500, 300);
    move(50, 300);  // over the left band: -50
    move(40, 300);
    move(899, 10);
    // 40, 300 adds nothing, as the pointer had already left; 899 maps to column 799 and comes
    // back.
    EXPECT_EQ(first.take(), (Strings{"move 400,300", "leave", "move 799,10"}));
    // The window's own leave event, once.
    mouse(&WindowMouseListener::onMouseLeave, WindowMouseEvent::kLeave, 0, 0);
    mouse(&WindowMouseListener::onMouseLeave, WindowMouseEvent::kLeave, 0, 0);
    EXPECT_EQ(first.take(), (Strings{"leave"}));
}

TEST_F(Screen2DInputTest, PressesOutsideHappenAtTheNearestCanvasPixel) {
    // A press outside comes as three calls: a move to the clamped pixel, the press there, then a
    // leave.
    leftDown(50, 300);
    EXPECT_EQ(first.take(), (Strings{"move 0,300 b1", "leftDown 0,300 b1", "leave"}));
    leftDown(500, 300);
    // Inside, the press comes alone, without a move.
    EXPECT_EQ(first.take(), (Strings{"leftDown 400,300 b1"}));

    struct Case {
        void (WindowMouseListener::*slot)(WindowMouseEvent&);
        std::int32_t kind;
        std::string inside;
    };
    const Case cases[] = {
        {&WindowMouseListener::onLeftButtonUp, WindowMouseEvent::kLeftUp, "leftUp 799,599 b4"},
        {&WindowMouseListener::onRightButtonDown, WindowMouseEvent::kRightDown, "rightDown 799,599 b4"},
        {&WindowMouseListener::onRightButtonUp, WindowMouseEvent::kRightUp, "rightUp 799,599 b4"},
        {&WindowMouseListener::onMiddleButtonDown, WindowMouseEvent::kMiddleDown, "middleDown 799,599 b4"},
        {&WindowMouseListener::onMiddleButtonUp, WindowMouseEvent::kMiddleUp, "middleUp 799,599 b4"},
        {&WindowMouseListener::onMouseWheel, WindowMouseEvent::kWheel, "wheel 799,599 b4 -240"},
    };
    for (const Case& c : cases) {
        // 950, 700 is canvas 850, 700 and is clamped to 799, 599; each event carries key flags 4,
        // and the wheel also carries its delta of -240.
        mouse(c.slot, c.kind, 950, 700, 4, -240);
        EXPECT_EQ(first.take(), (Strings{"move 799,599 b4", c.inside, "leave"}));
    }
    // Inside, a wheel turn is only the wheel turn.
    mouse(&WindowMouseListener::onMouseWheel, WindowMouseEvent::kWheel, 200, 100, 0, 120);
    EXPECT_EQ(first.take(), (Strings{"wheel 100,100 120"}));
}

TEST_F(Screen2DInputTest, KeysGoToTheListenersUntilOneClaimsThem) {
    InputRecorder second, third;
    second.name = "2";
    third.name = "3";
    input.addListener(&second);
    input.addListener(&third);

    EXPECT_FALSE(key('A'));  // nobody claims it: the window's event stays unhandled
    EXPECT_EQ(first.take(), (Strings{"key 65 down"}));
    EXPECT_EQ(second.take(), (Strings{"2: key 65 down"}));
    EXPECT_EQ(third.take(), (Strings{"3: key 65 down"}));

    second.claim = true;
    // Once the second listener claims, the third is not asked and the window's event is marked
    // consumed.
    EXPECT_TRUE(key('A', false));
    // 0x3042 is recorded in decimal as 12354.
    EXPECT_TRUE(character(0x3042));
    EXPECT_EQ(first.take(), (Strings{"key 65 up", "char 12354"}));
    EXPECT_EQ(second.take(), (Strings{"2: key 65 up", "2: char 12354"}));  // each asked with a fresh flag
    EXPECT_TRUE(third.take().empty());

    second.claim = false;
    EXPECT_FALSE(key('B', true, true));
    EXPECT_FALSE(character('b'));
    // With the claim gone the third listener hears again, and a repeated key is recorded with
    // "repeat".
    EXPECT_EQ(third.take(), (Strings{"3: key 66 down repeat", "3: char 98"}));
}

TEST_F(Screen2DInputTest, FocusChangesArePassedOnOncePerChange) {
    // Repeated gains or losses in a row are passed on once; only a change of state reaches the
    // listeners.
    focus(true);
    focus(true);
    focus(false);
    focus(false);
    focus(true);
    EXPECT_EQ(first.take(), (Strings{"focusGained", "focusLost", "focusGained"}));

    // Attaching takes the window's focus as it is now.
    FakeWindow focusedHost(true);
    input.attach(focusedHost.window);
    WindowKeyEvent e;
    // The window already had focus when the input attached, so this gain changes nothing and
    // reaches nobody.
    focusedHost.keyboard->notify(&WindowKeyboardListener::onFocusGained, e);
    EXPECT_TRUE(first.take().empty());
}

TEST_F(Screen2DInputTest, ListenersAreKeptOnceInOrderOfRegistration) {
    std::vector<std::string> order;
    InputRecorder second;
    second.name = "2";
    // Both recorders write to one vector, which shows the order across listeners.
    first.shared = second.shared = &order;
    input.addListener(&second);
    // First was added in SetUp, so it stays ahead of second.
    input.addListener(&first);  // already there: changes nothing
    input.addListener(nullptr);
    move(500, 300);
    EXPECT_EQ(order, (Strings{"move 400,300", "2: move 400,300"}));
    input.removeListener(&first);
    // Removing a listener that is no longer in the list does nothing.
    input.removeListener(&first);
    order.clear();
    move(501, 300);
    EXPECT_EQ(order, (Strings{"2: move 401,300"}));
}

TEST_F(Screen2DInputTest, AListenerRemovedDuringADeliveryIsNotCalledByIt) {
    struct Remover : InputRecorder {
        void mouseMove(std::int32_t x, std::int32_t y, std::int32_t b) override {
            InputRecorder::mouseMove(x, y, b);
            // Removes the victim while the input is still delivering this move to its listeners.
            input->removeListener(victim);
        }
        FakeInput* input = nullptr;
        Screen2DInputListener* victim = nullptr;
    } remover;
    InputRecorder victim;
    // Leaves the remover and the victim as the only listeners, the victim after the remover.
    input.removeListener(&first);
    remover.input = &input;
    remover.victim = &victim;
    input.addListener(&remover);
    input.addListener(&victim);
    move(500, 300);
    EXPECT_EQ(remover.take(), (Strings{"move 400,300"}));
    EXPECT_TRUE(victim.take().empty());
}

TEST_F(Screen2DInputTest, AttachingListensBehindNegativePrioritiesAndLeavesTheOldWindow) {
    struct Spy : WindowMouseListener {
        void onMouseMove(WindowMouseEvent& e) override {
            order->push_back(name);
            e.consumed = consume;
        }
        std::vector<std::string>* order = nullptr;
        std::string name;
        bool consume = false;
    };
    std::vector<std::string> order;
    Spy early{}, late{};
    early.order = late.order = &order;
    early.name = "early";
    late.name = "late";
    late.consume = true;
    FakeWindow other;
    // The window's mouse calls its listeners lowest priority first: early at -1, then late at 0.
    other.mouse->addListener(&early, -1);
    other.mouse->addListener(&late, 0);

    struct Tap : InputRecorder {
        void mouseMove(std::int32_t, std::int32_t, std::int32_t) override { order->push_back("screen"); }
        std::vector<std::string>* order = nullptr;
    } tap;
    tap.order = &order;
    input.addListener(&tap);
    // Attaching to the other window leaves the fixture's window, and the input listens on the
    // other window's mouse between priority -1 and 0.
    input.attach(other.window);
    WindowMouseEvent e;
    e.x = 500;
    e.y = 300;
    other.mouse->notify(&WindowMouseListener::onMouseMove, e);
    EXPECT_EQ(order, (Strings{"early", "screen", "late"}));

    // The first window's input no longer arrives.
    first.take();
    move(500, 300);
    EXPECT_TRUE(first.take().empty());
}

TEST_F(Screen2DInputTest, WithoutAttachmentsThereIsNoMouseAndNoKeyDown) {
    FakeInput bare;
    // A window with no attachments: with no mouse or keyboard to ask, the input answers 0, 0 and
    // false.
    bare.attach(std::make_shared<lumo::core::Window>(std::make_unique<velmarin::test::NullWindowImpl>()));
    EXPECT_EQ(bare.getMousePosition(), (lumo::core::WindowPoint{0, 0}));
    EXPECT_FALSE(bare.isKeyDown('A'));
}

}  // namespace

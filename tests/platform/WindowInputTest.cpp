/*
 * Checks how WindowKeyboard, WindowMouse and WindowInputListenerList turn the raw window's
 * messages into listener events. Most tests push SDL events through helpers of the SdlWindowTest
 * base and pump them. Input then travels the whole path: from SDL, to the raw window's messages,
 * to the attachments' listeners. Other tests call the raw window's handleMessage directly to feed
 * exact message values. KeyRecorder and MouseRecorder copy each event they get, and KeyRecorder
 * can mark events consumed to show where delivery stops. The last test drives a listener list
 * alone, without a window.
 */
#include <gtest/gtest.h>

#include "platform/core/WindowKeyboard.h"
#include "platform/core/WindowMouse.h"
#include "platform/sdl/WindowKeyboardSdl.h"
#include "tests/platform/WindowTestSupport.h"

using namespace lumo::core;
using velmarin::test::SdlWindowTest;
using velmarin::test::pumpEvents;

namespace {

// Records every keyboard callback in arrival order. The consume flag is written back into each
// event, so a test can make this listener stop delivery to the listeners after it.
class KeyRecorder : public WindowKeyboardListener {
public:
    void onKey(WindowKeyEvent& e) override { record(e); }
    void onCharacter(WindowKeyEvent& e) override { record(e); }
    void onFocusGained(WindowKeyEvent& e) override { record(e); }
    void onFocusLost(WindowKeyEvent& e) override { record(e); }
    void record(WindowKeyEvent& e) {
        events.push_back(e);
        // Written after the copy is stored, so the stored copy keeps the consumed value the event
        // arrived with.
        e.consumed = consume;
    }
    std::vector<WindowKeyEvent> events;
    bool consume = false;
};

class MouseRecorder : public WindowMouseListener {
public:
    void onMouseMove(WindowMouseEvent& e) override { events.push_back(e); }
    void onLeftButtonDown(WindowMouseEvent& e) override { events.push_back(e); }
    void onLeftButtonUp(WindowMouseEvent& e) override { events.push_back(e); }
    void onRightButtonDown(WindowMouseEvent& e) override { events.push_back(e); }
    void onRightButtonUp(WindowMouseEvent& e) override { events.push_back(e); }
    void onMiddleButtonDown(WindowMouseEvent& e) override { events.push_back(e); }
    void onMiddleButtonUp(WindowMouseEvent& e) override { events.push_back(e); }
    void onMouseWheel(WindowMouseEvent& e) override { events.push_back(e); }
    void onMouseLeave(WindowMouseEvent& e) override { events.push_back(e); }
    // Gives the kinds in delivery order, so one comparison checks both the sequence and the
    // mapping of buttons to kinds.
    std::vector<std::int32_t> kinds() const {
        std::vector<std::int32_t> out;
        for (const auto& e : events) out.push_back(e.kind);
        return out;
    }
    std::vector<WindowMouseEvent> events;
};

// Attaches a keyboard and a mouse to the base's window, each with one recorder at priority 0.
class WindowInputTest : public SdlWindowTest {
protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        keyboard = std::make_shared<WindowKeyboard>(*window);
        mouse = std::make_shared<WindowMouse>(*window);
        keyboard->addListener(&keys, 0);
        mouse->addListener(&clicks, 0);
    }
    // The attachments are dropped before the base tears down the window, so they detach from a
    // live window. AttachmentsOutlivingTheWindowAreDetached covers the reverse order.
    void TearDown() override {
        keyboard.reset();
        mouse.reset();
        SdlWindowTest::TearDown();
    }
    WindowSdlRaw& raw() { return sdl->getRaw(); }

    std::shared_ptr<WindowKeyboard> keyboard;
    std::shared_ptr<WindowMouse> mouse;
    KeyRecorder keys;
    MouseRecorder clicks;
};

TEST_F(WindowInputTest, HeldKeysRepeatAndReleasedKeysDoNot) {
    pushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    pushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    pushKey(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    pushKey(true, SDLK_a, SDL_SCANCODE_A);
    pushKey(true, SDLK_a, SDL_SCANCODE_A, true);
    pushKey(false, SDLK_a, SDL_SCANCODE_A);
    pumpEvents();
    std::vector<std::tuple<std::int32_t, bool, bool>> got;
    // Only key events are kept, since the same pushes can also produce character events. SDLK_a
    // arrives as code 65, the letter's upper-case value. A repeat is reported pressed with repeat
    // set, and a release never carries repeat.
    for (const auto& e : keys.events)
        if (e.kind == WindowKeyEvent::kKey) got.emplace_back(e.code, e.pressed, e.repeat);
    const std::vector<std::tuple<std::int32_t, bool, bool>> want = {
        {27, true, false}, {27, true, true}, {27, false, false}, {65, true, false}, {65, true, true}, {65, false, false}};
    EXPECT_EQ(got, want);
}

// The four-byte text must reach listeners as one character event with code 0x1F600, not as the two
// surrogate halves that WM_CHAR carries.
TEST_F(WindowInputTest, ANonBmpCharacterIsOneEvent) {
    pushText("\xF0\x9F\x98\x80");
    pumpEvents();
    ASSERT_EQ(keys.events.size(), 1u);
    EXPECT_EQ(keys.events[0].kind, WindowKeyEvent::kCharacter);
    EXPECT_EQ(keys.events[0].code, 0x1F600);
}

TEST_F(WindowInputTest, SurrogateHalvesOutOfPlace) {
    struct Case {
        std::vector<WPARAM> units;
        std::vector<std::int32_t> codes;
    };
    const Case cases[] = {
        {{0xDC00}, {0xDC00}},                  // a lone low surrogate goes through
        {{0xD83D, u'x'}, {u'x'}},              // a high one followed by anything else is dropped
        {{0xD83D, 0xD83D, 0xDE00}, {0x1F600}},  // the second high one pairs
    };
    // Each case feeds WM_CHAR units straight into the raw window, so no pump is needed and the
    // events exist when handleMessage returns. Clearing per case keeps events from earlier cases
    // out of the comparison.
    for (const Case& c : cases) {
        keys.events.clear();
        for (WPARAM unit : c.units) raw().handleMessage(WM_CHAR, unit, 1);
        std::vector<std::int32_t> codes;
        for (const auto& e : keys.events) codes.push_back(e.code);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_F(WindowInputTest, FocusEventsUnlessTheOtherWindowIsThisOne) {
    // The wParam of these focus messages names the other window. Passing this raw window's own
    // address stands for focus moving within the window itself, which must produce no events.
    const WPARAM self = reinterpret_cast<WPARAM>(&raw());
    raw().handleMessage(WM_SETFOCUS, self, 0);
    raw().handleMessage(WM_KILLFOCUS, self, 0);
    EXPECT_TRUE(keys.events.empty());
    // With no other window named, both messages become events, and a focus-gained event carries
    // code -1.
    raw().handleMessage(WM_SETFOCUS, 0, 0);
    raw().handleMessage(WM_KILLFOCUS, 0, 0);
    ASSERT_EQ(keys.events.size(), 2u);
    EXPECT_EQ(keys.events[0].kind, WindowKeyEvent::kFocusGained);
    EXPECT_EQ(keys.events[0].code, -1);
    EXPECT_EQ(keys.events[1].kind, WindowKeyEvent::kFocusLost);
}

TEST_F(WindowInputTest, ConsumedKeysStopAtTheFirstListenerAndCountAsHandled) {
    // Priority -1 puts first ahead of keys at 0. Because first consumes the key, keys never sees
    // it.
    KeyRecorder first;
    first.consume = true;
    keyboard->addListener(&first, -1);
    // recorder is the base's raw listener; clearing it drops whatever the window's set-up sent.
    recorder.received.clear();
    raw().handleMessage(WM_KEYDOWN, 'B', 1);
    EXPECT_EQ(first.events.size(), 1u);
    EXPECT_TRUE(keys.events.empty());
    // The keyboard was attached after the recorder, so it answered first and
    // the recorder never saw the handled message.
    EXPECT_TRUE(recorder.received.empty());
    // The IME's characters count as handled even when nobody consumed them.
    first.consume = false;
    // A result of zero tells the sender the message was handled.
    EXPECT_EQ(raw().handleMessage(WM_IME_CHAR, u'k', 1), 0);
    EXPECT_TRUE(recorder.only(WM_IME_CHAR).empty());
    // first is a local, so it is removed before it goes out of scope while the keyboard still
    // holds its pointer.
    keyboard->removeListener(&first);
}

TEST_F(WindowInputTest, KeyStateQueries) {
    pushKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    pumpEvents();
    // Pressing left control makes the generic VK_CONTROL query true, while the untouched shift
    // stays false.
    EXPECT_TRUE(keyboard->isKeyDown(VK_CONTROL));
    EXPECT_FALSE(keyboard->isKeyDown(VK_SHIFT));
}

TEST_F(WindowInputTest, DoubleClicksAreDownsAndButtonsMapToKinds) {
    pushButton(true, SDL_BUTTON_LEFT, 1, 5, 6);
    pushButton(false, SDL_BUTTON_LEFT, 1, 5, 6);
    pushButton(true, SDL_BUTTON_LEFT, 2, 5, 6);
    pushButton(false, SDL_BUTTON_LEFT, 2, 5, 6);
    pushButton(true, SDL_BUTTON_MIDDLE, 1, 5, 6);
    pushButton(false, SDL_BUTTON_MIDDLE, 1, 5, 6);
    pushButton(true, SDL_BUTTON_RIGHT, 2, 5, 6);
    pushButton(false, SDL_BUTTON_RIGHT, 2, 5, 6);
    pumpEvents();
    // Left presses with clicks 1 and 2 both give kinds 1 and 2, so a double click arrives as an
    // ordinary down. Middle gives 5 and 6, and right gives 3 and 4. The first down keeps its point
    // (5, 6) and carries MK_LBUTTON as its key flags.
    EXPECT_EQ(clicks.kinds(), (std::vector<std::int32_t>{1, 2, 1, 2, 5, 6, 3, 4}));
    EXPECT_EQ(clicks.events[0].x, 5);
    EXPECT_EQ(clicks.events[0].y, 6);
    EXPECT_EQ(clicks.events[0].keyFlags, static_cast<std::int32_t>(MK_LBUTTON));
}

TEST_F(WindowInputTest, WheelNotchesAre120InClientCoordinates) {
    // Each wheel unit becomes 120 of delta, so -2.0 yields -240. Each event keeps the point pushed
    // with it.
    pushWheel(1.0f, 30, 40);
    pushWheel(-2.0f, 7, 8);
    pumpEvents();
    ASSERT_EQ(clicks.events.size(), 2u);
    EXPECT_EQ(clicks.events[0].kind, WindowMouseEvent::kWheel);
    EXPECT_EQ(clicks.events[0].wheelDelta, 120);
    EXPECT_EQ(clicks.events[0].x, 30);
    EXPECT_EQ(clicks.events[0].y, 40);
    EXPECT_EQ(clicks.events[1].wheelDelta, -240);
    EXPECT_EQ(clicks.events[1].x, 7);
    EXPECT_EQ(clicks.events[1].y, 8);
}

TEST_F(WindowInputTest, AMoveAsksForTheLeaveThatFollows) {
    // The first leave comes before any move and is not reported. After the move, only the second
    // leave arrives, with x 0 and no key flags.
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    pushMotion(3, 4);
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    pumpEvents();
    EXPECT_EQ(clicks.kinds(), (std::vector<std::int32_t>{WindowMouseEvent::kMove, WindowMouseEvent::kLeave}));
    EXPECT_EQ(clicks.events[1].x, 0);
    EXPECT_EQ(clicks.events[1].keyFlags, 0);
}

TEST_F(WindowInputTest, AttachmentsOutlivingTheWindowAreDetached) {
    // Destroying the window first leaves the attachments alive. Their queries then answer false
    // and the point (0, 0).
    window.reset();
    EXPECT_FALSE(keyboard->isKeyDown(VK_SHIFT));
    EXPECT_EQ(mouse->getCursorPosition(), (WindowPoint{0, 0}));
}

// A listener list: order by priority sign, removal during a notification.
class Remover : public WindowKeyboardListener {
public:
    // Removes victim and adds added from inside the notification, to show how the list behaves
    // when it changes while being walked.
    void onKey(WindowKeyEvent&) override {
        ++calls;
        if (list && victim) list->removeListener(victim);
        if (list && added) list->addListener(added, 0);
    }
    WindowInputListenerList<WindowKeyboardListener>* list = nullptr;
    WindowKeyboardListener* victim = nullptr;
    WindowKeyboardListener* added = nullptr;
    int calls = 0;
};

TEST(WindowInputListenerListTest, ListenersAddedAndRemovedDuringANotification) {
    WindowInputListenerList<WindowKeyboardListener> list;
    Remover a, b, c, late;
    list.addListener(&c, 5);
    list.addListener(&b, 0);   // goes before c
    list.addListener(&a, -3);  // goes before the first of priority 0 or more: b
    a.list = &list;
    a.victim = &b;
    a.added = &late;
    WindowKeyEvent event;
    // a runs first and removes b before b's turn, so b is skipped. late, added in the middle of
    // the pass, is not called until the next notification.
    list.notify(&WindowKeyboardListener::onKey, event);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(late.calls, 0);
    // Cleared so the second pass changes nothing and only shows that late was kept.
    a.victim = a.added = nullptr;
    list.notify(&WindowKeyboardListener::onKey, event);
    EXPECT_EQ(late.calls, 1);
    // Three remain: a, c and late.
    EXPECT_EQ(list.size(), 3u);
}

}  // namespace

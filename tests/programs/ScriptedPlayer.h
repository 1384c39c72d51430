#pragma once
// A player at the game's window, for headless runs of the whole program: each
// step waits, up to a deadline, for the game to reach the state it needs (a
// click wait, the choices, a highlighted choice, the voice heard out), then
// sends its input into SDL's event queue for the main window, where the
// platform's pump translates it and the screen routes it, as it does for the
// desktop's events. The player runs as a timer task of the game's own main
// loop, so it sees the engine between two passes of the loop.
//
// A step that is not reached in time, or a game that does not end after the
// last step, is recorded as a failure and the window is asked to close.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/TimerTask.h"

namespace tov {
class AppBase;
class AppSystem;
class ConfigWindowZaf;
class MessageHistoryWindowZaf;
}
namespace lumo::imagecompo {
class Component;
}
namespace pwlsys {
class SaveWindow;
}

namespace velmarin::test {

struct PlayerStep {
    enum class Awaits {
        kClickWait,               // the click wait listens
        kChoice,                  // the choices are offered with `highlighted` highlighted (-1: none)
        kQuickLoadConfirmation,   // "QuickLoad" asks which save to load
        kQuickLoadMessage,        // "QuickLoad" has ended with a message
        kQuickSaveConfirmation,   // "QuickSave" asks whether to save
        kQuickSaveDone,           // "QuickSave" has ended and the click wait listens
        kEventLoop,               // the scenario's event loop waits for an event
        kQuickLoadDone,           // "QuickLoad" has ended and the click wait listens
        kIdleAtWait,              // the click wait listens, the game unpaused (the same wait again too)
        kMainMenu,                // the main menu is open and idle
        kSaveWindow,              // the save or load window is open and takes the player's actions
        kSaveWindowConfirmation,  // the save or load window's confirmation is open
        kSaveWindowMessage,       // the save or load window shows a message box
        kConfigWindow,            // the settings window is open
        kExitQuestion,            // "Exit" asks whether to end
        kMessageHistory,          // the message history window is open and asks nothing
        kHistoryLoadQuestion,     // the message history window asks whether to go back to a page
    };
    // kClick and kRightClick press at (x, y), or on the component `target`
    // finds when the state is reached (at targetAcross); kKeyDown and
    // kKeyUp press or release a key alone, so that it is held between.
    // kWheel turns the wheel by `notches` (positive away from the user) with
    // the pointer on the component `target` finds.
    enum class Input { kClick, kKey, kNone, kRightClick, kKeyDown, kKeyUp, kWheel };
    using Target = std::function<const lumo::imagecompo::Component*(tov::AppSystem&)>;

    static PlayerStep click(Awaits awaits, int x, int y) { return {awaits, -1, Input::kClick, x, y}; }
    static PlayerStep key(Awaits awaits, std::int32_t highlighted, SDL_Keycode key, SDL_Scancode scancode) {
        return {awaits, highlighted, Input::kKey, 0, 0, key, scancode};
    }
    // The key with Ctrl held down around it.
    static PlayerStep ctrlKey(Awaits awaits, SDL_Keycode key, SDL_Scancode scancode) {
        PlayerStep step = PlayerStep::key(awaits, -1, key, scancode);
        step.ctrl = true;
        return step;
    }
    // Does what the test needs at that state, and gives no input.
    static PlayerStep act(Awaits awaits, std::function<void(tov::AppSystem&)> action) {
        PlayerStep step{awaits, -1, Input::kNone};
        step.action = std::move(action);
        return step;
    }

    // A click on the component target finds, across its middle line.
    static PlayerStep clickOn(Awaits awaits, Target target) {
        PlayerStep step{awaits, -1, Input::kClick};
        step.target = std::move(target);
        return step;
    }
    // The key pressed, or released, alone.
    static PlayerStep keyDown(Awaits awaits, SDL_Keycode key, SDL_Scancode scancode) {
        PlayerStep step = PlayerStep::key(awaits, -1, key, scancode);
        step.input = Input::kKeyDown;
        return step;
    }
    static PlayerStep keyUp(Awaits awaits, SDL_Keycode key, SDL_Scancode scancode) {
        PlayerStep step = PlayerStep::key(awaits, -1, key, scancode);
        step.input = Input::kKeyUp;
        return step;
    }
    static PlayerStep wheelOn(Awaits awaits, Target target, std::int32_t notches) {
        PlayerStep step{awaits, -1, Input::kWheel};
        step.target = std::move(target);
        step.notches = notches;
        return step;
    }
    static PlayerStep rightClick(Awaits awaits, int x, int y) {
        PlayerStep step{awaits, -1, Input::kRightClick, x, y};
        return step;
    }
    // The step waits for the state and for the condition as well.
    PlayerStep& when(std::function<bool(tov::AppSystem&)> condition) {
        this->condition = std::move(condition);
        return *this;
    }

    Awaits awaits;
    std::int32_t highlighted;
    Input input;
    int x = 0;
    int y = 0;
    SDL_Keycode keycode = SDLK_UNKNOWN;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    bool ctrl = false;
    std::int32_t notches = 0;
    // Run when the state is reached, before the input.
    std::function<void(tov::AppSystem&)> action = {};
    Target target = {};
    // Where across the target the click goes, from 0 (its left edge) to 1.
    double targetAcross = 0.5;
    // When set, the state counts as reached only while this holds too.
    std::function<bool(tov::AppSystem&)> condition = {};
};

// What the player saw when it gave a step's input.
struct PlayerView {
    std::u16string text;  // the built-in text area's text
    bool waitMarkShown = false;
    std::int32_t position = -1;  // the decoder's running command
};

// The game's open save or load window, its open settings window and its
// open message history window; null when none is open.
const pwlsys::SaveWindow* openSaveWindow(tov::AppSystem& system);
const tov::ConfigWindowZaf* openConfigWindow(tov::AppSystem& system);
const tov::MessageHistoryWindowZaf* openHistoryWindow(tov::AppSystem& system);

class ScriptedPlayer final : public lumo::core::TimerTask {
public:
    // listenedChannels: the sound channels the player hears out before each
    // input: a sound that ends is waited for until it has ended, one that
    // loops until it has come round once.
    ScriptedPlayer(tov::AppBase& app, std::vector<PlayerStep> steps, std::vector<std::int32_t> listenedChannels,
                   std::chrono::milliseconds stepDeadline);
    ~ScriptedPlayer() override;

    // Starts polling; the game's main loop runs the player.
    void start();
    void run() override;

    const std::vector<PlayerView>& views() const { return views_; }
    std::size_t stepsTaken() const { return views_.size(); }
    // Empty when every step was taken and the game ended in time.
    const std::string& failure() const { return failure_; }
    // Whether the message history was open at any time the player looked.
    bool sawHistory() const { return sawHistory_; }

private:
    struct Heard {
        std::int32_t lastPosition = -1;
        bool cameRound = false;
    };

    bool ready(const PlayerStep& step, tov::AppSystem& system) const;
    bool inState(const PlayerStep& step, tov::AppSystem& system) const;
    // Follows the listened sounds; true when each has been heard out.
    bool listen(tov::AppSystem& system);
    // False when the step's target is not there.
    bool send(const PlayerStep& step, tov::AppSystem& system);
    void fail(std::string why);
    std::uint32_t windowId() const;

    tov::AppBase& app_;
    std::vector<PlayerStep> steps_;
    std::vector<std::int32_t> listenedChannels_;
    std::map<std::int32_t, Heard> heard_;
    std::chrono::milliseconds stepDeadline_;
    std::chrono::steady_clock::time_point stepStart_;
    std::vector<PlayerView> views_;
    std::string failure_;
    bool sawHistory_ = false;
};

}  // namespace velmarin::test

/*
 * Runs a scripted sequence of player inputs against the live game from inside its own main loop.
 * The player is a timer task polled every kPollMs. Each poll notes whether the message history is
 * open, follows the listened sound channels, then either waits for the game to end after the last
 * step or tests whether the next step's state, condition and target are all there. When a step is
 * ready, the player records a PlayerView, runs the step's action and pushes the step's SDL events
 * for the main window. Any timeout or missing target records a failure, stops the polling and
 * pushes SDL_QUIT. The free helpers find the engine's commands by name through the user command
 * manager and dynamic_cast, and treat a window as open only while it is closable.
 */
#include "tests/programs/ScriptedPlayer.h"

#include <utility>

#include "engine/pause/PauseState.h"
#include "engine/usercmd/UserCmdManager.h"
#include "events/manager/EventManager.h"
#include "events/playercmd/UserCmdConfirmation.h"
#include "game/AppBase.h"
#include "game/AppSystem.h"
#include "media/manager/AudioManager.h"
#include "media/manager/Sound.h"
#include "menus/config/ConfigWindowZaf.h"
#include "menus/config/UserCmdConfigZaf.h"
#include "menus/mainmenu/MainMenuWindowZaf.h"
#include "menus/mainmenu/UserCmdMainMenuZaf.h"
#include "platform/core/Window.h"
#include "platform/sdl/WindowSdl.h"
#include "save/usercmd/UserCmdQuickLoad.h"
#include "save/usercmd/UserCmdQuickSave.h"
#include "save/usercmd/UserCmdSaveLoad.h"
#include "save/window/SaveConfirmWindow.h"
#include "save/window/SaveWindow.h"
#include "screen/compo/Component.h"
#include "scenario/decoder/Decoder.h"
#include "tests/support/SdlEventInput.h"
#include "textpres/choice/SelectCmdExecutor.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/history/window/MessageHistoryWindowZaf.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/usercmd/UserCmdMsgHistZaf.h"
#include "textpres/waitmark/TextWaitMarkManager.h"
#include "toolkit/dialogs/MessageBoxZaf.h"

namespace velmarin::test {
namespace {

// Used both as the first delay and as the period, so a step's readiness and its deadline are
// checked at most once per 10 ms.
constexpr std::uint32_t kPollMs = 10;

// Looser than openHistoryWindow: the history counts as open while its command runs or while a
// window exists, even if that window is not closable yet.
bool historyOpen(tov::AppSystem& system) {
    const auto commands = system.getUserCmdManager();
    const auto command = commands ? commands->findUserCmd(u"MessageHistory") : nullptr;
    if (!command) return false;
    const auto* history = dynamic_cast<const tov::UserCmdMsgHistZaf*>(command.get());
    return command->isRunning() || (history && history->getWindow());
}

// Null when there is no command manager, no command by that name, or a command of another type.
template <class Command>
const Command* findCommand(tov::AppSystem& system, const char16_t* name) {
    const auto commands = system.getUserCmdManager();
    return commands ? dynamic_cast<const Command*>(commands->findUserCmd(name).get()) : nullptr;
}

// The kClickWait test without the requirement that the wait be a new one.
bool clickWaitListens(tov::AppSystem& system) {
    const auto click = system.getClickCmdExecutor();
    return click && click->waitState() == tov::ClickCmdExecutor::kClickWait && !click->isPaused();
}

// A point across the component's middle line in the coordinates of the
// tree's root, which are the window's.
bool pointInRoot(const lumo::imagecompo::Component& component, double across, int& x, int& y) {
    // Walks up to the root, then converts a local point. For example, bounds 200 by 30 with across
    // 0.5 give the local point (100, 15). When the conversion fails, x and y are left untouched.
    const lumo::imagecompo::Component* root = &component;
    while (root->getParent()) root = root->getParent();
    lumo::imagecompo::Point point{static_cast<std::int32_t>(component.getBounds().width * across),
                                  component.getBounds().height / 2};
    if (!root->convertPointFrom(&component, point)) return false;
    x = point.x;
    y = point.y;
    return true;
}

}  // namespace

// "Save" is tried before "Load", so if both have closable windows, Save's window is returned.
const pwlsys::SaveWindow* openSaveWindow(tov::AppSystem& system) {
    for (const char16_t* name : {u"Save", u"Load"}) {
        const auto* command = findCommand<pwlsys::UserCmdSaveLoad>(system, name);
        if (command && command->getWindow() && command->getWindow()->isClosable()) return command->getWindow();
    }
    return nullptr;
}

// A settings window that exists but is not closable counts as not open.
const tov::ConfigWindowZaf* openConfigWindow(tov::AppSystem& system) {
    const auto* config = findCommand<tov::UserCmdConfigZaf>(system, u"Config");
    return config && config->getWindow() && config->getWindow()->isClosable() ? config->getWindow() : nullptr;
}

const tov::MessageHistoryWindowZaf* openHistoryWindow(tov::AppSystem& system) {
    const auto* history = findCommand<tov::UserCmdMsgHistZaf>(system, u"MessageHistory");
    return history && history->getWindow() && history->getWindow()->isClosable() ? history->getWindow() : nullptr;
}

// No polling happens until start() is called.
ScriptedPlayer::ScriptedPlayer(tov::AppBase& app, std::vector<PlayerStep> steps,
                               std::vector<std::int32_t> listenedChannels, std::chrono::milliseconds stepDeadline)
    : app_(app), steps_(std::move(steps)), listenedChannels_(std::move(listenedChannels)), stepDeadline_(stepDeadline) {}

// Cancelling here keeps the timer from calling run() on a destroyed player.
ScriptedPlayer::~ScriptedPlayer() { TimerTask::cancel(this); }

// The first step's deadline counts from here, including the game's own start-up.
void ScriptedPlayer::start() {
    stepStart_ = std::chrono::steady_clock::now();
    TimerTask::scheduleWithFixedDelay(this, kPollMs, kPollMs);
}

// While the system or decoder is missing, the poll returns before any deadline test. The time
// still counts, so a start-up longer than the deadline can fail the first step at its first real
// check.
void ScriptedPlayer::run() {
    tov::AppSystem* system = app_.getSystem();
    if (!system || !system->getDecoder()) return;
    // Checked on every poll, so a history that is open at any poll is recorded even if it closes
    // before the next step.
    if (historyOpen(*system)) sawHistory_ = true;
    // Called on every poll, even once all steps are taken, because a loop is detected only from
    // successive position samples.
    const bool heardOut = listen(*system);
    const auto now = std::chrono::steady_clock::now();
    // Once every step has its view, only the game's end is awaited. If the end does not come
    // within the deadline of the last input, the player fails and asks the window to close.
    if (views_.size() == steps_.size()) {
        if (now - stepStart_ > stepDeadline_) fail("the game did not end after the last input");
        return;
    }
    // One view is pushed per step taken, so the count of views indexes the next step.
    const PlayerStep& step = steps_[views_.size()];
    if (heardOut && ready(step, *system)) {
        // The view is taken before the action and the input, so it shows what the player saw when
        // acting. Pushing it first also makes views_.size() the 1-based number of this step in the
        // message below.
        PlayerView view;
        if (const auto area = system->getTextArea()) view.text = area->getText();
        if (const auto marks = system->getTextWaitMarkManager()) view.waitMarkShown = marks->isShown();
        view.position = system->getDecoder()->runningPosition();
        views_.push_back(std::move(view));
        if (step.action) step.action(*system);
        if (!send(step, *system)) fail("step " + std::to_string(views_.size()) + " found nothing to click on");
        // Each step's deadline restarts at the previous input.
        stepStart_ = now;
        return;
    }
    // views_.size() + 1 is the 1-based number of the step still awaited. For example, with two
    // views taken, "step 3" is reported.
    if (now - stepStart_ > stepDeadline_) fail("step " + std::to_string(views_.size() + 1) + " was not reached");
}

// The target's point is computed only to prove it can be found; send() finds the target again and
// recomputes the point.
bool ScriptedPlayer::ready(const PlayerStep& step, tov::AppSystem& system) const {
    if (!inState(step, system) || (step.condition && !step.condition(system))) return false;
    // A target still on its way (the page of a tab just clicked, on a loaded
    // machine) is waited for, up to the step's deadline.
    if (!step.target) return true;
    const lumo::imagecompo::Component* target = step.target(system);
    int x = 0, y = 0;
    return target && pointInRoot(*target, step.targetAcross, x, y);
}

bool ScriptedPlayer::inState(const PlayerStep& step, tov::AppSystem& system) const {
    // run() has already checked that the decoder exists before any step is tested.
    const std::int32_t position = system.getDecoder()->runningPosition();
    switch (step.awaits) {
        case PlayerStep::Awaits::kClickWait: {
            const auto click = system.getClickCmdExecutor();
            // A wait of its own: the one the last input ended has gone.
            const bool newWait = views_.empty() || views_.back().position != position;
            return click && click->waitState() == tov::ClickCmdExecutor::kClickWait && !click->isPaused() && newWait;
        }
        // The three QuickLoad states share the lookup. kQuickLoadConfirmation falls through to the
        // closable-confirmation test at the end of this case.
        case PlayerStep::Awaits::kQuickLoadConfirmation:
        case PlayerStep::Awaits::kQuickLoadMessage:
        case PlayerStep::Awaits::kQuickLoadDone: {
            const auto commands = system.getUserCmdManager();
            const auto* quickLoad = commands ? dynamic_cast<const pwlsys::UserCmdQuickLoad*>(
                                                   commands->findUserCmd(u"QuickLoad").get())
                                             : nullptr;
            if (!quickLoad) return false;
            // The command has finished but its message box is still up.
            if (step.awaits == PlayerStep::Awaits::kQuickLoadMessage)
                return !quickLoad->isRunning() && quickLoad->getMessageBox();
            if (step.awaits == PlayerStep::Awaits::kQuickLoadDone) {
                // The page loaded may be the page the load was asked on: no new wait to tell it by.
                const auto click = system.getClickCmdExecutor();
                return !quickLoad->isRunning() && !quickLoad->getConfirmWindow() && click &&
                       click->waitState() == tov::ClickCmdExecutor::kClickWait && !click->isPaused();
            }
            return quickLoad->getConfirmWindow() && quickLoad->getConfirmWindow()->isClosable();
        }
        case PlayerStep::Awaits::kQuickSaveConfirmation:
        case PlayerStep::Awaits::kQuickSaveDone: {
            const auto commands = system.getUserCmdManager();
            const auto* quickSave = commands ? dynamic_cast<const pwlsys::UserCmdQuickSave*>(
                                                   commands->findUserCmd(u"QuickSave").get())
                                             : nullptr;
            if (!quickSave) return false;
            if (step.awaits == PlayerStep::Awaits::kQuickSaveConfirmation)
                return quickSave->getConfirmWindow() && quickSave->getConfirmWindow()->isClosable();
            // kQuickSaveDone, like kQuickLoadDone, does not require a new wait position.
            const auto click = system.getClickCmdExecutor();
            return !quickSave->isRunning() && click && click->waitState() == tov::ClickCmdExecutor::kClickWait &&
                   !click->isPaused();
        }
        case PlayerStep::Awaits::kEventLoop: {
            const auto events = system.getEventManager();
            return events && events->state() == tov::EventManager::kWaiting;
        }
        // Unlike kClickWait, this accepts the same position as the last step, but also needs the
        // pause state to exist and be unpaused.
        case PlayerStep::Awaits::kIdleAtWait: {
            const auto pause = system.getPauseState();
            return clickWaitListens(system) && pause && !pause->isPaused();
        }
        case PlayerStep::Awaits::kMainMenu: {
            const auto menu = system.getMainMenuCommand();
            const tov::MainMenuWindowZaf* window = menu ? menu->getWindow() : nullptr;
            return window && window->isVisible() && window->getState() == tov::MainMenuWindowZaf::kIdle;
        }
        // The window must also have nothing pending, so a step does not fire while an earlier
        // action is still in progress.
        case PlayerStep::Awaits::kSaveWindow: {
            const pwlsys::SaveWindow* window = openSaveWindow(system);
            return window && window->isVisible() && window->isAccepting() &&
                   window->getPending() == pwlsys::SaveWindow::kNothingPending;
        }
        case PlayerStep::Awaits::kSaveWindowConfirmation: {
            const pwlsys::SaveWindow* window = openSaveWindow(system);
            return window && window->getConfirmWindow() && window->getConfirmWindow()->isClosable();
        }
        case PlayerStep::Awaits::kSaveWindowMessage: {
            const pwlsys::SaveWindow* window = openSaveWindow(system);
            return window && window->getPending() == pwlsys::SaveWindow::kErrorPending && window->getMessageBox();
        }
        case PlayerStep::Awaits::kConfigWindow: {
            const tov::ConfigWindowZaf* window = openConfigWindow(system);
            return window && window->isVisible();
        }
        case PlayerStep::Awaits::kExitQuestion: {
            const auto* exit = findCommand<tov::UserCmdConfirmation>(system, u"Exit");
            return exit && exit->getOpenBox();
        }
        // A window that is closing or asking the load question does not count, so that question
        // goes to kHistoryLoadQuestion instead.
        case PlayerStep::Awaits::kMessageHistory: {
            const tov::MessageHistoryWindowZaf* window = openHistoryWindow(system);
            return window && window->isVisible() && !window->isClosePending() && !window->getLoadQuestion();
        }
        case PlayerStep::Awaits::kHistoryLoadQuestion: {
            const tov::MessageHistoryWindowZaf* window = openHistoryWindow(system);
            // A load question of any type other than MessageBoxZaf never satisfies this state.
            auto* question = window ? dynamic_cast<tov::MessageBoxZaf*>(window->getLoadQuestion()) : nullptr;
            return question && question->getFrame().isClosable();
        }
        case PlayerStep::Awaits::kChoice: {
            const auto select = system.getSelectCmdExecutor();
            // The factories other than key() set highlighted to -1, so a kChoice step built with
            // them waits for no choice to be highlighted.
            return select && select->choiceState() == tov::SelectCmdExecutor::kChoosing &&
                   select->highlighted() == step.highlighted;
        }
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

// Without an audio manager, everything counts as heard out. A channel with no sound, or a sound
// not playing, counts as heard. A playing sound that does not loop holds the step back until it
// stops. A looping sound counts once its position drops. For example, samples of 100, 900 and then
// 40 set cameRound at 40.
bool ScriptedPlayer::listen(tov::AppSystem& system) {
    const auto audio = system.getAudioManager();
    if (!audio) return true;
    bool heardOut = true;
    for (const std::int32_t channel : listenedChannels_) {
        const auto sound = audio->getSound(channel);
        if (!sound || !sound->isPlaying()) continue;
        if (!sound->loopsForever()) {
            heardOut = false;
            continue;
        }
        // heard_ is never cleared, so a loop that came round once counts as heard out for every
        // later step too.
        Heard& heard = heard_[channel];
        const std::int32_t position = audio->getSoundProperty(channel, tov::AudioManager::kPosition);
        if (heard.lastPosition >= 0 && position < heard.lastPosition) heard.cameRound = true;
        heard.lastPosition = position;
        if (!heard.cameRound) heardOut = false;
    }
    return heardOut;
}

// Returns 0 when there is no main window, when its implementation is not SDL, or when there is no
// raw SDL window. The pushed events then carry window id 0.
std::uint32_t ScriptedPlayer::windowId() const {
    const auto& window = app_.getMainWindow();
    auto* sdl = window ? dynamic_cast<lumo::core::WindowSdl*>(window->getImpl()) : nullptr;
    return sdl && sdl->getRaw().sdlWindow() ? SDL_GetWindowID(sdl->getRaw().sdlWindow()) : 0;
}

// The step's fixed x and y are used unless a target is set. In that case the target is looked up
// again now, and its absence fails the step.
bool ScriptedPlayer::send(const PlayerStep& step, tov::AppSystem& system) {
    const std::uint32_t window = windowId();
    int x = step.x;
    int y = step.y;
    if (step.target) {
        const lumo::imagecompo::Component* target = step.target(system);
        if (!target || !pointInRoot(*target, step.targetAcross, x, y)) return false;
    }
    // Both kinds of click use the same sequence: a motion event to the point, then a press and a
    // release at it.
    if (step.input == PlayerStep::Input::kClick || step.input == PlayerStep::Input::kRightClick) {
        // The pointer comes to the point, then the button goes down and up.
        const std::uint8_t button = step.input == PlayerStep::Input::kClick ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
        pushMotionEvent(window, x, y);
        pushButtonEvent(window, true, button, 1, x, y);
        pushButtonEvent(window, false, button, 1, x, y);
    } else if (step.input == PlayerStep::Input::kWheel) {
        pushMotionEvent(window, x, y);
        pushWheelEvent(window, x, y, step.notches);
    } else if (step.input == PlayerStep::Input::kKeyDown || step.input == PlayerStep::Input::kKeyUp) {
        // Only one event is pushed, so a key sent down by one step stays held until a later kKeyUp
        // step.
        pushKeyEvent(window, step.input == PlayerStep::Input::kKeyDown, step.keycode, step.scancode);
    } else if (step.input == PlayerStep::Input::kKey) {
        // With Ctrl, the events nest as Ctrl down, key down, key up, Ctrl up.
        if (step.ctrl) pushKeyEvent(window, true, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
        pushKeyEvent(window, true, step.keycode, step.scancode);
        pushKeyEvent(window, false, step.keycode, step.scancode);
        if (step.ctrl) pushKeyEvent(window, false, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    }
    // kNone pushes nothing and still counts as sent.
    return true;
}

// A later call replaces the earlier reason. Cancelling the timer stops further polls, so the
// window closing is left to the main loop.
void ScriptedPlayer::fail(std::string why) {
    failure_ = std::move(why);
    TimerTask::cancel(this);
    // As the desktop asks a program to end: the window closes.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace velmarin::test

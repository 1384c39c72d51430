#pragma once
// Turns keys, mouse buttons and the wheel that reach the screen area into
// user commands. Every registered command is the bindable action "Scenario."
// followed by its name; the scenario's "InitialKeyMap" gives those actions
// their first strokes in the default bindings, and the player's stored
// bindings (the current map) decide what a key starts.
//
// Mouse input is sent as key codes: the buttons as 1, 2 and 4 (down is a
// press, up a release), the wheel as a press of 256 (turned by 1 or more) or
// 257 (any other delta, 0 included).
//
// When one input starts several commands, higher priorities go first; once
// an exclusive command has started, commands of lower priority stay put, but
// those of its own priority still start. A disabled or running command is
// passed over and stops nothing. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {

class UserCmdManager;

class KeyCmdSender final : public lumo::imagecompo::RoutedMouseEventListener, public lumo::imagecompo::KeyListener {
public:
    static constexpr std::u16string_view kActionPrefix = u"Scenario.";
    static constexpr std::int32_t kLeftButtonCode = 1;
    static constexpr std::int32_t kRightButtonCode = 2;
    static constexpr std::int32_t kMiddleButtonCode = 4;
    static constexpr std::int32_t kWheelForwardCode = 256;
    static constexpr std::int32_t kWheelBackwardCode = 257;

    // The manager must outlive the sender.
    explicit KeyCmdSender(UserCmdManager& commands) : commands_(commands) {}

    // Joins the component's key listeners and the bubble lists of its button
    // and wheel events, each once.
    void listenOn(lumo::imagecompo::InputableComponent& component);

    // Gives every registered command its action in the default bindings
    // (existing strokes kept) and its key command with a translated label.
    // Safe to call again for commands registered since.
    void registerKeyCommands();

    // One "InitialKeyMap" entry: the strokes before the first ':', the action
    // after it, taken as written. Malformed entries add nothing.
    static void addKeyBindingSpec(std::u16string_view entry);
    // Modifiers ("Shift", "Alt", "Ctrl") then the key, separated by blanks,
    // tabs, '+' or ':'; a leading '/' binds the release. Anything else, and
    // anything after the key, drops the entry.
    static void parseKeyBindingSpec(std::u16string_view keys, std::u16string_view action);
    // The length of the prefix when the action starts with it, else -1.
    static std::int32_t matchScenarioPrefix(std::u16string_view action);

    // Starts the commands bound to the input; true when at least one started.
    bool sendKey(lumo::imagecompo::InputableComponent* source, std::int32_t keyCode, bool press,
                 std::int32_t modifiers);
    // True when the input is bound to some "Scenario." action, whether or not
    // its command exists or could run: such keys are this sender's.
    static bool isKeyBound(lumo::imagecompo::InputableComponent* source, std::int32_t keyCode, bool press,
                           std::int32_t modifiers);

    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeftButtonUp(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseRightButtonUp(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseMiddleButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseMiddleButtonUp(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseWheel(lumo::imagecompo::RoutedMouseEventArgs& args) override;

    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    void keyReleased(const lumo::imagecompo::KeyEvent& event) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent& event) override;

private:
    void sendMouse(lumo::imagecompo::RoutedMouseEventArgs& args, std::int32_t keyCode, bool press);

    UserCmdManager& commands_;
};

}  // namespace tov

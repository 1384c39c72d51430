/*
 * Bridges the screen area's input to scenario user commands. Key events and routed mouse events
 * become synthetic key events, are looked up in the current key bindings, filtered to actions
 * carrying the scenario prefix, and resolved by name in the command manager; the matches start in
 * priority order. Setup runs the other way: each registered command gets an action and a labelled
 * key command, and initial key map entries are parsed into strokes in the default bindings.
 * keyEvent answers from the same binding lookup that sendKey uses, so it reports a key as bound
 * whether or not any command starts.
 */
#include "events/keys/KeyCmdSender.h"

#include <algorithm>
#include <any>
#include <limits>
#include <memory>
#include <vector>

#include "engine/usercmd/UserCmdManager.h"
#include "platform/core/KeyNames.h"
#include "platform/i18n/TextDomain.h"
#include "platform/text/TextEncoding.h"
#include "screen/compo/InputableComponent.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/keys/KeyCommand.h"

namespace tov {

namespace {

using lumo::imagecompo::InputableComponent;
using lumo::imagecompo::KeyEvent;
using lumo::imagecompo::RoutedMouseEventArgs;
using lumo::zaf::KeyBindings;

constexpr std::int32_t kCtrlCode = 17;

constexpr bool isSeparator(char16_t c) { return c == u' ' || c == u'\t' || c == u'+' || c == u':'; }

// Builds a non-repeating event so that mouse codes and real keys go through the same binding
// lookup.
KeyEvent makeKeyEvent(InputableComponent* source, std::int32_t keyCode, bool press, std::int32_t modifiers) {
    KeyEvent event;
    event.target = source;
    event.kind = press ? KeyEvent::kPressed : KeyEvent::kReleased;
    event.keyCode = keyCode;
    event.repeat = false;
    event.modifiers = modifiers;
    return event;
}

// A copy: the translation may sit in a buffer the next one reuses.
std::u16string translated(const std::u16string& id) { return lumo::i18n::translateW(id.c_str()); }

}  // namespace

void KeyCmdSender::listenOn(InputableComponent& component) {
    using namespace lumo::imagecompo;
    // Only these seven lists are joined, so no other routed mouse event reaches this sender's
    // handlers.
    for (const RoutedMouseList list : {kMouseLeftButtonDownList, kMouseLeftButtonUpList, kMouseRightButtonDownList,
                                       kMouseRightButtonUpList, kMouseMiddleButtonDownList, kMouseMiddleButtonUpList,
                                       kMouseWheelList})
        component.addRoutedMouseListener(list, this);
    component.addKeyListener(this);
}

void KeyCmdSender::registerKeyCommands() {
    // The prefix label is translated once; each description is that label followed by the
    // command's translated name, while the action uses the untranslated prefix, so a command named
    // Save gets the action Scenario.Save.
    const std::u16string prefixLabel = translated(std::u16string(kActionPrefix));
    KeyBindings& defaults = KeyBindings::getDefault();
    for (const std::shared_ptr<UserCmd>& command : commands_.commands()) {
        const std::u16string action = std::u16string(kActionPrefix) + command->getName();
        defaults.addAction(action);
        lumo::zaf::KeyCommand::getOrCreate(action)->setDescription(prefixLabel + translated(command->getName()));
    }
}

void KeyCmdSender::addKeyBindingSpec(std::u16string_view entry) {
    // Split at the first colon: Ctrl+S:Scenario.Save gives the keys Ctrl+S and the action
    // Scenario.Save. No colon, or nothing after it, drops the entry; nothing before it yields no
    // key and is dropped in parsing.
    const std::size_t colon = entry.find(u':');
    if (colon == std::u16string_view::npos || colon + 1 == entry.size()) return;
    parseKeyBindingSpec(entry.substr(0, colon), entry.substr(colon + 1));
}

void KeyCmdSender::parseKeyBindingSpec(std::u16string_view keys, std::u16string_view action) {
    std::int32_t modifiers = 0;
    std::int32_t keyCode = -1;
    bool onPress = true;
    std::size_t pos = 0;
    for (;;) {
        while (pos < keys.size() && isSeparator(keys[pos])) ++pos;
        if (pos == keys.size()) break;
        std::size_t end = pos;
        while (end < keys.size() && !isSeparator(keys[end])) ++end;
        std::u16string_view token = keys.substr(pos, end - pos);
        pos = end;
        // The token holds at least one non-separator character, so front() is valid here.
        const bool release = token.front() == u'/';
        if (release) token.remove_prefix(1);
        // Key names are looked up in their ANSI code page form; an unknown name drops the whole
        // entry.
        const std::int32_t code = lumo::core::findKeyCodeByName(toMultiByte(token, lumo::text::kCodePageAnsi));
        if (code < 0) return;
        // Only the token that ends the text is the key; what stands before it
        // must be a modifier.
        if (end == keys.size()) {
            // Example: Ctrl+/S yields the modifier Ctrl and the key S bound on release. With a
            // trailing separator, as in Ctrl+S followed by a blank, S is not the final token, so
            // it is tested as a modifier and the entry is dropped.
            keyCode = code;
            onPress = !release;
            break;
        }
        const std::int32_t modifier = lumo::zaf::KeyStroke::modifierOfKey(code);
        if (modifier == 0) return;
        // A released modifier such as /Shift must still be a modifier key but adds nothing to the
        // mask.
        if (!release) modifiers |= modifier;
    }
    // Reached without a key only when the text held no tokens at all.
    if (keyCode < 0) return;
    lumo::zaf::KeyStroke stroke;
    stroke.keyCode = keyCode;
    stroke.modifiers = modifiers;
    stroke.onPress = onPress;
    KeyBindings::getDefault().addBinding(std::u16string(action), stroke);
}

std::int32_t KeyCmdSender::matchScenarioPrefix(std::u16string_view action) {
    // For Scenario.Save the result is 9, the index where the command name starts.
    return action.starts_with(kActionPrefix) ? static_cast<std::int32_t>(kActionPrefix.size()) : -1;
}

bool KeyCmdSender::sendKey(InputableComponent* source, std::int32_t keyCode, bool press, std::int32_t modifiers) {
    const KeyEvent event = makeKeyEvent(source, keyCode, press, modifiers);
    std::vector<std::shared_ptr<UserCmd>> candidates;
    // Actions without the prefix, and names with no registered command, are skipped.
    for (const std::u16string& action : KeyBindings::getCurrent().findActions(event)) {
        const std::int32_t prefix = matchScenarioPrefix(action);
        if (prefix < 0) continue;
        if (auto command = commands_.findUserCmd(std::u16string_view(action).substr(static_cast<std::size_t>(prefix))))
            candidates.push_back(std::move(command));
    }
    // Stable, so commands of equal priority keep the order in which their actions were found.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a->getPriority() > b->getPriority(); });
    // Example: priorities 5 (exclusive), 5 and 3 start both fives; the threshold becomes 5 and the
    // loop stops at 3. A non-exclusive or refused command leaves the threshold where it was.
    std::int32_t threshold = std::numeric_limits<std::int32_t>::min();
    bool started = false;
    for (const std::shared_ptr<UserCmd>& command : candidates) {
        if (command->getPriority() < threshold) break;
        // start refuses a disabled or running command; such a command stops nothing.
        if (!command->start(std::any())) continue;
        started = true;
        if (command->isExclusive()) threshold = command->getPriority();
    }
    return started;
}

bool KeyCmdSender::isKeyBound(InputableComponent* source, std::int32_t keyCode, bool press, std::int32_t modifiers) {
    const std::vector<std::u16string> actions =
        KeyBindings::getCurrent().findActions(makeKeyEvent(source, keyCode, press, modifiers));
    // Static, so the command manager is not consulted; any prefixed action counts.
    return std::any_of(actions.begin(), actions.end(),
                       [](const std::u16string& action) { return matchScenarioPrefix(action) >= 0; });
}

void KeyCmdSender::sendMouse(RoutedMouseEventArgs& args, std::int32_t keyCode, bool press) {
    // handled is set only when a command actually started.
    if (sendKey(args.current, keyCode, press, args.event.modifiers)) args.handled = true;
}

void KeyCmdSender::mouseLeftButtonDown(RoutedMouseEventArgs& args) { sendMouse(args, kLeftButtonCode, true); }
void KeyCmdSender::mouseLeftButtonUp(RoutedMouseEventArgs& args) { sendMouse(args, kLeftButtonCode, false); }
void KeyCmdSender::mouseRightButtonDown(RoutedMouseEventArgs& args) { sendMouse(args, kRightButtonCode, true); }
void KeyCmdSender::mouseRightButtonUp(RoutedMouseEventArgs& args) { sendMouse(args, kRightButtonCode, false); }
void KeyCmdSender::mouseMiddleButtonDown(RoutedMouseEventArgs& args) { sendMouse(args, kMiddleButtonCode, true); }
void KeyCmdSender::mouseMiddleButtonUp(RoutedMouseEventArgs& args) { sendMouse(args, kMiddleButtonCode, false); }

void KeyCmdSender::mouseWheel(RoutedMouseEventArgs& args) {
    // A delta of 1 or more counts as forward (256); 0 and negative deltas count as backward (257).
    sendMouse(args, args.event.wheelDelta >= 1 ? kWheelForwardCode : kWheelBackwardCode, true);
}

// The key was claimed while the screen area held the focus; a window that
// took the focus before the message came in has the key now.
void KeyCmdSender::keyPressed(const KeyEvent& event) {
    if (!event.target || !event.target->hasFocus()) return;
    // Holding Ctrl must not start its command again and again.
    if (event.repeat && event.keyCode == kCtrlCode) return;
    sendKey(event.target, event.keyCode, true, event.modifiers);
}

void KeyCmdSender::keyReleased(const KeyEvent& event) {
    if (!event.target || !event.target->hasFocus()) return;
    // Releases have no repeat filter; only the focus check applies.
    sendKey(event.target, event.keyCode, false, event.modifiers);
}

bool KeyCmdSender::keyEvent(const KeyEvent& event) {
    // Only press and release kinds are looked up; any other kind answers false.
    if (event.kind != KeyEvent::kPressed && event.kind != KeyEvent::kReleased) return false;
    return isKeyBound(event.target, event.keyCode, event.kind == KeyEvent::kPressed, event.modifiers);
}

}  // namespace tov

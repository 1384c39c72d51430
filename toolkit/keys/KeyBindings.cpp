/*
 * Stores each action's key strokes and matches key events against them. Two function-local statics
 * hold the defaults and the current map. The first getCurrent copies the defaults into the current
 * map, so defaults changed after that copy do not reach it. saveKeyMaps and restoreKeyMaps copy
 * both maps and the made flag by value. The std::map orders actions by name, which gives
 * findActions and getAllBindings their order.
 */
#include "toolkit/keys/KeyBindings.h"

#include <algorithm>

#include "toolkit/keys/KeyCommand.h"

namespace lumo::zaf {
namespace {

using imagecompo::KeyEvent;

bool strokeMatches(const KeyStroke& stroke, const KeyEvent& event) {
    if (stroke.keyCode != event.keyCode || stroke.onPress != (event.kind == KeyEvent::kPressed)) return false;
    // The bit a modifier key sets by being held is ignored on both sides.
    const std::int32_t kept = ~KeyStroke::modifierOfKey(stroke.keyCode);
    // For example, a stroke for Shift (code 16) with modifiers 0 and a pressed Shift event with
    // modifiers 1 (kShift) both mask to 0 under kept = ~1, so they match.
    return (stroke.modifiers & kept) == (event.modifiers & kept);
}

bool anyMatches(const std::vector<KeyStroke>& strokes, const KeyEvent& event) {
    // Character events and any other kinds never match, whatever the strokes.
    if (event.kind != KeyEvent::kPressed && event.kind != KeyEvent::kReleased) return false;
    return std::any_of(strokes.begin(), strokes.end(), [&](const KeyStroke& s) { return strokeMatches(s, event); });
}

}  // namespace

namespace {

struct CurrentMap {
    KeyBindings bindings;
    // Tells a current map not yet copied apart from one that is merely empty.
    bool made = false;
};

CurrentMap& currentMap() {
    static CurrentMap current;
    return current;
}

}  // namespace

KeyBindings& KeyBindings::getDefault() {
    static KeyBindings defaults;
    return defaults;
}

KeyBindings& KeyBindings::getCurrent() {
    CurrentMap& current = currentMap();
    if (!current.made) {
        // The copy is taken once. Only restoreKeyMaps can clear made and force a new copy.
        current.bindings = getDefault();
        current.made = true;
    }
    return current.bindings;
}

void KeyBindings::setCurrent(const KeyBindings& bindings) {
    KeyBindings& current = getCurrent();
    // Passing the current map itself is a no-op.
    if (&bindings != &current) current = bindings;
}

// operator[] inserts an empty stroke list only when the name is missing.
void KeyBindings::addAction(const std::u16string& name) { actions_[name]; }

bool KeyBindings::addBinding(const std::u16string& name, const KeyStroke& stroke) {
    // operator[] creates the action before the duplicate test, so it exists even when false is
    // returned.
    std::vector<KeyStroke>& strokes = actions_[name];
    if (std::find(strokes.begin(), strokes.end(), stroke) != strokes.end()) return false;
    strokes.push_back(stroke);
    return true;
}

bool KeyBindings::removeBinding(const std::u16string& name, const KeyStroke& stroke) {
    const auto action = actions_.find(name);
    if (action == actions_.end()) return false;
    std::vector<KeyStroke>& strokes = action->second;
    const auto found = std::find(strokes.begin(), strokes.end(), stroke);
    if (found == strokes.end()) return false;
    strokes.erase(found);
    return true;
}

bool KeyBindings::matches(const std::u16string& name, const KeyEvent& event) const {
    const auto action = actions_.find(name);
    return action != actions_.end() && anyMatches(action->second, event);
}

std::vector<std::u16string> KeyBindings::findActions(const KeyEvent& event) const {
    std::vector<std::u16string> names;
    for (const auto& [name, strokes] : actions_)
        if (anyMatches(strokes, event)) names.push_back(name);
    return names;
}

std::vector<std::u16string> KeyBindings::getActionNames() const {
    std::vector<std::u16string> names;
    names.reserve(actions_.size());
    for (const auto& action : actions_) names.push_back(action.first);
    return names;
}

std::vector<std::pair<std::u16string, KeyStroke>> KeyBindings::getAllBindings() const {
    std::vector<std::pair<std::u16string, KeyStroke>> all;
    for (const auto& [name, strokes] : actions_)
        for (const KeyStroke& stroke : strokes) all.emplace_back(name, stroke);
    return all;
}

void KeyBindings::setBasicDefaults() {
    for (const char16_t* name : {u"Basic.Enter", u"Basic.Escape", u"Basic.DirUp", u"Basic.DirDown", u"Basic.DirLeft",
                                 u"Basic.DirRight", u"Basic.Home", u"Basic.End", u"Basic.FocusNext", u"Basic.FocusPrev"})
        registerKeyCommand(name, u"");
    // Keyboard, then joystick 1, then joystick 2.
    const struct {
        const char16_t* action;
        std::int32_t keys[3];
        std::int32_t modifiers;
    } rows[] = {
        {u"Basic.Enter", {13, 288, 320}, 0},     {u"Basic.Escape", {27, 289, 321}, 0},
        {u"Basic.DirLeft", {37, 272, 304}, 0},   {u"Basic.DirUp", {38, 273, 305}, 0},
        {u"Basic.DirRight", {39, 274, 306}, 0},  {u"Basic.DirDown", {40, 275, 307}, 0},
        {u"Basic.Home", {36, -1, -1}, 0},        {u"Basic.End", {35, -1, -1}, 0},
        {u"Basic.FocusNext", {9, -1, -1}, 0},    {u"Basic.FocusPrev", {9, -1, -1}, KeyStroke::kShift},
    };
    // Keys of -1 are skipped, so Home, End, FocusNext and FocusPrev get one stroke each and the
    // other rows three. FocusNext and FocusPrev share a key and differ only by kShift, which
    // strokeMatches compares exactly.
    for (const auto& row : rows)
        for (std::int32_t key : row.keys)
            if (key >= 0) addBinding(row.action, KeyStroke{key, row.modifiers, true});
}

KeyMaps saveKeyMaps() {
    const CurrentMap& current = currentMap();
    // The current map is captured only once it has been made; otherwise nullopt records that it
    // was not.
    return {KeyBindings::getDefault(), current.made ? std::optional(current.bindings) : std::nullopt};
}

void restoreKeyMaps(const KeyMaps& maps) {
    KeyBindings::getDefault() = maps.defaults;
    CurrentMap& current = currentMap();
    current.made = maps.current.has_value();
    // When none was saved, the map is emptied and made is false, so the next getCurrent copies the
    // restored defaults.
    current.bindings = maps.current.value_or(KeyBindings());
}

}  // namespace lumo::zaf

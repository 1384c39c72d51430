#pragma once
// Named actions and the key strokes bound to them. Widgets and the engine ask
// whether a key event means an action ("Basic.Enter", "Basic.FocusNext" ...)
// instead of testing key codes, so the player can rebind every key.
//
// Two process-wide maps exist: the defaults, filled by setBasicDefaults, and
// the current bindings, made on first use as a copy of the defaults and
// replaced as a whole by setCurrent. Callers ask getCurrent() again for every
// key event, so a replaced map counts from the next key. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen/compo/KeyListener.h"
#include "toolkit/keys/KeyStroke.h"

namespace lumo::zaf {

class KeyBindings {
public:
    static KeyBindings& getDefault();
    static KeyBindings& getCurrent();
    static void setCurrent(const KeyBindings& bindings);

    // An existing action keeps its strokes.
    void addAction(const std::u16string& name);
    // Creates the action when missing; false, and nothing changes, when an
    // equal stroke is bound to it already.
    bool addBinding(const std::u16string& name, const KeyStroke& stroke);
    // The action stays, possibly with no strokes left.
    bool removeBinding(const std::u16string& name, const KeyStroke& stroke);

    // Only presses and releases match, never character events. A stroke
    // matches when the key, the press flag and the modifiers agree, the
    // modifier that is the key itself (Shift for Shift ...) ignored.
    bool matches(const std::u16string& name, const imagecompo::KeyEvent& event) const;
    // Every matching action, in name order.
    std::vector<std::u16string> findActions(const imagecompo::KeyEvent& event) const;
    std::vector<std::u16string> getActionNames() const;
    // Actions in name order, each action's strokes in the order bound.
    std::vector<std::pair<std::u16string, KeyStroke>> getAllBindings() const;

    // Registers the ten "Basic.*" actions as key commands and binds their
    // keyboard and joystick strokes.
    void setBasicDefaults();

    friend bool operator==(const KeyBindings&, const KeyBindings&) = default;

private:
    std::map<std::u16string, std::vector<KeyStroke>> actions_;
};

// The two process-wide maps as they stand, the current one only once it has
// been made; restoreKeyMaps puts them back so, a current map not yet made
// included (it is then made again, from the defaults, on its next use). For
// whoever runs many games, or tests, in one process and must leave it as it
// found it. The current map keeps its address throughout.
struct KeyMaps {
    KeyBindings defaults;
    std::optional<KeyBindings> current;
    friend bool operator==(const KeyMaps&, const KeyMaps&) = default;
};
KeyMaps saveKeyMaps();
void restoreKeyMaps(const KeyMaps& maps);

}  // namespace lumo::zaf

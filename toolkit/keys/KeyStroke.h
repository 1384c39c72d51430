#pragma once
// A key with the modifiers held and whether it happens on press or release,
// with the text form that bindings are stored and shown in:
// "Ctrl+Shift+Alt+/Joy2Trig16" is the release of joystick 2's sixteenth
// button with all three modifiers. Key codes are those of the key-name table:
// virtual keys up to 255, then the mouse wheel and the joystick.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumo::zaf {

struct KeyStroke {
    enum Modifier : std::int32_t { kShift = 1, kAlt = 2, kCtrl = 4 };

    std::int32_t keyCode = -1;  // -1: no key (a failed parse)
    std::int32_t modifiers = 0;
    bool onPress = true;

    // Modifiers always in the order Ctrl, Shift, Alt; a code without a name
    // reads "(unknown keycode)".
    std::string toString() const;
    // Through the system code page.
    std::u16string toWString() const;

    // Names are case-sensitive. Every token but the last must name a
    // modifier key; a "/" on a modifier is ignored. A text that is empty,
    // ends in "+" or has another name before the last token gives the default
    // stroke; when only the last name is unknown the code is -1 with the
    // modifiers collected.
    static KeyStroke parse(std::string_view text);
    static KeyStroke parseWString(std::u16string_view text);

    // The modifier bit that holding the key with this code sets (the codes
    // of Shift, Ctrl and Alt); 0 for every other key.
    static std::int32_t modifierOfKey(std::int32_t keyCode);

    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

}  // namespace lumo::zaf

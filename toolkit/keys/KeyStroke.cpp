/*
 * Converts key strokes to and from text through the key-name table. toString writes the modifiers,
 * a "/" for a release and then the key name. parse splits the text at "+", requires every token
 * but the last to name a modifier key, and takes the last token as the key with its release flag.
 */
#include "toolkit/keys/KeyStroke.h"

#include "platform/core/KeyNames.h"
#include "platform/text/TextEncoding.h"

namespace lumo::zaf {

std::string KeyStroke::toString() const {
    std::string text;
    if (modifiers & kCtrl) text += "Ctrl+";
    if (modifiers & kShift) text += "Shift+";
    if (modifiers & kAlt) text += "Alt+";
    if (!onPress) text += "/";
    const char* name = core::getKeyName(keyCode);
    text += name != nullptr ? name : "(unknown keycode)";
    return text;
}

std::u16string KeyStroke::toWString() const { return text::stringToWString(toString(), text::kCodePageAnsi); }

std::int32_t KeyStroke::modifierOfKey(std::int32_t keyCode) {
    switch (keyCode) {
        case 16:
            return kShift;
        case 17:
            return kCtrl;
        case 18:
            return kAlt;
        default:
            return 0;
    }
}

KeyStroke KeyStroke::parse(std::string_view text) {
    KeyStroke stroke;
    std::int32_t modifiers = 0;
    std::size_t pos = 0;
    // An empty text skips the loop and returns the default stroke.
    while (!text.empty()) {
        const std::size_t plus = text.find('+', pos);
        std::string_view token = text.substr(pos, plus == std::string_view::npos ? std::string_view::npos : plus - pos);
        const bool release = !token.empty() && token.front() == '/';
        if (release) token.remove_prefix(1);
        const std::int32_t code = core::findKeyCodeByName(token);
        if (plus == std::string_view::npos) {
            stroke.keyCode = code;
            stroke.modifiers = modifiers;
            stroke.onPress = !release;
            return stroke;
        }
        const std::int32_t modifier = modifierOfKey(code);
        // A non-modifier before the last token, as in "A+B", yields the default stroke.
        if (modifier == 0) return KeyStroke{};
        modifiers |= modifier;
        // Runs of "+" are skipped, so "Shift++A" parses as "Shift+A". A trailing "+" leaves no
        // token and yields the default stroke.
        pos = text.find_first_not_of('+', plus);
        if (pos == std::string_view::npos) return KeyStroke{};
    }
    return stroke;
}

KeyStroke KeyStroke::parseWString(std::u16string_view text) {
    return parse(tov::toMultiByte(text, text::kCodePageAnsi));
}

}  // namespace lumo::zaf

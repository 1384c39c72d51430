/*
 * Maps an SDL key to a Windows virtual-key code by trying rules in a fixed order and returning at
 * the first match, or 0 when none fits. The order is: position-fixed scancodes, letters and digits
 * by key code, the digit row by scancode, function keys, keypad keys, the key-code table, and last
 * the punctuation positions. The left/right variant overrides only the six modifier keys and
 * otherwise defers to the generic lookup.
 */
#include "platform/sdl/SdlKeyMap.h"

#include "platform/core/WinDefs.h"

namespace lumo::core {

namespace {

// One key code and its virtual key; several key codes may share a code, as both Return keys give
// VK_RETURN.
struct KeyEntry {
    SDL_Keycode key;
    std::uint32_t vk;
};

// One scancode and its virtual key, for keys named by where they sit rather than by what they
// type.
struct ScancodeEntry {
    SDL_Scancode scancode;
    std::uint32_t vk;
};

// Keys whose code Windows fixes whatever the layout, and keys without a character.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_SELECT, VK_SELECT},
    {SDLK_EXECUTE, VK_EXECUTE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_HELP, VK_HELP},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_MENU, VK_APPS},
    {SDLK_SLEEP, VK_SLEEP},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_SEPARATOR, VK_SEPARATOR},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_AC_BACK, VK_BROWSER_BACK},
    {SDLK_AC_FORWARD, VK_BROWSER_FORWARD},
    {SDLK_AC_REFRESH, VK_BROWSER_REFRESH},
    {SDLK_AC_STOP, VK_BROWSER_STOP},
    {SDLK_AC_SEARCH, VK_BROWSER_SEARCH},
    {SDLK_AC_BOOKMARKS, VK_BROWSER_FAVORITES},
    {SDLK_AC_HOME, VK_BROWSER_HOME},
    {SDLK_AUDIOMUTE, VK_VOLUME_MUTE},
    {SDLK_VOLUMEDOWN, VK_VOLUME_DOWN},
    {SDLK_VOLUMEUP, VK_VOLUME_UP},
    {SDLK_AUDIONEXT, VK_MEDIA_NEXT_TRACK},
    {SDLK_AUDIOPREV, VK_MEDIA_PREV_TRACK},
    {SDLK_AUDIOSTOP, VK_MEDIA_STOP},
    {SDLK_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE},
    {SDLK_MAIL, VK_LAUNCH_MAIL},
    {SDLK_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT},
    {SDLK_CRSEL, VK_CRSEL},
    {SDLK_EXSEL, VK_EXSEL},
    {SDLK_CLEARAGAIN, VK_OEM_CLEAR},
    // The four punctuation codes that Windows assigns by character on every layout.
    {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    // The US layout's own punctuation keeps its US codes wherever it sits.
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// Keys that Windows names by position whatever they type: the Japanese keys,
// and (checked after the character table) the other layouts' punctuation.
constexpr ScancodeEntry kFixedScancodes[] = {
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102},  // \_ of Japanese keyboards
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5},    // yen
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

// Reached only when kKeys and every earlier rule missed. A key here that types a US punctuation
// character keeps that character's code, and one typing anything else gets its position's code.
// NONUSHASH shares VK_OEM_7 with the apostrophe position.
constexpr ScancodeEntry kPositionScancodes[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},     {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},     {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},   {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},         {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},     {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},    {SDL_SCANCODE_NONUSHASH, VK_OEM_7},
};

// With Num Lock off the keypad digits are the navigation keys.
std::uint32_t keypadKey(SDL_Keycode key, bool numLock) {
    // Indexed by digit: 1 gives VK_END, 7 gives VK_HOME and 9 gives VK_PRIOR; slot 0 is never read
    // because the 0 key is handled separately.
    static constexpr std::uint32_t kNavigation[10] = {VK_INSERT, VK_END,  VK_DOWN, VK_NEXT, VK_LEFT,
                                                      VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        // Relies on SDLK_KP_1 to SDLK_KP_9 being consecutive; SDLK_KP_4 gives digit 4, so
        // VK_NUMPAD4 with Num Lock on and VK_LEFT with it off.
        const int digit = key - SDLK_KP_1 + 1;
        return numLock ? VK_NUMPAD0 + digit : kNavigation[digit];
    }
    if (key == SDLK_KP_0) return numLock ? VK_NUMPAD0 : VK_INSERT;
    if (key == SDLK_KP_PERIOD || key == SDLK_KP_COMMA) return numLock ? VK_DECIMAL : VK_DELETE;
    return 0;
}

}  // namespace

// The first match wins, so the order below decides keys that fit two rules; for example, a
// Japanese key is settled by its scancode before its key code is looked at.
std::uint32_t virtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t modifiers) {
    for (const ScancodeEntry& e : kFixedScancodes)
        if (e.scancode == scancode) return e.vk;
    // Lower-case key codes become the upper-case letters that serve as virtual keys: 'q' gives
    // 'Q'.
    if (key >= 'a' && key <= 'z') return static_cast<std::uint32_t>(key - 'a' + 'A');
    // Digits the layout types directly keep their ASCII codes, which equal their virtual keys; a
    // layout that types '&' on the first digit key fails this test and gets '1' from the scancode
    // test below.
    if (key >= '0' && key <= '9') return static_cast<std::uint32_t>(key);
    // The digit row gives its digits even where the layout types other characters there.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    // SDL's 0 scancode lies outside the 1 to 9 range, so it needs its own test.
    if (scancode == SDL_SCANCODE_0) return '0';
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<std::uint32_t>(key - SDLK_F1);
    // Two separate SDL ranges are mapped onto one run of virtual keys: SDLK_F13 gives VK_F1 + 12.
    if (key >= SDLK_F13 && key <= SDLK_F24) return VK_F1 + 12 + static_cast<std::uint32_t>(key - SDLK_F13);
    // Num Lock is read from the event's modifiers, so the same keypad key maps differently as Num
    // Lock toggles; a nonzero result ends the search.
    if (const std::uint32_t vk = keypadKey(key, (modifiers & KMOD_NUM) != 0)) return vk;
    for (const KeyEntry& e : kKeys)
        if (e.key == key) return e.vk;
    // A character key of another layout (an umlaut, an accent) goes by where it is.
    for (const ScancodeEntry& e : kPositionScancodes)
        if (e.scancode == scancode) return e.vk;
    return 0;
}

std::uint32_t specificVirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t modifiers) {
    // For the six side-specific modifiers, the generic VK_SHIFT, VK_CONTROL or VK_MENU from kKeys
    // is replaced.
    switch (key) {
        case SDLK_LSHIFT:
            return VK_LSHIFT;
        case SDLK_RSHIFT:
            return VK_RSHIFT;
        case SDLK_LCTRL:
            return VK_LCONTROL;
        case SDLK_RCTRL:
            return VK_RCONTROL;
        case SDLK_LALT:
            return VK_LMENU;
        case SDLK_RALT:
            return VK_RMENU;
        default:
            return virtualKeyFromSdl(key, scancode, modifiers);
    }
}

}  // namespace lumo::core

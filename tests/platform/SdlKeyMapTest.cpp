/*
 * Checks that virtualKeyFromSdl turns an SDL keycode, scancode and modifier mask into a Windows
 * virtual-key code, and that specificVirtualKeyFromSdl tells left and right modifiers apart. Each
 * table row gives the inputs and the expected code, and the loop checks every row. The rows expect
 * letters to follow the typed keycode, a digit row that types symbols to follow position, keypad
 * keys to switch codes with Num Lock, and characters unique to a layout to follow position.
 */
#include <gtest/gtest.h>

#include "platform/core/WinDefs.h"
#include "platform/sdl/SdlKeyMap.h"

using namespace lumo::core;

namespace {

// One row: the keycode and scancode of a press, the SDL KMOD_ mask held, and the virtual-key code
// expected.
struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode scancode;
    std::uint16_t mods;
    std::uint32_t vk;
};

TEST(SdlKeyMapTest, VirtualKeys) {
    // Keypad 7 expects VK_NUMPAD0 + 7 with KMOD_NUM and VK_HOME without it, so the mask alone
    // picks between the two codes. The last row expects an unknown scancode with keycode 0 to give
    // 0.
    const KeyCase cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 27},
        {SDLK_a, SDL_SCANCODE_A, 0, 65},
        {SDLK_a, SDL_SCANCODE_Q, 0, 65},  // AZERTY: the letter typed, not the position
        {SDLK_z, SDL_SCANCODE_Z, KMOD_SHIFT, 90},
        {SDLK_7, SDL_SCANCODE_7, 0, '7'},
        {'&', SDL_SCANCODE_1, 0, '1'},     // AZERTY digit row
        {0xE0, SDL_SCANCODE_0, 0, '0'},    // à on the AZERTY 0 key
        {SDLK_F1, SDL_SCANCODE_F1, 0, 0x70},
        {SDLK_F12, SDL_SCANCODE_F12, 0, 0x7B},
        {SDLK_F13, SDL_SCANCODE_F13, 0, 0x7C},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, VK_RETURN},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, VK_RETURN},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, VK_SHIFT},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0, VK_CONTROL},
        {SDLK_RALT, SDL_SCANCODE_RALT, 0, VK_MENU},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, VK_PRIOR},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, VK_NUMPAD0 + 7},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, 0, VK_HOME},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, VK_NUMPAD0},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, VK_DELETE},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, VK_DECIMAL},
        // The OEM keys of the US layout.
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, 186},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0, 187},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, 0, 188},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 0, 189},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0, 190},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 0, 191},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0, 192},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0, 219},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 0, 220},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 0, 221},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0, 222},
        {'<', SDL_SCANCODE_NONUSBACKSLASH, 0, 226},
        // Characters Windows codes the same on every layout, wherever they sit.
        {SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, 0, 187},  // German +
        {SDLK_MINUS, SDL_SCANCODE_SLASH, 0, 189},        // German -
        // Other layouts' own characters go by position.
        {0xFC, SDL_SCANCODE_LEFTBRACKET, 0, 219},  // German ü
        {0xF6, SDL_SCANCODE_SEMICOLON, 0, 186},    // German ö
        {'#', SDL_SCANCODE_NONUSHASH, 0, 222},
        // Japanese keyboards.
        {SDLK_BACKSLASH, SDL_SCANCODE_INTERNATIONAL1, 0, 226},
        {SDLK_BACKSLASH, SDL_SCANCODE_INTERNATIONAL3, 0, 220},
        {0, SDL_SCANCODE_INTERNATIONAL4, 0, VK_CONVERT},
        {0, SDL_SCANCODE_UNKNOWN, 0, 0},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the streamed
    // keycode and scancode name the row that failed.
    for (const KeyCase& c : cases)
        EXPECT_EQ(virtualKeyFromSdl(c.key, c.scancode, c.mods), c.vk) << "key " << c.key << " scancode " << c.scancode;
}

// Where virtualKeyFromSdl gives VK_SHIFT, VK_CONTROL or VK_MENU, this variant is expected to give
// the sided code, while a letter still gives its plain code 65.
TEST(SdlKeyMapTest, SpecificModifierKeys) {
    EXPECT_EQ(specificVirtualKeyFromSdl(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0), VK_LSHIFT);
    EXPECT_EQ(specificVirtualKeyFromSdl(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0), VK_RSHIFT);
    EXPECT_EQ(specificVirtualKeyFromSdl(SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0), VK_LCONTROL);
    EXPECT_EQ(specificVirtualKeyFromSdl(SDLK_RALT, SDL_SCANCODE_RALT, 0), VK_RMENU);
    EXPECT_EQ(specificVirtualKeyFromSdl(SDLK_a, SDL_SCANCODE_A, 0), 65u);
}

}  // namespace

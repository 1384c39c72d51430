/*
 * Maps key codes to their stored names through one table of 336 name pointers, built once on first
 * use and shared by both lookups. getKeyName indexes it after a range check, and findKeyCodeByName
 * scans it from code 0 upward.
 */
#include "platform/core/KeyNames.h"

#include <array>

namespace lumo::core {
namespace {

using Table = std::array<const char*, kKeyCodeCount>;

// The punctuation names follow the Japanese keyboard layout.
Table buildTable() {
    // Value-initialised, so every slot starts null. Only the assignments below give a code a name;
    // gaps such as 3, 10 to 12 or 258 to 271 stay unnamed for both lookups.
    Table t{};
    t[1] = "MouseLButton";
    t[2] = "MouseRButton";
    t[4] = "MouseMButton";
    t[8] = "BackSpace";
    t[9] = "Tab";
    t[13] = "Enter";
    t[16] = "Shift";
    t[17] = "Ctrl";
    t[18] = "Alt";
    t[19] = "Pause";
    t[20] = "CapsLock";
    t[21] = "Kana";
    t[27] = "Esc";
    t[28] = "Convert";
    t[29] = "NonConvert";
    t[32] = "Space";
    t[33] = "PageUp";
    t[34] = "PageDown";
    t[35] = "End";
    t[36] = "Home";
    t[37] = "ArrowLeft";
    t[38] = "ArrowUp";
    t[39] = "ArrowRight";
    t[40] = "ArrowDown";
    t[45] = "Insert";
    t[46] = "Delete";
    // Digits, letters, keypad keys and function keys occupy runs of consecutive codes, so each run
    // is filled from its array by offset: F13, for example, lands at 112 + 12 = 124.
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 10; ++i) t[48 + i] = digits[i];
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i) t[65 + i] = letters[i];
    t[91] = "LWin";
    t[92] = "RWin";
    t[93] = "Apps";
    static const char* const numpad[] = {"NumPad0", "NumPad1", "NumPad2", "NumPad3", "NumPad4",
                                         "NumPad5", "NumPad6", "NumPad7", "NumPad8", "NumPad9"};
    for (int i = 0; i < 10; ++i) t[96 + i] = numpad[i];
    t[106] = "NumPadMultiply";
    t[107] = "NumPadAdd";
    t[108] = "NumPadSeparator";
    t[109] = "NumPadSubtract";
    t[110] = "NumPadDecimal";
    t[111] = "NumPadDivide";
    static const char* const functions[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                            "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                            "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    for (int i = 0; i < 24; ++i) t[112 + i] = functions[i];
    t[186] = "Colon";
    t[187] = "Semicolon";
    t[188] = "Comma";
    t[189] = "Minus";
    t[190] = "Period";
    t[191] = "Slash";
    t[192] = "AtMark";
    t[219] = "BracketLeft";
    t[220] = "Yen";
    t[221] = "BracketRight";
    t[222] = "Caret";
    t[226] = "Backslash";
    t[256] = "MouseWheelPositive";
    t[257] = "MouseWheelNegative";
    static const char* const joy1[] = {"Joy1Left", "Joy1Up", "Joy1Right", "Joy1Down"};
    static const char* const joy2[] = {"Joy2Left", "Joy2Up", "Joy2Right", "Joy2Down"};
    static const char* const trig1[] = {"Joy1Trig1",  "Joy1Trig2",  "Joy1Trig3",  "Joy1Trig4",
                                        "Joy1Trig5",  "Joy1Trig6",  "Joy1Trig7",  "Joy1Trig8",
                                        "Joy1Trig9",  "Joy1Trig10", "Joy1Trig11", "Joy1Trig12",
                                        "Joy1Trig13", "Joy1Trig14", "Joy1Trig15", "Joy1Trig16"};
    static const char* const trig2[] = {"Joy2Trig1",  "Joy2Trig2",  "Joy2Trig3",  "Joy2Trig4",
                                        "Joy2Trig5",  "Joy2Trig6",  "Joy2Trig7",  "Joy2Trig8",
                                        "Joy2Trig9",  "Joy2Trig10", "Joy2Trig11", "Joy2Trig12",
                                        "Joy2Trig13", "Joy2Trig14", "Joy2Trig15", "Joy2Trig16"};
    // Each joystick has a block of 32 codes: four directions at its start (272 and 304) and
    // sixteen buttons 16 codes later (288 and 320). So Joy2Up is 304 + 1 = 305, and Joy2Trig16 is
    // 320 + 15 = 335, the last code.
    for (int i = 0; i < 4; ++i) {
        t[272 + i] = joy1[i];
        t[304 + i] = joy2[i];
    }
    for (int i = 0; i < 16; ++i) {
        t[288 + i] = trig1[i];
        t[320 + i] = trig2[i];
    }
    return t;
}

const Table& table() {
    // A function-local static, so the table is built on the first call only, and the language runs
    // that initialisation once even with concurrent first callers.
    static const Table t = buildTable();
    return t;
}

}  // namespace

std::int32_t findKeyCodeByName(std::string_view name) {
    const Table& t = table();
    for (int code = 0; code < kKeyCodeCount; ++code) {
        // The null test must come first, because comparing with a null pointer would build a
        // string_view from it. The first match returns, so "Tab" stops at 9, and an unknown name
        // scans every code before giving -1.
        if (t[code] && name == t[code]) return code;
    }
    return -1;
}

const char* getKeyName(std::int32_t code) {
    // Checked before indexing, so -1 and 336 both give null rather than reading outside the array.
    if (code < 0 || code >= kKeyCodeCount) return nullptr;
    return table()[static_cast<std::size_t>(code)];
}

}  // namespace lumo::core

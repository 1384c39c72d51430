/*
 * Tests KeyStroke text forms. parse reads modifier names joined by "+", an optional "/" for a
 * release, and one key name last. toString writes them back in a fixed order. A failed key name
 * gives code -1 but keeps the modifiers. Every named code round-trips through both the narrow and
 * the wide form.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/core/KeyNames.h"
#include "toolkit/keys/KeyStroke.h"

namespace lumo::zaf {

// Lets gtest print a stroke in failure messages as {code, modifiers, press or release}.
void PrintTo(const KeyStroke& s, std::ostream* os) {
    *os << "{" << s.keyCode << ", " << s.modifiers << ", " << (s.onPress ? "press" : "release") << "}";
}

namespace {

// The whole result of a parse with no usable key: code -1, no modifiers, press.
constexpr KeyStroke kFailed{-1, 0, true};

// Modifier bits are Shift 1, Alt 2, Ctrl 4. Formatting always writes them as Ctrl, Shift, Alt, so
// "Shift+Ctrl+A" (5) comes back as "Ctrl+Shift+A".
TEST(KeyStrokeTest, ParseAndFormat) {
    const struct {
        const char* text;
        KeyStroke stroke;
        const char* formatted;  // null: the text itself
    } cases[] = {
        {"Ctrl+Shift+Alt+/Joy2Trig16", {335, 7, false}, nullptr},
        {"Shift+Ctrl+A", {65, 5, true}, "Ctrl+Shift+A"},
        {"Alt+Ctrl+A", {65, 6, true}, "Ctrl+Alt+A"},
        {"Ctrl++A", {65, 4, true}, "Ctrl+A"},
        {"Ctrl+++Shift+B", {66, 5, true}, "Ctrl+Shift+B"},
        {"Ctrl+Ctrl+A", {65, 4, true}, "Ctrl+A"},
        {"/Ctrl+A", {65, 4, true}, "Ctrl+A"},  // a "/" on a modifier is ignored
        {"Ctrl", {17, 0, true}, nullptr},      // a lone modifier is a key
        {"Shift+/Shift", {16, 1, false}, nullptr},
        {"Ctrl+Shift+/Tab", {9, 5, false}, nullptr},
        {"Joy1Trig13", {300, 0, true}, nullptr},
        {"/Enter", {13, 0, false}, nullptr},
        {"MouseWheelNegative", {257, 0, true}, nullptr},
        {"Yen", {220, 0, true}, nullptr},
        {"A+B", kFailed, "(unknown keycode)"},  // only the last name may be a key
        {"Ctrl+", kFailed, "(unknown keycode)"},
        {"+A", kFailed, "(unknown keycode)"},
        {"", kFailed, "(unknown keycode)"},
        {"ctrl+a", kFailed, "(unknown keycode)"},    // names are case-sensitive
        {"Ctrl+a", {-1, 4, true}, "Ctrl+(unknown keycode)"},  // the modifiers stay
        {"Alt+/Nothing", {-1, 2, false}, "Alt+/(unknown keycode)"},
        {"/", {-1, 0, false}, "/(unknown keycode)"},
        {"Ctrl+ A", {-1, 4, true}, "Ctrl+(unknown keycode)"},
    };
    for (const auto& c : cases) {
        // A parse is checked both for its fields and for its text form.
        const KeyStroke parsed = KeyStroke::parse(c.text);
        EXPECT_EQ(parsed, c.stroke) << c.text;
        EXPECT_EQ(parsed.toString(), c.formatted ? c.formatted : c.text) << c.text;
    }
}

TEST(KeyStrokeTest, CodesWithoutANameFormatAsUnknown) {
    // Codes without a name, including negatives and the extremes, format the same way; the
    // modifiers and "/" are still written.
    for (std::int32_t code : {3, 336, -1, 258, 1000000, INT32_MIN}) {
        EXPECT_EQ((KeyStroke{code, 0, true}).toString(), "(unknown keycode)") << code;
        EXPECT_EQ((KeyStroke{code, 5, false}).toString(), "Ctrl+Shift+/(unknown keycode)") << code;
    }
}

TEST(KeyStrokeTest, EveryNamedKeyRoundTripsInBothForms) {
    int named = 0;
    for (std::int32_t code = 0; code < core::kKeyCodeCount; ++code) {
        if (core::getKeyName(code) == nullptr) continue;
        ++named;
        // All eight modifier combinations, each as a press and as a release.
        for (std::int32_t modifiers = 0; modifiers < 8; ++modifiers) {
            for (bool press : {true, false}) {
                const KeyStroke stroke{code, modifiers, press};
                EXPECT_EQ(KeyStroke::parse(stroke.toString()), stroke) << stroke.toString();
                EXPECT_EQ(KeyStroke::parseWString(stroke.toWString()), stroke) << stroke.toString();
            }
        }
    }
    // This fixes the count of named codes below kKeyCodeCount.
    EXPECT_EQ(named, 159);
}

TEST(KeyStrokeTest, WideForms) {
    EXPECT_EQ((KeyStroke{9, 5, false}).toWString(), u"Ctrl+Shift+/Tab");
    EXPECT_EQ(KeyStroke::parseWString(u"Alt+F4"), (KeyStroke{115, 2, true}));
    // A key name outside ASCII fails the key, but Ctrl is kept.
    EXPECT_EQ(KeyStroke::parseWString(u"Ctrl+\u3042"), (KeyStroke{-1, 4, true}));
    EXPECT_EQ(KeyStroke::parseWString(u""), kFailed);
}

}  // namespace
}  // namespace lumo::zaf

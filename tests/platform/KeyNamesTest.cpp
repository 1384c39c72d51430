/*
 * Checks the two-way mapping between key names and integer key codes. Name lookup is exact and
 * case-sensitive, with -1 for unknown names. Unnamed or out-of-range codes give null. The second
 * test walks every code below kKeyCodeCount and checks that each name is unique and maps back to
 * its code.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/KeyNames.h"

using lumo::core::findKeyCodeByName;
using lumo::core::getKeyName;

TEST(KeyNamesTest, NamesToCodes) {
    struct Case {
        const char* name;
        int code;
    };
    // Only the exact spelling matches: "esc", "ESC", "Escape" and the empty name all give -1.
    for (const Case& c : {Case{"Esc", 27}, Case{"esc", -1}, Case{"ESC", -1}, Case{"Escape", -1}, Case{"", -1},
                          Case{"A", 65}, Case{"a", -1}, Case{"0", 48}, Case{"Joy2Trig16", 335},
                          Case{"Joy1Trig17", -1}, Case{"Joy3Left", -1}, Case{"Colon", 186}, Case{"Yen", 220},
                          Case{"Backslash", 226}, Case{"F24", 135}, Case{"NumPad9", 105},
                          Case{"MouseWheelNegative", 257}, Case{"Joy1Left", 272}, Case{"Joy2Trig3", 322}}) {
        EXPECT_EQ(findKeyCodeByName(c.name), c.code) << c.name;
    }
}

TEST(KeyNamesTest, CodesToNamesAndTheTableAsAWhole) {
    // -1 and 100000 lie outside the table and give null, like the unnamed codes inside it.
    for (int code : {0, 3, 12, 144, 145, 160, 165, 258, 276, 336, -1, 100000}) {
        EXPECT_EQ(getKeyName(code), nullptr) << code;
    }
    EXPECT_STREQ(getKeyName(256), "MouseWheelPositive");

    // 159 named codes, every name unique, and each name leads back to its code.
    std::set<std::string> names;
    int named = 0;
    for (int code = 0; code < lumo::core::kKeyCodeCount; ++code) {
        if (const char* name = getKeyName(code)) {
            ++named;
            EXPECT_TRUE(names.insert(name).second) << name;
            EXPECT_EQ(findKeyCodeByName(name), code);
        }
    }
    EXPECT_EQ(named, 159);
}

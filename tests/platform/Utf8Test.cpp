#include <gtest/gtest.h>

#include "platform/text/Utf8.h"

using lumo::text::utf16ToUtf8;
using lumo::text::utf8ToUtf16;

TEST(Utf8Test, RoundTripsAndReplacesMalformedInput) {
    EXPECT_EQ(utf8ToUtf16("a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80"), u"a\u00E9\u3042\U0001F600");
    EXPECT_EQ(utf16ToUtf8(u"a\u00E9\u3042\U0001F600"), "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
    struct Case {
        const char* in;
        std::u16string out;
    };
    for (const Case& c : {Case{"\xFF", u"\uFFFD"}, Case{"\xC3", u"\uFFFD"}, Case{"\xE3\x81", u"\uFFFD"},
                          Case{"\xC0\x80", u"\uFFFD"}, Case{"\xED\xA0\x80", u"\uFFFD"}, Case{"\xC3x", u"\uFFFDx"}}) {
        EXPECT_EQ(utf8ToUtf16(c.in), c.out) << c.in;
    }
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

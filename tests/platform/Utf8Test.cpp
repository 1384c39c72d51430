/*
 * Checks two UTF-8/UTF-16 converter pairs. The text pair is lossy and turns each malformed
 * sequence into U+FFFD. The file-name pair maps each stray byte to a unit of its own, so any byte
 * string survives decoding and re-encoding.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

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
    // Each malformed input here gives exactly one U+FFFD: a bad lead byte, a cut-off sequence, an
    // overlong form or an encoded surrogate. The last case shows that the byte after a broken lead
    // is still decoded as itself.
    for (const Case& c : {Case{"\xFF", u"\uFFFD"}, Case{"\xC3", u"\uFFFD"}, Case{"\xE3\x81", u"\uFFFD"},
                          Case{"\xC0\x80", u"\uFFFD"}, Case{"\xED\xA0\x80", u"\uFFFD"}, Case{"\xC3x", u"\uFFFDx"}}) {
        EXPECT_EQ(utf8ToUtf16(c.in), c.out) << c.in;
    }
    // A lone high surrogate has no UTF-8 form, so it also becomes the replacement character.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Utf8Test, FileNamesKeepEveryByte) {
    using lumo::text::decodeFileName;
    using lumo::text::encodeFileName;
    struct Case {
        std::string bytes;
        std::u16string name;
    };
    // Each byte outside a valid sequence stands alone as U+DC00 + byte.
    const Case cases[] = {
        {"a\xC3\xA9\xF0\x9F\x98\x80", u"a\u00E9\U0001F600"},
        {"\xFF", u"\xDCFF"},
        {"\xC3", u"\xDCC3"},
        {"\xE3\x81", u"\xDCE3\xDC81"},
        {"\xC0\x80", u"\xDCC0\xDC80"},              // overlong
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},    // a surrogate written out
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // above U+10FFFF
        {"\xC3x\xA9", u"\xDCC3x\xDCA9"},
        {"dir\xFF\xFE/\xE3\x81\x82", u"dir\xDCFF\xDCFE/\u3042"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeFileName(c.bytes), c.name) << c.bytes;
        EXPECT_EQ(encodeFileName(c.name), c.bytes) << c.bytes;
    }
    // Messages show the undecodable bytes as U+FFFD.
    EXPECT_EQ(utf16ToUtf8(decodeFileName("x\xFFy")), "x\xEF\xBF\xBDy");
    // Units no byte gives cannot name a file byte for byte.
    EXPECT_EQ(encodeFileName(u"\xDC41"), "\xEF\xBF\xBD");
    EXPECT_EQ(encodeFileName(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");

    // Any bytes at all come back unchanged.
    std::mt19937 rng(7);
    // Makes 20000 random strings of 0 to 11 bytes. About three quarters of the bytes fall in
    // 0x80-0xFF, so broken multibyte sequences are common. The fixed seed makes a failure
    // repeatable, and ASSERT stops at the first one instead of logging thousands.
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(rng() % 12, '\0');
        for (char& b : bytes) b = static_cast<char>(rng() % 4 == 0 ? rng() % 0x80 : 0x80 + rng() % 0x80);
        ASSERT_EQ(encodeFileName(decodeFileName(bytes)), bytes);
    }
}

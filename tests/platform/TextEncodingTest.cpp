/*
 * Checks the lumo::text conversions between byte code pages and UTF-16. It covers reference bytes
 * in both directions, U+FFFD for bytes that form no character, "?" for characters a code page
 * cannot hold, and the pointer-range and terminator rules. It also covers unknown code pages
 * falling back to the ANSI code page, and the UTF-16 surrogate helpers. The helpers at the top
 * turn hex text into bytes and wrap the pointer-pair API for whole strings. ScopedSystemCodePage
 * changes the process-wide ANSI code page for the tests whose code page 0 or fallback depends on
 * it, and restores it when the scope ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/SystemCodePage.h"
#include "platform/text/TextEncoding.h"

using namespace lumo::text;

namespace {

// Reads the hex text two digits at a time, each pair giving one byte. The loop test i + 1 < size
// drops an odd last digit, so "4a1" gives the single byte 0x4A. A pair that starts with a non-hex
// digit makes std::stoi throw.
std::string hexBytes(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        // Pairs from 80 to ff exceed the range of a signed char; the cast keeps the same bit
        // pattern, so the string holds exactly the listed bytes.
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// Passes an explicit end pointer, so zero bytes inside the data are converted like any other byte
// instead of ending the text as they would with a null end.
std::u16string decode(const std::string& bytes, std::uint32_t codePage) {
    return decodeToWString(bytes.data(), bytes.data() + bytes.size(), codePage);
}

// As decode, the explicit end makes every UTF-16 unit count, including zeros.
std::string encode(std::u16string_view text, std::uint32_t codePage) {
    return encodeFromWString(text.data(), text.data() + text.size(), codePage);
}

// Sets the ANSI code page for one test and puts the old one back.
class ScopedSystemCodePage {
public:
    // saved_ is filled in the initializer list, before the new code page is set, so the destructor
    // restores the value from before the test. A refused change is recorded as a failure, but the
    // test goes on.
    explicit ScopedSystemCodePage(std::uint32_t codePage) : saved_(systemCodePage()) {
        EXPECT_TRUE(setSystemCodePage(codePage));
    }
    // Runs on every exit from the scope, including after failed expectations. The result of the
    // restoring call is not checked.
    ~ScopedSystemCodePage() { setSystemCodePage(saved_); }

private:
    std::uint32_t saved_;
};

}  // namespace

// Ordinary text in every code page that holds it; the bytes are those of
// Python's codecs (cp932, cp950, utf-8, utf-16-le, utf-32-le).
TEST(TextEncodingTest, CorpusMatchesTheReferenceBytesBothWays) {
    // The loop expects this text to come back unchanged from code pages 932, 65001 and 1200, so
    // every character in it must exist in all three.
    const std::u16string japanese = u"吾輩は猫である。名前はまだ無い。「ＡＢＣ」～①Ⅱ㈱￢‐ﾊﾝｶｸ";
    // Round-trips unchanged through 950, 65001 and 12000; under 932 some characters become "?",
    // which is why the loop substitutes another expected text for that pair.
    const std::u16string chinese = u"臺灣的傳統中文：龜、鬱、齒。「你好」，謝謝！€";
    // Two characters outside the BMP, each stored here as a surrogate pair of two units. In 932
    // and 950 the listed bytes have one "?" per character, not per unit.
    const std::u16string astral = u"😀𠮷";
    // text is a pointer so the loop can tell the corpora apart by address when it picks the text
    // decoding should give back.
    struct Case {
        const std::u16string* text;
        std::uint32_t codePage;
        const char* hex;
    };
    const Case cases[] = {
        {&japanese, 932,
         "8ce1947982cd944c82c582a082e9814296bc914f82cd82dc82be96b382a2814281758260826182628176816087408755878a"
         "81ca815dcaddb6b8"},
        {&japanese, 65001,
         "e590bee8bca9e381afe78cabe381a7e38182e3828be38082e5908de5898de381afe381bee381a0e784a1e38184e38082e380"
         "8cefbca1efbca2efbca3e3808defbd9ee291a0e285a1e388b1efbfa2e28090efbe8aefbe9defbdb6efbdb8"},
        {&japanese, 1200,
         "3e54298f6f302b73673042308b3002300d544d526f307e3060302171443002300c3021ff22ff23ff0d305eff602461213132"
         "e2ff10208aff9dff76ff78ff"},
        {&chinese, 950, "bb4fc657aabab6c7b2cea4a4a4e5a147c074a142c67ba142bea6a143a175a741a66ea176a141c1c2c1c2a149a3e1"},
        {&chinese, 932, "e469e07393499942939d928695b68146ea9d81419f548141ea8f814281753f8d44817681438ed38ed381493f"},
        {&chinese, 65001,
         "e887bae781a3e79a84e582b3e7b5b1e4b8ade69687efbc9ae9be9ce38081e9acb1e38081e9bd92e38082e3808ce4bda0e5a5bd"
         "e3808defbc8ce8ac9de8ac9defbc81e282ac"},
        {&chinese, 12000,
         "fa8100006370000084760000b3500000717d00002d4e0000876500001aff00009c9f000001300000319b000001300000529f0000"
         "023000000c300000604f00007d5900000d3000000cff00001d8b00001d8b000001ff0000ac200000"},
        {&astral, 65001, "f09f9880f0a0aeb7"},
        {&astral, 1200, "3dd800de42d8b7df"},
        {&astral, 12000, "00f60100b70b0200"},
        {&astral, 932, "3f3f"},
        {&astral, 950, "3f3f"},
    };
    // Each case checks encoding first, then decodes the expected bytes rather than the encoder's
    // output, so a wrong encoding cannot hide a wrong decoding.
    for (const Case& c : cases) {
        const std::string bytes = hexBytes(c.hex);
        EXPECT_EQ(encode(*c.text, c.codePage), bytes) << c.codePage << " " << c.hex;
        // Where a character became "?", decoding gives the "?" back.
        std::u16string expected = *c.text;
        // A character that was replaced on encoding cannot come back, so decoding yields a "?" in
        // its place; only the chinese/932 and astral/932-or-950 pairs lose characters.
        if (c.text == &chinese && c.codePage == 932) expected = u"臺灣的傳統中文：龜、鬱、齒。「?好」，謝謝！?";
        if (c.text == &astral && (c.codePage == 932 || c.codePage == 950)) expected = u"??";
        // The code page and hex text are streamed into the failure message so a failing row can be
        // found in the table.
        EXPECT_EQ(decode(bytes, c.codePage), expected) << c.codePage << " " << c.hex;
    }
}

// Malformed input must never be dropped silently: each case shows how many U+FFFD characters a bad
// sequence yields and which following bytes still decode normally.
TEST(TextEncodingTest, InvalidBytesDecodeToReplacementCharacters) {
    struct Case {
        std::uint32_t codePage;
        const char* hex;
        std::u16string expected;
    };
    const Case cases[] = {
        // A lead byte without a fitting trail byte stands alone.
        {932, "8120", u"\uFFFD "},
        {932, "81", u"\uFFFD"},
        {932, "8540", u"\uFFFD@"},
        {932, "817f", u"\uFFFD\x7F"},
        {932, "eb40", u"\uFFFD@"},
        {932, "81ff", u"\uFFFD\uF8F3"},
        {950, "8120", u"\uFFFD "},
        {950, "817f", u"\uFFFD\x7F"},
        {950, "a130", u"\uFFFD0"},
        {950, "81ff", u"\uFFFD\uF8F8"},
        // UTF-8: one replacement for each longest start of a sequence.
        {65001, "c080", u"\uFFFD\uFFFD"},
        {65001, "e38141", u"\uFFFDA"},
        {65001, "eda080", u"\uFFFD\uFFFD\uFFFD"},
        {65001, "f4908080", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {65001, "f09f98", u"\uFFFD"},
        {65001, "f0908041", u"\uFFFDA"},
        {65001, "80c3", u"\uFFFD\uFFFD"},
        {65001, "efbfbf", u"\uFFFF"},
    };
    // Every case decodes through the explicit-end form, so a trailing lone byte is seen even
    // though no terminator follows it.
    for (const Case& c : cases) {
        EXPECT_EQ(decode(hexBytes(c.hex), c.codePage), c.expected) << c.codePage << " " << c.hex;
    }
}

// Whatever cannot be represented in the target code page is written as one "?" each: lone
// surrogates, characters outside the code page, and supplementary characters given as a whole
// pair.
TEST(TextEncodingTest, UnencodableCharactersBecomeQuestionMarks) {
    struct Case {
        std::uint32_t codePage;
        std::u16string text;
        std::string expected;
    };
    // The count constructor builds a one-unit string holding an unpaired surrogate, which the
    // cases then join with other text.
    const std::u16string loneHigh(1, char16_t(0xD800));
    const std::u16string loneLow(1, char16_t(0xDC00));
    // Lone surrogates are replaced even in 65001, so UTF-8 output never carries an encoded
    // surrogate.
    const Case cases[] = {
        {932, u"a" + loneHigh + u"b", "a?b"},
        {932, loneLow + loneHigh, "??"},
        {932, u"é😀", "??"},
        // glibc would drop a tag character silently.
        {932, u"x\U000E0041y", "x?y"},
        {950, u"\U000E0041ぁ", "??"},
        {950, u"Ж", "?"},
        {65001, loneLow + u"a" + loneHigh, "?a?"},
    };
    // Only the encoding direction is checked, since a "?" cannot be decoded back to the original
    // character.
    for (const Case& c : cases) EXPECT_EQ(encode(c.text, c.codePage), c.expected) << c.codePage;
}

// UTF-16 (1200) and UTF-32 (12000) work on whole 2- or 4-byte little-endian units, pass surrogates
// through, and reject only values past U+10FFFF.
TEST(TextEncodingTest, UnicodeCodePagesFollowTheirOwnRules) {
    // An odd trailing byte, and a partial UTF-32 unit, are dropped.
    EXPECT_EQ(decode(hexBytes("410042"), 1200), u"A");
    // Five bytes make one whole 4-byte unit and one leftover byte.
    EXPECT_EQ(decode(hexBytes("4100000042"), 12000), u"A");
    // A UTF-32 value above U+FFFF becomes a surrogate pair on decoding; the next line checks that
    // the pair is joined back into one 4-byte value on encoding.
    EXPECT_EQ(decode(hexBytes("00f60100"), 12000), u"\xD83D\xDE00");
    EXPECT_EQ(encode(u"\xD83D\xDE00", 12000), hexBytes("00f60100"));
    // Surrogates pass through UTF-32 and UTF-16 unchecked.
    EXPECT_EQ(decode(hexBytes("00dc0000"), 12000), std::u16string(1, char16_t(0xDC00)));
    EXPECT_EQ(encode(std::u16string{char16_t(0xDC00), char16_t(0xD800)}, 12000), hexBytes("00dc000000d80000"));
    EXPECT_EQ(decode(hexBytes("00d8"), 1200), std::u16string(1, char16_t(0xD800)));
    // Beyond U+10FFFF there is no character.
    EXPECT_EQ(decode(hexBytes("00001100"), 12000), u"\uFFFD");
    // With a null end the terminator ends the text, taken at whole units only.
    const std::string utf16 = hexBytes("4100004200000000");
    // A null end means the input is read up to the terminating unit.
    EXPECT_EQ(decodeToWString(utf16.data(), nullptr, 1200), u"A\x4200");
    const std::string utf32 = hexBytes("41000000004200000000000000000000");
    // The same rule in UTF-32: the zero bytes inside the second unit do not stop decoding; the
    // all-zero 4-byte unit does.
    EXPECT_EQ(decodeToWString(utf32.data(), nullptr, 12000), u"A\x4200");
    // With a null end the encoder stops at the first zero unit, so only "A" is written and the "B"
    // after it is never reached.
    const char16_t wide[] = {u'A', 0, u'B', 0};
    EXPECT_EQ(encodeFromWString(wide, nullptr, 1200), hexBytes("4100"));
}

// Covers the edge cases of the pointer-pair API: null or empty ranges, a range given backwards, a
// null end meaning "up to the terminator", and the string_view form keeping embedded zeros.
TEST(TextEncodingTest, RangesAndTerminators) {
    const char text[] = "abc";
    // A null begin gives an empty result instead of reading through it.
    EXPECT_EQ(decodeToWString(nullptr, nullptr, 932), u"");
    EXPECT_EQ(decodeToWString(text, text, 932), u"");
    // An end before the begin is treated as an empty range, not as a negative length.
    EXPECT_EQ(decodeToWString(text + 2, text, 932), u"");
    EXPECT_EQ(decodeToWString(text, nullptr, 932), u"abc");
    EXPECT_EQ(cstrToWString("\x82\xa0", 932), u"あ");
    // The string_view carries its size, so the zero byte in the middle is converted and kept.
    EXPECT_EQ(stringToWString(std::string_view("a\0b", 3), 65001), std::u16string(u"a\0b", 3));
    EXPECT_EQ(encodeFromWString(nullptr, nullptr, 65001), "");
    // With a null end the wide text is read up to its terminator, and the terminator itself is not
    // encoded.
    EXPECT_EQ(encodeFromWString(u"あ", nullptr, 65001), "\xE3\x81\x82");
}

// toMultiByte takes the string's size, so a zero unit in the middle is converted rather than
// ending the text.
TEST(TextEncodingTest, ToMultiByteConvertsEveryUnitIncludingZero) {
    // Code page 0 below means the ANSI code page, which is pinned to 932 so the expected bytes are
    // fixed.
    const ScopedSystemCodePage ansi(932);
    const std::u16string text(u"A\0B", 3);
    // Three units at two bytes each in 1200 give six bytes, the middle zero unit included.
    EXPECT_EQ(tov::toMultiByte(text, 1200), std::string("A\0\0\0B\0", 6));
    // Under code page 0 (932 here) each of the three ASCII-range units, the zero included, becomes
    // one byte.
    EXPECT_EQ(tov::toMultiByte(text, 0), std::string("A\0B", 3));
    for (std::uint32_t codePage : {0u, 932u, 950u, 1200u, 12000u, 65001u}) {
        EXPECT_EQ(tov::toMultiByte(u"", codePage), "") << codePage;
    }
}

// Code pages other than the ones handled directly (932, 950, 1200, 12000, 65001) are taken as the
// ANSI code page, in both directions.
TEST(TextEncodingTest, OtherCodePagesMeanTheAnsiCodePage) {
    const std::string big5 = hexBytes("a741a66e");  // 你好 in 950
    {
        const ScopedSystemCodePage ansi(950);
        // 0, 437, 1252 and 936 all act as 950 here because 950 is the ANSI code page in this
        // scope.
        for (std::uint32_t codePage : {0u, 437u, 1252u, 936u}) {
            EXPECT_EQ(decode(big5, codePage), u"你好") << codePage;
            EXPECT_EQ(encode(u"你好", codePage), big5) << codePage;
        }
        // Both ANSI helpers must give the same bytes as converting with the ANSI code page.
        EXPECT_EQ(wcstrToAnsi(u"你好"), big5);
        EXPECT_EQ(lumo::util::wideToAnsi(u"你好"), big5);
        // 65001 stays UTF-8 whatever the ANSI code page is.
        EXPECT_EQ(decode("\xE3\x81\x82", 65001), u"あ");
    }
    // The first scope has already restored the previous code page; this one switches to 932 for
    // the last check.
    const ScopedSystemCodePage ansi(932);
    // With 932 as the ANSI code page, the same fallback makes 437 decode its double-byte
    // characters.
    EXPECT_EQ(decode("\x82\xa0", 437), u"あ");
}

// Conversion must not depend on the input's size. Counts either side of 128 and 256 and a far
// longer text check that nothing is lost or doubled where internal buffers are exceeded or
// refilled.
TEST(TextEncodingTest, LongTextConvertsLikeShortText) {
    const ScopedSystemCodePage ansi(932);
    // Lengths around the small-buffer sizes and far past the converter's chunk.
    for (std::size_t count : {1u, 127u, 128u, 129u, 255u, 256u, 257u, 3000u}) {
        std::string bytes;
        std::u16string text;
        for (std::size_t i = 0; i < count; ++i) {
            // i % 3 is 0 for every third index, so the text mixes one-byte and two-byte characters
            // and the two-byte ones fall on both even and odd byte offsets.
            bytes += i % 3 ? "\x88\x9f" : "a";  // 亜 or a
            text += i % 3 ? u"亜" : u"a";
        }
        // Code page 0 means the ANSI code page, 932 here.
        EXPECT_EQ(cstrToWString(bytes.c_str(), 0), text) << count;
        EXPECT_EQ(wcstrToAnsi(text.c_str()), bytes) << count;
        // A single byte left at the very end, after the long text, must still come out as one
        // U+FFFD after the whole text, as in the one-byte 932 case of the invalid-bytes table.
        EXPECT_EQ(decode(bytes + "\x81", 0), text + u"\uFFFD") << count;
    }
}

// Checks the single-code-point helpers: how many units one code point takes, stepping a cursor
// with decodeUtf16, and building units from a code point.
TEST(TextEncodingTest, Utf16Helpers) {
    // A valid pair counts as 2 units, while a high surrogate not followed by a low one and a low
    // surrogate at the start count as 1.
    EXPECT_EQ(utf16UnitCount(u"\xD83D\xDE00"), 2);
    EXPECT_EQ(utf16UnitCount(u"\xD83Dx"), 1);
    EXPECT_EQ(utf16UnitCount(u"\xDE00\xD83D"), 1);
    EXPECT_EQ(utf16UnitCount(u"a"), 1);

    struct Case {
        std::u16string text;
        std::vector<char32_t> codePoints;
        std::vector<std::size_t> positions;  // cursor after each step
    };
    // decodeUtf16 returns 0 for a high surrogate without its low partner, but still steps over the
    // unit after it; a lone low surrogate is returned as its own value.
    const Case cases[] = {
        {u"a\xD83D\xDE00z", {u'a', 0x1F600, u'z'}, {1, 3, 4}},
        {u"\xD83D" u"A", {0}, {2}},  // the unit after a high surrogate is taken in every case
        {u"\xDE00", {0xDE00}, {1}},
        {u"\xD83D", {0}, {1}},
    };
    // Each decoded value and the cursor offset after it are compared step by step, so the test
    // checks both the return and how far the cursor moved.
    for (const Case& c : cases) {
        const char16_t* cursor = c.text.data();
        const char16_t* end = c.text.data() + c.text.size();
        for (std::size_t i = 0; i < c.codePoints.size(); ++i) {
            EXPECT_EQ(decodeUtf16(cursor, end), c.codePoints[i]);
            EXPECT_EQ(static_cast<std::size_t>(cursor - c.text.data()), c.positions[i]);
        }
        // At the end of the range the call returns 0 and leaves the cursor where it is.
        EXPECT_EQ(decodeUtf16(cursor, end), 0u);
        EXPECT_EQ(cursor, end);
    }
    // With a null end the terminator is never stepped over.
    const char16_t* cursor = u"\xD83D";
    const char16_t* start = cursor;
    EXPECT_EQ(decodeUtf16(cursor, nullptr), 0u);
    EXPECT_EQ(cursor, start + 1);

    EXPECT_EQ(codePointToWString(u'a'), u"a");
    EXPECT_EQ(codePointToWString(0x1F600), u"\xD83D\xDE00");
    EXPECT_EQ(codePointToWString(0x10FFFF), u"\xDBFF\xDFFF");
    // Values above U+10FFFF become U+FFFD instead of an invalid pair.
    EXPECT_EQ(codePointToWString(0x110000), u"\uFFFD");
}

// Compares the index-based helpers (codePointUnits, nextCodePoint) and the per-unit classifiers
// over valid pairs, both ends of the supplementary range, lone surrogates and units just outside
// the surrogate block.
TEST(TextEncodingTest, SurrogateTable) {
    struct Case {
        const char* name;
        std::u16string text;
        std::size_t units;       // codePointUnits(text, 0)
        char32_t codePoint;      // nextCodePoint(text, 0)
    };
    const Case cases[] = {
        {"pair", u"\xD83D\xDE00", 2, 0x1F600},
        {"first pair", u"\xD800\xDC00", 2, 0x10000},
        {"last pair", u"\xDBFF\xDFFF", 2, 0x10FFFF},
        {"lone high, then text", u"\xD83D" u"a", 1, 0xD83D},
        {"lone high at the end", u"\xD83D", 1, 0xD83D},
        {"two highs", u"\xD83D\xD83D", 1, 0xD83D},
        {"lone low", u"\xDE00\xD83D", 1, 0xDE00},
        {"BMP", u"\u4E9C", 1, 0x4E9C},
        {"below the surrogates", u"\uD7FF\xDC00", 1, 0xD7FF},
        {"above the surrogates", u"\uE000", 1, 0xE000},
    };
    // nextCodePoint must advance the index by exactly the count codePointUnits reports, so the two
    // helpers never disagree on a pair.
    for (const Case& c : cases) {
        EXPECT_EQ(codePointUnits(c.text, 0), c.units) << c.name;
        std::size_t at = 0;
        EXPECT_EQ(nextCodePoint(c.text, at), c.codePoint) << c.name;
        EXPECT_EQ(at, c.units) << c.name;
        // A result that is a surrogate can only come from a lone surrogate of one unit; a joined
        // pair is never in the surrogate range.
        EXPECT_EQ(isSurrogate(c.codePoint), c.units == 1 && c.codePoint >= 0xD800 && c.codePoint <= 0xDFFF) << c.name;
    }

    struct UnitCase {
        char32_t unit;
        bool high;
        bool low;
    };
    // 0x1D800 and 0x1DC00 have low 16 bits inside the surrogate range, so the classifiers must
    // check the whole value, not just a truncated unit.
    const UnitCase units[] = {
        {0xD7FF, false, false}, {0xD800, true, false}, {0xDBFF, true, false}, {0xDC00, false, true},
        {0xDFFF, false, true},  {0xE000, false, false}, {0x1D800, false, false}, {0x1DC00, false, false},
    };
    for (const UnitCase& u : units) {
        EXPECT_EQ(isHighSurrogate(u.unit), u.high) << std::hex << static_cast<std::uint32_t>(u.unit);
        EXPECT_EQ(isLowSurrogate(u.unit), u.low) << std::hex << static_cast<std::uint32_t>(u.unit);
        EXPECT_EQ(isSurrogate(u.unit), u.high || u.low) << std::hex << static_cast<std::uint32_t>(u.unit);
    }
    // The two ends of the supplementary range: 0x10000 + (0x3FF << 10) + 0x3FF = 0x10FFFF for the
    // last pair.
    EXPECT_EQ(combineSurrogates(0xD800, 0xDC00), 0x10000u);
    EXPECT_EQ(combineSurrogates(0xDBFF, 0xDFFF), 0x10FFFFu);

    struct AppendCase {
        char32_t codePoint;
        std::u16string units;
    };
    // Zero is appended as a real zero unit; values past U+10FFFF, up to 0xFFFFFFFF, become a
    // single U+FFFD.
    const AppendCase appends[] = {
        {0, std::u16string(1, u'\0')},
        {u'a', u"a"},
        {0xFFFF, u"\uFFFF"},
        {0x10000, u"\xD800\xDC00"},
        {0x1F600, u"\xD83D\xDE00"},
        {0x10FFFF, u"\xDBFF\xDFFF"},
        {0x110000, u"\uFFFD"},
        {0xFFFFFFFF, u"\uFFFD"},
    };
    for (const AppendCase& a : appends) {
        // Starting from "<" checks that appendCodePoint adds to the end and leaves what was there.
        std::u16string out = u"<";
        appendCodePoint(out, a.codePoint);
        EXPECT_EQ(out, u"<" + a.units) << std::hex << static_cast<std::uint32_t>(a.codePoint);
        // Index 1 skips the "<" prefix, so the read-back starts at the appended units.
        std::size_t at = 1;
        // Out-of-range values were stored as U+FFFD, so reading them back could not give the
        // original value.
        if (a.codePoint <= 0x10FFFF) {
            EXPECT_EQ(nextCodePoint(out, at), a.codePoint) << std::hex << static_cast<std::uint32_t>(a.codePoint);
        }
    }
}

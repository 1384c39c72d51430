/*
 * Tests formatWide, a printf-style formatter over UTF-16 format strings that takes its arguments
 * as a vector of FormatArg values instead of varargs. The table-driven cases cover integer,
 * floating-point, character, string and pointer conversions, malformed directives, missing or
 * mistyped arguments, and the output length limit. A seeded sweep then compares numeric output
 * with the C library's snprintf. Results are turned into UTF-8 before comparison, so expected text
 * can be written as narrow literals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/log/WideFormat.h"
#include "platform/text/SystemCodePage.h"
#include "platform/text/Utf8.h"

using lumo::log::FormatArg;
using lumo::log::formatWide;

namespace {

// Calls formatWide with a default limit of 2047 units and converts the result to UTF-8, so each
// case can state its expectation as a plain string literal.
std::string format(std::u16string_view f, std::vector<FormatArg> args, std::size_t max = 2047) {
    return lumo::text::utf16ToUtf8(formatWide(f, args, max));
}

// One table row: the format, the arguments in the order the directives consume them, and the
// expected output.
struct Case {
    const char16_t* format;
    std::vector<FormatArg> args;
    const char* expected;  // UTF-8
};

}  // namespace

TEST(WideFormatTest, IntegersFollowPrintf) {
    // The argument's own type does not set the conversion size. %d truncates a 64-bit value to 32
    // bits (5000000000 - 4294967296 = 705032704), and h narrows further (70000 - 65536 = 4464 for
    // %hd). A double given to %d is cut toward zero, so 2.9 gives 2, and the out-of-range -1e300
    // gives 0. A negative * width such as -4 means left-justify with width 4.
    const Case cases[] = {
        {u"%d", {42}, "42"},
        {u"%i|%5d|%-5d|%05d", {-1, -42, 7, -42}, "-1|  -42|7    |-0042"},
        {u"%+d % d %+d", {5, 5, -5}, "+5  5 -5"},
        {u"%.3d|%.0d|%5.0d|%08.3d", {7, 0, 0, 7}, "007||     |     007"},
        {u"%x %X %#x %#X %#x", {255, 255, 255, 255, 0}, "ff FF 0xff 0XFF 0"},
        {u"%o %#o %#o %#.3o", {8, 8, 0, 8}, "10 010 0 010"},
        {u"%u", {-1}, "4294967295"},
        {u"%lld %I64u %llx", {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max(),
                              std::uint64_t{0x123456789A}},
         "-9223372036854775808 18446744073709551615 123456789a"},
        {u"%zu %Iu %ju", {std::size_t{5000000000}, std::size_t{5000000000}, std::size_t{5000000000}},
         "5000000000 5000000000 5000000000"},
        // Without a size, as with 32-bit arguments on Windows.
        {u"%d %ld %I32d", {std::int64_t{5000000000}, std::int64_t{5000000000}, std::int64_t{5000000000}},
         "705032704 705032704 705032704"},
        {u"%hd %hu %hhd %hhu", {70000, -1, 200, 300}, "4464 65535 -56 44"},
        {u"%*d|%*d|%-*d|", {5, 42, -4, 1, 3, 2}, "   42|1   |2  |"},
        {u"%.*d", {4, 3}, "0003"},
        {u"%d %u", {true, char16_t(0xFFFF)}, "1 65535"},
        {u"%d", {2.9}, "2"},
        {u"%d", {-1e300}, "0"},
    };
    // The format string is printed with a failure so the failing row can be identified.
    for (const Case& c : cases) EXPECT_EQ(format(c.format, c.args), c.expected) << lumo::text::utf16ToUtf8(c.format);
}

TEST(WideFormatTest, FloatingPointFollowsPrintf) {
    const double inf = std::numeric_limits<double>::infinity();
    // 2.675 prints as 2.67 because its binary value lies just below 2.675. 2.5 is an exact half
    // and %.0f rounds it to even, giving 2. Infinities and NaN keep width, sign and case but
    // ignore the 0 flag, so %05f of inf pads with spaces.
    const Case cases[] = {
        {u"%f %.2f %.0f", {1.5, 2.675, 2.5}, "1.500000 2.67 2"},
        {u"%e %E", {12345.678, 0.000123}, "1.234568e+04 1.230000E-04"},
        {u"%g %g %g %G", {100000.0, 1e6, 0.0001, 0.0000123}, "100000 1e+06 0.0001 1.23E-05"},
        {u"%08.3f|%-8.2f|%+.1f|% .1f", {-3.14159, 2.0, 0.0, 1.0}, "-003.142|2.00    |+0.0| 1.0"},
        {u"%f %F %5.1f| %-4f|%05f", {inf, -inf, std::nan(""), inf, inf}, "inf -INF   nan| inf |  inf"},
        {u"%f %.*f", {3, 2, 3.14159}, "3.000000 3.14"},
        {u"%a %A %.1a", {1.0, 0.5, 1.0}, "0x1.0000000000000p+0 0X1.0000000000000P-1 0x1.0p+0"},
        {u"%.1f", {-0.0}, "-0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.format, c.args), c.expected) << lumo::text::utf16ToUtf8(c.format);
}

TEST(WideFormatTest, CharactersAndStrings) {
    // Narrow arguments (%hs, %S, %hc, %C) are decoded through the system code page. The test
    // therefore fixes the code page to 932 and puts the saved one back at the end.
    const std::uint32_t saved = lumo::text::systemCodePage();
    ASSERT_TRUE(lumo::text::setSystemCodePage(932));
    const std::u16string owned = u"所有";
    const std::string bytes = "bytes";
    // In this wide formatter, %s and %c take wide text, while %S, %C and the h forms take narrow
    // bytes. A null pointer of either width prints (null). Precision cuts strings by UTF-16 units,
    // width pads with spaces, and %p prints 16 zero-padded hex digits.
    const Case cases[] = {
        {u"%c%lc%wc|%3c|%-3c|", {u'あ', u'い', u'う', u'x', u'y'}, "あいう|  x|y  |"},
        {u"%C%hc", {'A', 0xB1}, "Aｱ"},
        {u"%s|%ls|%hs|%S", {u"wide", u"wide", "narrow", "\x82\xA0"}, "wide|wide|narrow|あ"},
        {u"%s %s", {owned, bytes}, "所有 bytes"},
        {u"%.2s|%-6.2s|%6s", {u"abc", u"abc", u"漢字"}, "ab|ab    |    漢字"},
        {u"%s %S %s", {static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr), nullptr},
         "(null) (null) (null)"},
        {u"%p|%20p", {reinterpret_cast<const void*>(std::uintptr_t{0x1234}), nullptr},
         "0000000000001234|    0000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.format, c.args), c.expected) << lumo::text::utf16ToUtf8(c.format);
    lumo::text::setSystemCodePage(saved);
}

TEST(WideFormatTest, OddFormatsStayHarmless) {
    // Unknown conversions are copied out as written, %n consumes its argument but writes nothing,
    // and a directive cut off at the end of the format disappears. An argument of the wrong kind,
    // such as an int for %s, prints nothing.
    const Case cases[] = {
        {u"100%% sure", {}, "100% sure"},
        {u"a%nb", {nullptr}, "ab"},
        {u"%y and %5k", {1}, "%y and %5k"},
        {u"end %", {}, "end "},
        {u"end %-5", {}, "end "},
        {u"end %ll", {1}, "end "},
        // Missing arguments print nothing; spare ones are ignored.
        {u"[%d|%s|%f|%c|%p]", {}, "[||||]"},
        {u"%d", {1, 2, 3}, "1"},
        {u"%s", {42}, ""},
        {u"%c", {u"text"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.format, c.args), c.expected) << lumo::text::utf16ToUtf8(c.format);
}

TEST(WideFormatTest, OutputIsCutAtTheLimit) {
    // The limit counts UTF-16 units of output, padding included. %10d of 1 keeps only 4 of its 9
    // leading spaces.
    EXPECT_EQ(format(u"abcdef", {}, 4), "abcd");
    EXPECT_EQ(format(u"%s", {u"abcdef"}, 4), "abcd");
    EXPECT_EQ(format(u"%10d", {1}, 4), "    ");
    // A cut never leaves the first half of a surrogate pair.
    EXPECT_EQ(formatWide(u"ab😀", {}, 3), u"ab");
    EXPECT_EQ(formatWide(u"ab😀", {}, 4), u"ab😀");
    // Huge widths and precisions are bounded by the limit, not allocated.
    EXPECT_EQ(formatWide(u"%999999999999d", std::vector<FormatArg>{1}, 100).size(), 100u);
    EXPECT_EQ(formatWide(u"%.999999999999d", std::vector<FormatArg>{1}, 100).size(), 100u);
    // The precision would produce far more than the limit allows, yet the output still begins with
    // the right digits.
    EXPECT_EQ(formatWide(u"%.999999f", std::vector<FormatArg>{1.0}, 2047).substr(0, 4), u"1.00");
    // %f of 1e308 gives 309 integer digits, a point and 6 decimals, which is 316 units and still
    // under the 2047 limit.
    EXPECT_EQ(formatWide(u"%f", std::vector<FormatArg>{1e308}, 2047).size(), 316u);
}

// Numbers follow the C library's printf, which agrees with Windows on these
// conversions: a seeded sweep over flags, widths, precisions and sizes.
TEST(WideFormatTest, NumbersMatchTheCLibraryOnASeededSweep) {
    // A xorshift generator with a fixed seed, so every run builds the same 20000 cases and a
    // failing directive can be replayed.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const char* flagSets[] = {"", "-", "+", " ", "0", "#", "-+", "+0", " 0", "#0", "-#"};
    for (int i = 0; i < 20000; ++i) {
        const bool isFloat = next() % 3 == 0;
        std::string directive = "%";
        std::string flags = flagSets[next() % std::size(flagSets)];
        // The # flag is dropped for floating conversions, so only integer conversions exercise the
        // alternate form here.
        if (isFloat) std::erase(flags, '#');
        directive += flags;
        if (next() % 2) directive += std::to_string(next() % 25);
        if (next() % 2) directive += "." + std::to_string(next() % 20);
        char expected[512];
        std::vector<FormatArg> args;
        if (isFloat) {
            const char type = "feEgG"[next() % 5];
            const int exponent = static_cast<int>(next() % 40) - 20;
            // A signed 64-bit value divided by 9.2e18 lands roughly in -1 to 1. It is then scaled
            // by 10^-20 to 10^19, so magnitudes span about 40 decades. One case in 50 is exactly
            // zero instead.
            double value = static_cast<double>(static_cast<std::int64_t>(next())) / 9.2e18 * std::pow(10.0, exponent);
            if (next() % 50 == 0) value = 0.0;
            directive += type;
            std::snprintf(expected, sizeof expected, directive.c_str(), value);
            args.emplace_back(value);
        } else {
            const char type = "diuxXo"[next() % 6];
            const bool wide = next() % 2;
            // Shifting right by a random 0 to 63 bits spreads values over all magnitudes, not
            // mostly 20-digit ones.
            const std::uint64_t bits = next() >> (next() % 64);
            if (wide) {
                directive += "ll";
                directive += type;
                // snprintf gets the bits as long long or int, and formatWide gets int64 or int32.
                // Both sides therefore see the same value at the same size.
                std::snprintf(expected, sizeof expected, directive.c_str(), static_cast<long long>(bits));
                args.emplace_back(static_cast<std::int64_t>(bits));
            } else {
                directive += type;
                std::snprintf(expected, sizeof expected, directive.c_str(), static_cast<int>(bits));
                args.emplace_back(static_cast<std::int32_t>(bits));
            }
        }
        // The directive is pure ASCII, so widening each char gives the same format in UTF-16.
        const std::u16string wideDirective(directive.begin(), directive.end());
        ASSERT_EQ(format(wideDirective, args), expected) << directive;
    }
}

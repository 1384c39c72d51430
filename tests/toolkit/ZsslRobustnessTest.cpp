/*
 * Checks that the style sheet parser rejects bad input with a usable error instead of crashing or
 * accepting it. The cases are very deep nesting, the bundled sample sheet, and ten thousand random
 * edits of that sample. parseFailing runs one text through a fresh StyleSheet and
 * FakeObjectFactory, expects failure and returns the error for position checks. The other tests
 * build the same stream, sheet and factory inline when they need the sheet or a success.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/io/MemoryInputStream.h"
#include "tests/toolkit/StyleFixtures.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/zssl/Parser.h"

namespace lumo::zaf::zssl {
namespace {

using velmarin::test::FakeObjectFactory;

ParseError parseFailing(const std::string& text) {
    StyleSheet sheet;
    FakeObjectFactory factory;
    io::MemoryInputStream in(text.data(), text.data() + text.size());
    ParseError error;
    EXPECT_FALSE(parse(in, &error, sheet, factory));
    return error;
}

TEST(ZsslRobustnessTest, DeepNestingFailsAsASyntaxError) {
    // The outer block is the first level: the 256th "{" opens the 257th.
    ParseError e = parseFailing(std::string(100000, '{'));
    EXPECT_EQ(e.message, "syntax error.");
    EXPECT_EQ(e.line, 1);
    EXPECT_EQ(e.column, kMaxNesting);

    std::string objects = "P { v: ";
    for (int i = 0; i < 100000; ++i) objects += "B { v: ";
    e = parseFailing(objects);
    EXPECT_EQ(e.message, "syntax error.");
    // The "P { v: " prefix puts P's "{" at column 3, and each "B { v: " adds 7 characters, so the
    // n-th B's "{" sits at column 7n + 3.
    EXPECT_EQ(e.column, 7 * kMaxNesting + 3);  // the "{" of the 256th object

    // Up to the limit nesting is fine.
    std::string blocks(kMaxNesting - 1, '{');
    // The kMaxNesting - 1 bare braces plus P's own block make exactly kMaxNesting levels.
    blocks += "P { v: 1; }";
    blocks.append(kMaxNesting - 1, '}');
    StyleSheet sheet;
    FakeObjectFactory factory;
    io::MemoryInputStream in(blocks.data(), blocks.data() + blocks.size());
    // A null error pointer is accepted when no error details are wanted.
    EXPECT_TRUE(parse(in, nullptr, sheet, factory));
    EXPECT_EQ(sheet.getRuleCount(), 1u);
}

std::string readSample() {
    // Binary mode keeps the file's bytes and line endings as they are. A missing file yields an
    // empty string, which each caller rejects with ASSERT_FALSE.
    std::ifstream in(VELMARIN_TOOLKIT_TEST_DATA "/sample.zssl", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ZsslRobustnessTest, TheSampleSheetParses) {
    const std::string text = readSample();
    ASSERT_FALSE(text.empty());
    StyleSheet sheet;
    FakeObjectFactory factory;
    factory.acceptAll = true;
    io::MemoryInputStream in(text.data(), text.data() + text.size());
    ParseError error;
    EXPECT_TRUE(parse(in, &error, sheet, factory)) << error.message << " at " << error.line << ":" << error.column;
    EXPECT_EQ(sheet.getRuleCount(), 10u);
}

// Seeded mutations of the sample: each parses or fails with a position
// inside the text; the sanitizers watch the rest.
TEST(ZsslRobustnessTest, MutatedSheetsParseOrFailCleanly) {
    const std::string sample = readSample();
    ASSERT_FALSE(sample.empty());
    const std::string alphabet = "{}[];:=.#>+-/@\"% \t\r\n09afAFpxz_\x80\x81\xE0\xFF\x01";
    // A fixed seed makes every round repeatable, so a failing round number printed by the asserts
    // can be replayed.
    std::mt19937 random(20240611);
    // Uniform in [0, n - 1]. n must be nonzero, which is why the edit loop stops once the text is
    // empty.
    auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    int parsed = 0;
    for (int round = 0; round < 10000; ++round) {
        std::string text = sample;
        const std::size_t edits = 1 + below(6);
        for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = below(text.size());
            switch (below(5)) {
                case 0:
                    // Any byte value, including zero and the high bytes, can replace a character.
                    text[at] = static_cast<char>(below(256));
                    break;
                case 1:
                    text.insert(at, 1, alphabet[below(alphabet.size())]);
                    break;
                case 2:
                    text.erase(at, 1 + below(8));
                    break;
                case 3:
                    // Copies up to 39 bytes from a random point; substr clamps at the end, and a
                    // zero length inserts nothing.
                    text.insert(at, text.substr(below(text.size()), below(40)));
                    break;
                default:
                    text[at] = alphabet[below(alphabet.size())];
                    break;
            }
        }
        StyleSheet sheet;
        FakeObjectFactory factory;
        // Alternating acceptAll tests both factory settings on the same kinds of mutations.
        factory.acceptAll = round % 2 == 0;
        io::MemoryInputStream in(text.data(), text.data() + text.size());
        ParseError error;
        if (parse(in, &error, sheet, factory)) {
            ++parsed;
            continue;
        }
        ASSERT_FALSE(error.message.empty()) << round;
        ASSERT_GE(error.line, 1) << round;
        ASSERT_GE(error.column, 1) << round;
        // A reported line can't exceed the newlines in the text plus one.
        ASSERT_LE(static_cast<std::size_t>(error.line), text.size() + 1) << round;
    }
    // Some mutations leave a sheet that still parses (a changed colour, a
    // changed name); most do not.
    EXPECT_GT(parsed, 100);
    EXPECT_LT(parsed, 9000);
}

}  // namespace
}  // namespace lumo::zaf::zssl

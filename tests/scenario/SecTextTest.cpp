// Scenario strings in code page 932 decode as the system's CP932 converter does.

#include <gtest/gtest.h>

#include <iconv.h>

#include "tests/scenario/SecFileFixture.h"

namespace {

using velmarin::test::OptionNode;
using velmarin::test::ScenarioBuilder;

std::u16string iconvCp932(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return u"<no iconv>";
    std::string in = bytes;
    std::string out(bytes.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return u"<iconv failed>";
    std::u16string result;
    for (std::size_t i = 0; i + 1 < out.size() - outLeft; i += 2) {
        result.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(out[i]) | (static_cast<std::uint8_t>(out[i + 1]) << 8)));
    }
    return result;
}

class SecTextTest : public sectest::SecFileTest {};

TEST_F(SecTextTest, OptionStringsInCodePage932) {
    const std::vector<std::string> samples = {
        "Title 1",
        "\x83\x65\x83\x58\x83\x67",           // katakana
        "\x82\xa0\x82\xa2\x82\xa4",           // hiragana
        "\x88\x9f\x88\xa0\x8a\xbf\x8e\x9a",   // kanji
        "\xb1\xb2\xb3 \xdf",                  // half-width katakana
        "\x81\x5f\x81\x60\x81\x61\x81\x7c",   // backslash, wave dash, double vertical line, minus sign
        "a\\b~",                              // single bytes stay ASCII
        "\xea\xa4\x98\x9f",                   // the last JIS level-2 kanji, the first level-2 kanji
    };
    std::vector<std::pair<std::string, OptionNode>> entries;
    for (std::size_t i = 0; i < samples.size(); ++i) entries.emplace_back("s" + std::to_string(i), OptionNode::textBytes(samples[i]));
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder().codePages(932, 932, 0).options(OptionNode::map(entries)).build()));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::u16string expected = iconvCp932(samples[i]);
        EXPECT_EQ(reader.getOptionString("s" + std::to_string(i), u"?"), expected) << i;
    }
}

TEST_F(SecTextTest, NamesAndTextsFollowTheCodePageInEffect) {
    // The builder encodes with the code page of the last code-page chunk, and so
    // does the reader decode: the same text goes through 932, then UTF-8.
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder()
                                 .codePages(932, 0, 0)
                                 .requiredFiles({u"\u97f3\u58f0.gar"})
                                 .codePages(65001, 0, 0)
                                 .options(OptionNode::map({{"t", OptionNode::text(u"\u97f3\u58f0")}}))
                                 .build()));
    EXPECT_EQ(reader.requiredFiles(), std::vector<std::u16string>{u"\u97f3\u58f0.gar"});
    EXPECT_EQ(reader.getOptionString("t", u""), u"\u97f3\u58f0");
    EXPECT_EQ(reader.optionCodePage(), 65001);
}

}  // namespace

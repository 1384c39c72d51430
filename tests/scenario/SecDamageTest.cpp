// Sweeps of damaged copies of a valid scenario: each is refused or read, and
// the sanitizer builds check that neither path touches memory it should not.

#include <gtest/gtest.h>

#include <random>

#include "tests/scenario/SecFileFixture.h"

namespace {

class SecDamageTest : public sectest::SecFileTest {};

TEST_F(SecDamageTest, TheSweptFileIsValid) {
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, sectest::everyChunkScenario()));
    EXPECT_EQ(reader.getOptionString("Title", u""), u"\u30c6\u30b9\u30c8");
    EXPECT_EQ(reader.resourceCount(), 2);
    EXPECT_EQ(reader.dspiEntries().size(), 1u);
}

TEST_F(SecDamageTest, EveryTruncationIsRefused) {
    const std::vector<std::uint8_t> file = sectest::everyChunkScenario();
    for (std::size_t n = 0; n < file.size(); ++n) {
        tov::SecReader reader;
        EXPECT_FALSE(open(reader, std::vector<std::uint8_t>(file.begin(), file.begin() + n))) << n;
    }
}

TEST_F(SecDamageTest, SeededMutationsNeverCrash) {
    const std::vector<std::uint8_t> file = sectest::everyChunkScenario();
    std::mt19937 random(20261212);
    const std::uint32_t interesting[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 100000000};
    int opened = 0;
    for (int round = 0; round < 10000; ++round) {
        std::vector<std::uint8_t> bytes = file;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<std::uint8_t>(random());
                break;
            case 1: {
                const std::uint32_t v = interesting[random() % std::size(interesting)];
                for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
                break;
            }
            case 2:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
                break;
            default:
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            }
        }
        tov::SecReader reader;
        opened += open(reader, bytes) ? 1 : 0;
    }
    // Some mutations only touch values, so a share of the files still open;
    // each of the others left one line in the log.
    EXPECT_GT(opened, 0);
    EXPECT_EQ(log_->lines.size(), static_cast<std::size_t>(10000 - opened));
    EXPECT_LT(opened, 10000);
}

}  // namespace

/*
 * Checks tov::RandomGenerator against the standard Mersenne Twister. reset reseeds with 4357, so
 * every new game draws the same sequence as std::mt19937(4357). save writes a 2,500-byte record of
 * the 624 state words followed by the draw index. load must continue the saved sequence, accept an
 * index up to 624, and throw IOFormatException on a damaged record while keeping the state. The
 * last test drives the same save and load through MockContextManager.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/RandomGenerator.h"
#include "tests/support/MockContextManager.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::MockContextManager;

Bytes saveRecord(tov::RandomGenerator& generator) {
    lumo::io::ByteArrayOutputStream out;
    generator.save(out);
    return Bytes(out.data(), out.data() + out.size());
}

bool loadRecord(tov::RandomGenerator& generator, const Bytes& record) {
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    return generator.load(in);
}

std::uint32_t wordAt(const Bytes& record, std::size_t index) {
    const std::size_t at = index * 4;
    // Reads little-endian u32 word number index, so word 624 is the draw index stored in bytes
    // 2496 to 2499.
    return record[at] | record[at + 1] << 8 | record[at + 2] << 16 | static_cast<std::uint32_t>(record[at + 3]) << 24;
}

TEST(RandomGeneratorTest, NewGameSequenceIsTheReferenceSequenceOfSeed4357) {
    tov::RandomGenerator generator;
    // Draws made before reset must not show in the sequence that follows it.
    for (int i = 0; i < 50; ++i) generator.next();
    ASSERT_TRUE(generator.reset());
    std::mt19937 reference(4357);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(generator.next(), reference()) << "draw " << i;
}

TEST(RandomGeneratorTest, DefaultSeedGivesTheReferenceTenThousandthOutput) {
    // The reference generator's published check: the 10,000th output of the
    // default seed 5489.
    tov::Mt19937 generator;
    std::uint32_t value = 0;
    for (int i = 0; i < 10000; ++i) value = generator();
    EXPECT_EQ(value, 4123659995u);
}

TEST(RandomGeneratorTest, TwoNewGamesDrawTheSameSequence) {
    tov::RandomGenerator generator;
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 700; ++i) first.push_back(generator.next());
    generator.reset();
    for (int i = 0; i < 700; ++i) ASSERT_EQ(generator.next(), first[static_cast<std::size_t>(i)]);
}

TEST(RandomGeneratorTest, RecordIsTheStateWordsThenTheIndex) {
    tov::RandomGenerator generator;
    Bytes record = saveRecord(generator);
    // 624 state words plus the index make 625 words of 4 bytes each.
    ASSERT_EQ(record.size(), 2500u);
    // The first state word of a Mersenne Twister is its seed. A fresh generator reports index 624,
    // so its next draw first regenerates the state.
    EXPECT_EQ(wordAt(record, 0), 4357u);
    EXPECT_EQ(wordAt(record, 624), 624u);

    generator.next();
    generator.next();
    record = saveRecord(generator);
    ASSERT_EQ(record.size(), 2500u);
    // After two draws the index is 2: the first draw regenerated the block and took word 0, and
    // the second took word 1.
    EXPECT_EQ(wordAt(record, 624), 2u);
    for (std::size_t i = 0; i < 624; ++i) ASSERT_EQ(wordAt(record, i), generator.generator().state()[i]);
}

TEST(RandomGeneratorTest, LoadContinuesTheSavedSequence) {
    tov::RandomGenerator generator;
    // Across the twist at the 624th draw as well as inside one block.
    for (int skipped : {10, 622}) {
        generator.reset();
        for (int i = 0; i < skipped; ++i) generator.next();
        const Bytes record = saveRecord(generator);
        const std::array<std::uint32_t, 3> drawn = {generator.next(), generator.next(), generator.next()};
        ASSERT_TRUE(loadRecord(generator, record));
        for (std::uint32_t expected : drawn) EXPECT_EQ(generator.next(), expected) << "after " << skipped;
    }
}

TEST(RandomGeneratorTest, DamagedRecordsAreRefusedAndKeepTheState) {
    tov::RandomGenerator generator;
    const Bytes good = saveRecord(generator);
    struct Case {
        const char* what;
        Bytes record;
    };
    Bytes shortRecord(good.begin(), good.end() - 1);
    Bytes indexPastState = good;
    // The index bytes are little-endian, so 113 + 2 × 256 = 625, one past the largest index
    // accepted.
    indexPastState[2496] = 113;  // 625
    indexPastState[2497] = 2;
    Bytes hugeIndex = good;
    // Setting the top byte to 0x80 makes the index at least 2^31.
    hugeIndex[2499] = 0x80;
    for (const Case& c : {Case{"2,499 bytes", shortRecord}, Case{"index 625", indexPastState},
                          Case{"index above 2^31", hugeIndex}, Case{"empty", Bytes{}}}) {
        generator.reset();
        generator.next();
        const Bytes before = saveRecord(generator);
        EXPECT_THROW(loadRecord(generator, c.record), lumo::io::IOFormatException) << c.what;
        // The state is compared only for full-length records, which are refused because of their
        // index.
        if (c.record.size() == 2500) {
            EXPECT_EQ(saveRecord(generator), before) << c.what;
        }
    }
}

TEST(RandomGeneratorTest, IndexAtTheEndOfTheStateIsAccepted) {
    tov::RandomGenerator generator;
    // 624 draws use up the whole block and leave the index at 624. Loading that record must still
    // yield the same next value.
    for (int i = 0; i < 624; ++i) generator.next();
    const Bytes record = saveRecord(generator);
    ASSERT_EQ(wordAt(record, 624), 624u);
    const std::uint32_t expected = generator.next();
    generator.reset();
    ASSERT_TRUE(loadRecord(generator, record));
    EXPECT_EQ(generator.next(), expected);
}

TEST(RandomGeneratorTest, ContextManagerRestoresTheSequence) {
    tov::RandomGenerator generator;
    MockContextManager contexts;
    // Registering the generator under the Game context lets the manager's reset, save and load
    // reach it.
    contexts.addHolder(MockContextManager::Context::Game, &generator);
    ASSERT_TRUE(contexts.reset(MockContextManager::Context::Game));
    generator.next();
    Bytes body;
    ASSERT_TRUE(contexts.save(MockContextManager::Context::Game, body));
    // The context body is exactly the generator's 2,500-byte record.
    EXPECT_EQ(body.size(), 2500u);
    const std::uint32_t expected = generator.next();
    generator.next();
    // Loading rewinds past the two later draws, back to the point where the body was saved.
    ASSERT_TRUE(contexts.load(MockContextManager::Context::Game, body));
    EXPECT_EQ(generator.next(), expected);
}

}  // namespace

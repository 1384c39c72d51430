/*
 * Checks the byte-order helpers of lumo::io: the little-endian writers, readers and appenders, the
 * big-endian reader and makeTag. The 0xEE fill shows that each writer touches only its own bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/LittleEndian.h"

using namespace lumo::io;

TEST(LittleEndianTest, WritersLayOutTheLowestByteFirst) {
    std::uint8_t b[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    writeU16Le(b, 0xA1B2);
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 3), (std::vector<std::uint8_t>{0xB2, 0xA1, 0xEE}));
    // The 32-bit write at b + 1 overwrites the high byte of the 16-bit value, so reading b as 16
    // bits afterwards gives 0x04B2.
    writeU32Le(b + 1, 0x01020304);
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 6), (std::vector<std::uint8_t>{0xB2, 0x04, 0x03, 0x02, 0x01, 0xEE}));
    EXPECT_EQ(readU32Le(b + 1), 0x01020304u);
    EXPECT_EQ(readU16Le(b), 0x04B2u);

    std::string text = "x";
    appendU16Le(text, 0xFF41);
    appendU32Le(text, 0x80FF0102);
    EXPECT_EQ(text, std::string("x\x41\xFF\x02\x01\xFF\x80", 7));
    std::vector<std::uint8_t> bytes;
    appendU32Le(bytes, 0xDEADBEEF);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xEF, 0xBE, 0xAD, 0xDE}));
}

TEST(LittleEndianTest, TheBigEndianReaderAndTags) {
    const std::uint8_t b[4] = {0x80, 0x01, 0x02, 0xFF};
    EXPECT_EQ(readU32Be(b), 0x800102FFu);
    EXPECT_EQ(readU32Le(b), 0xFF020180u);
    // makeTag puts the first character in the lowest byte: "SEC5" gives 0x35434553, and a
    // two-character tag leaves the upper bytes zero.
    static_assert(makeTag("SEC5") == 0x35434553u);
    static_assert(makeTag("AB") == 0x4241u);
    static_assert(makeTag("\xFF\x80\x01\x02") == 0x020180FFu);
}

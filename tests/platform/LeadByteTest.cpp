/*
 * Checks isLeadByte for all 256 byte values under each code page. Four code pages have one or two
 * inclusive lead-byte ranges; the other code pages listed have none.
 */
#include <gtest/gtest.h>

#include "platform/text/LeadByte.h"

using lumo::text::isLeadByte;

TEST(LeadByteTest, RangesOfTheDoubleByteCodePages) {
    struct Case {
        std::uint32_t codePage;
        std::uint8_t first, last;  // the lead bytes, possibly in two ranges
        std::uint8_t first2, last2;
    };
    const Case cases[] = {
        {932, 0x81, 0x9F, 0xE0, 0xFC},
        {936, 0x81, 0xFE, 0x81, 0xFE},
        {949, 0x81, 0xFE, 0x81, 0xFE},
        {950, 0x81, 0xFE, 0x81, 0xFE},
    };
    for (const Case& c : cases) {
        for (int b = 0; b < 256; ++b) {
            // A code page with a single range repeats it as the second, so the two tests cover the
            // same bytes.
            const bool lead = (b >= c.first && b <= c.last) || (b >= c.first2 && b <= c.last2);
            EXPECT_EQ(isLeadByte(c.codePage, static_cast<std::uint8_t>(b)), lead) << c.codePage << " " << b;
        }
    }
}

TEST(LeadByteTest, OtherCodePagesHaveNone) {
    for (std::uint32_t codePage : {0u, 437u, 1252u, 65001u, 1200u, 20932u}) {
        for (int b = 0; b < 256; ++b) EXPECT_FALSE(isLeadByte(codePage, static_cast<std::uint8_t>(b))) << codePage;
    }
}

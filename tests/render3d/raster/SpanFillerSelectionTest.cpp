/*
 * Tests how a span filler is chosen from a family made of a SIMD lookup and a generic table. Masks
 * and flags are mapped to a table position, and choiceOf builds those arguments back from a
 * position. Stub SIMD tables answer at one position or at every position, and each result is
 * compared by function pointer with the generic member for that position. The cases cover fallback
 * without SIMD, masks that have no position, blend positions, and position 31, which always takes
 * the generic member.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "image/CpuFeatures.h"
#include "render3d/raster/SpanFillerSelection.h"
#include "render3d/raster/SpanFillers.h"
#include "tests/support/SimdSwitch.h"

namespace lumo::gl {
namespace {

// Never called to draw. Its address only shows that a selection came from the SIMD table rather
// than the generic one.
SpanForm testSimdFiller(const SpanParams&, std::int32_t, std::int32_t, std::int32_t, const RasterVertex&,
                        const RasterVertex&) {
    return SpanForm::kNone;
}

// A SIMD table that has a member at position 5 only.
SpanFiller simdAtFive(std::int32_t position) { return position == 5 ? &testSimdFiller : nullptr; }
// A SIMD table with a member everywhere, even where none may be used.
SpanFiller simdEverywhere(std::int32_t) { return &testSimdFiller; }

// The arguments that give each table position.
struct Choice {
    std::int32_t targetMask, textureMask;
    bool blend, translucent, bilinear;
};

// Inverse of the selection's position encoding: bit 0 gives a texture mask of 3, bit 1 a target
// mask of 3, bit 2 bilinear, bit 3 translucent, bit 4 blend. For 21 = 16 + 4 + 1: target mask 1,
// texture mask 3, blend, opaque, bilinear.
Choice choiceOf(std::int32_t position) {
    return Choice{(position & 2) != 0 ? 3 : 1, (position & 1) != 0 ? 3 : 1, (position & 16) != 0,
                  (position & 8) != 0, (position & 4) != 0};
}

SpanFiller selectFrom(const SpanFillerFamily& family, bool useSimd, const Choice& c) {
    return selectSpanFillerFrom(family, useSimd, c.targetMask, c.textureMask, c.blend, c.translucent, c.bilinear);
}

TEST(SpanFillerSelection, PositionThirtyOneTakesTheGenericMemberEvenWithSimd) {
    const SpanFillerFamily family{&simdEverywhere, &genericSpanFiller};
    const Choice all{3, 3, true, true, true};
    EXPECT_EQ(selectFrom(family, true, all), genericSpanFiller(31));
    // The plain selectors take no SIMD flag, yet they must also give the generic member at
    // position 31.
    EXPECT_EQ(selectSpanFiller(3, 3, true, true, true), genericSpanFiller(31));
    EXPECT_EQ(selectSpanFillerDepth(3, 3, true, true, true), genericSpanFillerDepth(31));
    // The SIMD tables end at 15, whatever a lookup past them would answer.
    EXPECT_EQ(simdSpanFiller(31), nullptr);
    EXPECT_EQ(simdSpanFillerDepth(16), nullptr);
    EXPECT_EQ(simdSpanFiller(-1), nullptr);
}

TEST(SpanFillerSelection, AMaskWithoutPositionGivesNoFiller) {
    const SpanFillerFamily family{&simdEverywhere, &genericSpanFiller};
    for (bool useSimd : {false, true}) {
        // Only masks 1 and 3 have a position. A 0 or 2 on either side returns null, even from a
        // family whose SIMD table answers everywhere.
        EXPECT_EQ(selectSpanFillerFrom(family, useSimd, 1, 0, false, false, false), nullptr);  // 8-bit texture
        EXPECT_EQ(selectSpanFillerFrom(family, useSimd, 0, 3, false, false, false), nullptr);
        EXPECT_EQ(selectSpanFillerFrom(family, useSimd, 2, 1, false, false, false), nullptr);
    }
    EXPECT_EQ(selectSpanFiller(1, 0, false, false, true), nullptr);
    EXPECT_EQ(selectSpanFillerDepth(3, 0, false, true, false), nullptr);
}

TEST(SpanFillerSelection, WithoutSimdTheGenericTablesServeEveryPosition) {
    const SpanFillerFamily untested{&simdEverywhere, &genericSpanFiller};
    const SpanFillerFamily tested{&simdEverywhere, &genericSpanFillerDepth};
    // The plain selectors take no SIMD argument. With this switch constructed off for the loop,
    // they must match the generic tables at each position.
    const velmarin::test::SimdSwitch off(false);
    for (std::int32_t p = 0; p < kSpanTableSize; ++p) {
        const Choice c = choiceOf(p);
        EXPECT_EQ(selectFrom(untested, false, c), genericSpanFiller(p)) << p;
        EXPECT_EQ(selectFrom(tested, false, c), genericSpanFillerDepth(p)) << p;
        EXPECT_EQ(selectSpanFiller(c.targetMask, c.textureMask, c.blend, c.translucent, c.bilinear),
                  genericSpanFiller(p))
            << p;
        EXPECT_EQ(selectSpanFillerDepth(c.targetMask, c.textureMask, c.blend, c.translucent, c.bilinear),
                  genericSpanFillerDepth(p))
            << p;
    }
}

TEST(SpanFillerSelection, ARegisteredSimdMemberIsTakenAndAMissingOneFallsBack) {
    const SpanFillerFamily family{&simdAtFive, &genericSpanFiller};
    // Position 5: 24-bit target, 32-bit texture, bilinear, opaque.
    EXPECT_EQ(selectSpanFillerFrom(family, true, 1, 3, false, false, true), &testSimdFiller);
    EXPECT_EQ(selectSpanFillerFrom(family, false, 1, 3, false, false, true), genericSpanFiller(5));
    for (std::int32_t p = 0; p < kSpanTableSize; ++p) {
        if (p == 5) continue;
        EXPECT_EQ(selectFrom(family, true, choiceOf(p)), genericSpanFiller(p)) << p;
    }
    // Blend positions never reach the SIMD table, even one that answers.
    const SpanFillerFamily greedy{&simdEverywhere, &genericSpanFiller};
    // 21 is position 5 plus the blend bit. The same SIMD table that answers for 5 is passed over
    // for 21.
    EXPECT_EQ(selectFrom(greedy, true, choiceOf(21)), genericSpanFiller(21));
    EXPECT_EQ(selectFrom(greedy, true, choiceOf(5)), &testSimdFiller);
}

}  // namespace
}  // namespace lumo::gl

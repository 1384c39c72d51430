/*
 * Checks the blendPixelOp selectors, which fill a lumo::gl::PixelOp with the function for a blend
 * mode and a target/texel format pair. Each of the eight selectors is run for every slot mode and
 * for numbers that are no mode. Its function is compared on random pixels with the slot's class
 * operation, taken from the Ops tables or from the opacity tables built here. Selectors that take
 * an opacity must store it in the op; the others must leave the field as it was.
 */
#include "image/blend/PixelOpSelectors.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "BlendTestSupport.h"

namespace lumo::image {
namespace {

using namespace blend_test;
using OpacityFunction = void (*)(std::uint8_t*, const std::uint8_t*, std::int32_t);
using OpacityOps = std::array<OpacityFunction, kBlendModeSlots>;

// Expands a per-mode wrapper over all slot indices into an array of opacity functions in
// kSlotModes order, at compile time.
template <template <int> class Op, std::size_t... I>
constexpr OpacityOps opacityOpsOf(std::index_sequence<I...>) {
    return {Op<kSlotModes[I]>::fn...};
}
// Wrappers that turn each opacity blend template into a class template over the mode, so
// opacityOpsOf can take it as a template template parameter.
template <int M> struct ArgbArgbO { static constexpr OpacityFunction fn = &blendArgbArgbOpacity<M>; };
template <int M> struct ArgbRgbO { static constexpr OpacityFunction fn = &blendArgbRgbOpacity<M>; };
template <int M> struct RgbArgbO { static constexpr OpacityFunction fn = &blendRgbArgbOpacity<M>; };
template <int M> struct RgbRgbO { static constexpr OpacityFunction fn = &blendRgbRgbOpacity<M>; };
constexpr auto kSlots = std::make_index_sequence<kBlendModeSlots>{};

// One selector under test: only one of withOpacity and without is set, together with its table.
// targetBytes and texelBytes give the pixel sizes (4 for Argb, 3 for Rgb).
struct SelectorCase {
    const char* name;
    lumo::gl::PixelOp& (*withOpacity)(lumo::gl::PixelOp&, std::uint32_t, std::int32_t);
    lumo::gl::PixelOp& (*without)(lumo::gl::PixelOp&, std::uint32_t);
    OpacityOps opacityOps;
    Ops ops;
    int targetBytes, texelBytes;
};

// The class of each selector (Argb = 32-bit, Rgb = 24-bit; target first).
const SelectorCase kSelectors[] = {
    {"ArgbArgbOpacity", &blendPixelOpArgbArgbOpacity, nullptr, opacityOpsOf<ArgbArgbO>(kSlots), {}, 4, 4},
    {"ArgbRgbOpacity", &blendPixelOpArgbRgbOpacity, nullptr, opacityOpsOf<ArgbRgbO>(kSlots), {}, 4, 3},
    {"RgbArgbOpacity", &blendPixelOpRgbArgbOpacity, nullptr, opacityOpsOf<RgbArgbO>(kSlots), {}, 3, 4},
    {"RgbRgbOpacity", &blendPixelOpRgbRgbOpacity, nullptr, opacityOpsOf<RgbRgbO>(kSlots), {}, 3, 3},
    {"ArgbArgb", nullptr, &blendPixelOpArgbArgb, {}, kArgbArgbOps, 4, 4},
    {"ArgbRgb", nullptr, &blendPixelOpArgbRgb, {}, kArgbRgbOps, 4, 3},
    {"RgbArgb", nullptr, &blendPixelOpRgbArgb, {}, kRgbArgbOps, 3, 4},
    {"RgbRgb", nullptr, &blendPixelOpRgbRgb, {}, kRgbRgbOps, 3, 3},
};

// Blends many random pixel pairs through the selected function and through the
// class operation of the slot, and compares the target bytes.
void expectSameAsSlot(const SelectorCase& c, std::uint32_t mode, int slot, std::mt19937& rng) {
    for (int n = 0; n < 2000; ++n) {
        std::array<std::uint8_t, 4> target{}, texel{}, want{};
        for (auto& b : target) b = static_cast<std::uint8_t>(rng());
        for (auto& b : texel) b = static_cast<std::uint8_t>(rng());
        // Every fifth target and every seventh texel gets an alpha of exactly 0 or 255, so the
        // shortcut branches of the blends are reached.
        if (n % 5 == 0) target[3] = n % 10 == 0 ? 0 : 255;
        if (n % 7 == 0) texel[3] = n % 14 == 0 ? 0 : 255;
        if (c.texelBytes == 3) texel[3] = 0xEE;  // never read
        want = target;
        lumo::gl::PixelOp op;
        // A sentinel that shows whether the selector writes the opacity field.
        op.opacity = -7;
        const std::int32_t opacity = static_cast<std::int32_t>(rng() % 256);
        if (c.withOpacity) {
            c.withOpacity(op, mode, opacity);
            ASSERT_EQ(op.opacity, opacity);
            c.opacityOps[slot](want.data(), texel.data(), opacity);
        } else {
            c.without(op, mode);
            ASSERT_EQ(op.opacity, -7) << "a selector without opacity leaves the field";
            c.ops[slot](want.data(), texel.data());
        }
        ASSERT_NE(op.function, nullptr);
        // Calls through op.function with op.opacity as any caller would, even for the selectors
        // without opacity.
        op.function(target.data(), texel.data(), op.opacity);
        ASSERT_EQ(target, want) << c.name << " mode " << static_cast<std::int32_t>(mode);
    }
}

TEST(PixelOpSelectors, EachModeSelectsItsClassOperation) {
    std::mt19937 rng(31);
    for (const auto& c : kSelectors)
        for (int slot = 0; slot < kBlendModeSlots; ++slot)
            expectSameAsSlot(c, static_cast<std::uint32_t>(kSlotModes[slot]), slot, rng);
}

// Unknown mode numbers, including the top bit alone, must select slot 0's operation.
TEST(PixelOpSelectors, NumbersThatAreNoBlendModeDrawAsNormal) {
    std::mt19937 rng(32);
    for (const auto& c : kSelectors)
        for (std::uint32_t mode : {13u, 19u, 21u, 0xFFFFFFFFu, 0x80000000u}) expectSameAsSlot(c, mode, 0, rng);
}

TEST(PixelOpSelectors, StatedCases) {
    lumo::gl::PixelOp op;
    std::array<std::uint8_t, 4> target{200, 200, 200, 0}, texel{100, 100, 100, 0};
    // Mode 20 on 24-bit over 24-bit adds 200 + 100 and clamps to 255.
    blendPixelOpRgbRgb(op, 20).function(target.data(), texel.data(), 0);
    EXPECT_EQ(target[0], 255);

    target = {9, 9, 9, 0};
    texel = {10, 20, 30, 0};
    // Mode 0 from a 24-bit texel with opacity 77 onto a transparent 32-bit target stores the texel
    // colour with alpha 77.
    blendPixelOpArgbRgbOpacity(op, 0, 77).function(target.data(), texel.data(), op.opacity);
    EXPECT_EQ(target, (std::array<std::uint8_t, 4>{10, 20, 30, 77}));
}

}  // namespace
}  // namespace lumo::image

/*
 * Fills a PixelOp with the per-pixel blend function for one target, source and opacity class and
 * one blend mode. Eight compile-time tables, one per class, each hold one function per slot. The
 * public setters store the opacity when their class uses one, then index the table by
 * blendModeSlot(mode). Classes without an opacity are wrapped, so every entry shares the Function
 * signature and ignores the opacity argument.
 */
#include "image/blend/PixelOpSelectors.h"

#include <array>
#include <utility>

#include "image/blend/BlendMode.h"
#include "image/blend/PixelBlend.h"

namespace lumo::image {
namespace {

using Function = lumo::gl::PixelOp::Function;
using Table = std::array<Function, kBlendModeSlots>;

constexpr int kSlotModes[kBlendModeSlots] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20};

// Drops the opacity argument, so 2-argument operations fit the 3-argument Function slot.
template <void (*Op)(std::uint8_t*, const std::uint8_t*)>
void withoutOpacity(std::uint8_t* target, const std::uint8_t* texel, std::int32_t) {
    Op(target, texel);
}

template <template <int> class Class, std::size_t... I>
constexpr Table makeTable(std::index_sequence<I...>) {
    return {Class<kSlotModes[I]>::call...};
}

// The opacity classes forward through a static member function that passes the opacity on.
template <int M> struct ArgbArgbO {
    static void call(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) { blendArgbArgbOpacity<M>(d, s, o); }
};
template <int M> struct ArgbRgbO {
    static void call(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) { blendArgbRgbOpacity<M>(d, s, o); }
};
template <int M> struct RgbArgbO {
    static void call(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) { blendRgbArgbOpacity<M>(d, s, o); }
};
template <int M> struct RgbRgbO {
    static void call(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) { blendRgbRgbOpacity<M>(d, s, o); }
};
// The classes without an opacity name the adapter instantiation as a constexpr pointer.
template <int M> struct ArgbArgb { static constexpr Function call = &withoutOpacity<&blendArgbArgb<M>>; };
template <int M> struct ArgbRgb { static constexpr Function call = &withoutOpacity<&blendArgbRgb<M>>; };
template <int M> struct RgbArgb { static constexpr Function call = &withoutOpacity<&blendRgbArgb<M>>; };
template <int M> struct RgbRgb { static constexpr Function call = &withoutOpacity<&blendRgbRgb<M>>; };

constexpr auto kSlots = std::make_index_sequence<kBlendModeSlots>{};
// Every table is a constant expression, so it is complete before any setter can run.
constexpr Table kArgbArgbOpacity = makeTable<ArgbArgbO>(kSlots);
constexpr Table kArgbRgbOpacity = makeTable<ArgbRgbO>(kSlots);
constexpr Table kRgbArgbOpacity = makeTable<RgbArgbO>(kSlots);
constexpr Table kRgbRgbOpacity = makeTable<RgbRgbO>(kSlots);
constexpr Table kArgbArgb = makeTable<ArgbArgb>(kSlots);
constexpr Table kArgbRgb = makeTable<ArgbRgb>(kSlots);
constexpr Table kRgbArgb = makeTable<RgbArgb>(kSlots);
constexpr Table kRgbRgb = makeTable<RgbRgb>(kSlots);

// Unknown numbers fall back to the mode-0 operation (slot 0).
lumo::gl::PixelOp& select(lumo::gl::PixelOp& op, const Table& table, std::uint32_t mode) {
    const int slot = blendModeSlot(mode);
    // A mode outside kSlotModes gets the mode-0 operation of the class rather than no function.
    op.function = table[static_cast<std::size_t>(slot < 0 ? 0 : slot)];
    return op;
}

}  // namespace

lumo::gl::PixelOp& blendPixelOpArgbArgbOpacity(lumo::gl::PixelOp& op, std::uint32_t mode, std::int32_t opacity) {
    // The opacity is stored first; select writes only the function.
    op.opacity = opacity;
    return select(op, kArgbArgbOpacity, mode);
}
lumo::gl::PixelOp& blendPixelOpArgbRgbOpacity(lumo::gl::PixelOp& op, std::uint32_t mode, std::int32_t opacity) {
    op.opacity = opacity;
    return select(op, kArgbRgbOpacity, mode);
}
lumo::gl::PixelOp& blendPixelOpRgbArgbOpacity(lumo::gl::PixelOp& op, std::uint32_t mode, std::int32_t opacity) {
    op.opacity = opacity;
    return select(op, kRgbArgbOpacity, mode);
}
lumo::gl::PixelOp& blendPixelOpRgbRgbOpacity(lumo::gl::PixelOp& op, std::uint32_t mode, std::int32_t opacity) {
    op.opacity = opacity;
    return select(op, kRgbRgbOpacity, mode);
}
lumo::gl::PixelOp& blendPixelOpArgbArgb(lumo::gl::PixelOp& op, std::uint32_t mode) {
    // The setters without an opacity leave op.opacity as it was, since the chosen function ignores
    // it.
    return select(op, kArgbArgb, mode);
}
lumo::gl::PixelOp& blendPixelOpArgbRgb(lumo::gl::PixelOp& op, std::uint32_t mode) {
    return select(op, kArgbRgb, mode);
}
lumo::gl::PixelOp& blendPixelOpRgbArgb(lumo::gl::PixelOp& op, std::uint32_t mode) {
    return select(op, kRgbArgb, mode);
}
lumo::gl::PixelOp& blendPixelOpRgbRgb(lumo::gl::PixelOp& op, std::uint32_t mode) {
    return select(op, kRgbRgb, mode);
}

}  // namespace lumo::image

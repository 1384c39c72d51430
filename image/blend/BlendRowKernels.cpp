/*
 * Builds, at compile time, the tables of row kernels looked up by family and blend-mode slot. Each
 * family type pairs a target pixel size with one per-pixel blend template. fillTable and
 * noiseTable instantiate fillRows or noiseRows once per slot, so every entry is a loop specialised
 * for a single mode. The lookups bound-check the slot, and two more entry points reuse fillRows
 * for keep-alpha fills and colour inversion.
 */
#include "image/blend/BlendRowKernels.h"

#include <array>
#include <utility>

#include "image/blend/BlendMode.h"
#include "image/blend/PixelBlend.h"

namespace lumo::image {
namespace {

// Maps slot index to mode number; slot 13 is mode 20, matching blendModeSlot.
constexpr int kSlotModes[kBlendModeSlots] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20};

// A family names its pixel size and its per-pixel operation for each mode;
// Alias maps a mode onto the member it shares.
struct ArgbArgb {
    static constexpr int kBytes = 4;
    template <int M> static void op(std::uint8_t* d, const std::uint8_t* s) { blendArgbArgb<M>(d, s); }
};
struct ArgbRgb {
    static constexpr int kBytes = 4;
    template <int M> static void op(std::uint8_t* d, const std::uint8_t* s) { blendArgbRgb<M>(d, s); }
};
struct RgbArgb {
    static constexpr int kBytes = 3;
    template <int M> static void op(std::uint8_t* d, const std::uint8_t* s) { blendRgbArgb<M>(d, s); }
};
struct RgbArgbNoise {
    static constexpr int kBytes = 3;
    template <int M> static void op(std::uint8_t* d, const std::uint8_t* s) { blendRgbArgbNoise<M>(d, s); }
};
struct RgbRgb {
    static constexpr int kBytes = 3;
    // Slot 13 instantiates the mode-1 operation, so mode 20 draws as Add in this family.
    template <int M> static void op(std::uint8_t* d, const std::uint8_t* s) { blendRgbRgb<M == 20 ? 1 : M>(d, s); }
};
struct KeepAlphaArgb {
    static constexpr int kBytes = 4;
    template <int M> static void op(std::uint8_t* d, const std::uint8_t* s) { blendKeepAlphaArgb<M>(d, s); }
};
struct KeepAlphaRgb {
    static constexpr int kBytes = 4;
    template <int M> static void op(std::uint8_t* d, const std::uint8_t* s) {
        blendKeepAlphaRgb<M == 20 ? 1 : M>(d, s);
    }
};

template <class F, std::size_t... I>
constexpr std::array<FillKernel, kBlendModeSlots> fillTable(bool withMode0, std::index_sequence<I...>) {
    std::array<FillKernel, kBlendModeSlots> t{&fillRows<F::kBytes, &F::template op<kSlotModes[I]>>...};
    // Only the 32/32 fill family keeps a mode-0 kernel; the others hold null at slot 0, which
    // fillKernel passes on.
    if (!withMode0) t[0] = nullptr;
    return t;
}

template <class F, std::size_t... I>
constexpr std::array<NoiseKernel, kBlendModeSlots> noiseTable(std::index_sequence<I...>) {
    return {&noiseRows<F::kBytes, &F::template op<kSlotModes[I]>>...};
}

constexpr auto kSlots = std::make_index_sequence<kBlendModeSlots>{};

// The row order must follow FillFamily's enumerators, since fillKernel indexes by the enum value.
constexpr std::array<std::array<FillKernel, kBlendModeSlots>, 4> kFillKernels = {
    fillTable<ArgbArgb>(true, kSlots),
    fillTable<ArgbRgb>(false, kSlots),
    fillTable<RgbArgb>(false, kSlots),
    fillTable<RgbRgb>(false, kSlots),
};

// There are six rows for the first six NoiseFamily enumerators, in order; the two 24-bit
// keep-alpha families have no row and are redirected in noiseKernel.
constexpr std::array<std::array<NoiseKernel, kBlendModeSlots>, 6> kNoiseKernels = {
    noiseTable<ArgbArgb>(kSlots),      noiseTable<ArgbRgb>(kSlots),       noiseTable<RgbArgbNoise>(kSlots),
    noiseTable<RgbRgb>(kSlots),        noiseTable<KeepAlphaArgb>(kSlots), noiseTable<KeepAlphaRgb>(kSlots),
};

}  // namespace

FillKernel fillKernel(FillFamily family, int slot) {
    // Rejects the -1 that blendModeSlot gives for unknown modes; family itself is not checked and
    // must be one of the four enumerators.
    if (slot < 0 || slot >= kBlendModeSlots) return nullptr;
    return kFillKernels[static_cast<std::size_t>(family)][static_cast<std::size_t>(slot)];
}

NoiseKernel noiseKernel(NoiseFamily family, int slot) {
    if (slot < 0 || slot >= kBlendModeSlots) return nullptr;
    // A 24-bit target has no alpha to keep: the keep-alpha kernels are the plain ones.
    std::size_t row = static_cast<std::size_t>(family);
    // Without this redirect, rows 6 and 7 would index past the six-row table.
    if (family == NoiseFamily::RgbKeepAlphaTranslucent) row = static_cast<std::size_t>(NoiseFamily::RgbTranslucent);
    if (family == NoiseFamily::RgbKeepAlphaOpaque) row = static_cast<std::size_t>(NoiseFamily::RgbOpaque);
    return kNoiseKernels[row][static_cast<std::size_t>(slot)];
}

void fillRowsKeepAlpha(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                       FillColor color) {
    fillRows<4, &blendKeepAlphaArgb<0>>(first, pitch, width, height, color);
}

namespace {
// Ignores its source argument and leaves d[3], the alpha byte, untouched.
void invertPixel(std::uint8_t* d, const std::uint8_t*) {
    d[0] = static_cast<std::uint8_t>(255 - d[0]);
    d[1] = static_cast<std::uint8_t>(255 - d[1]);
    d[2] = static_cast<std::uint8_t>(255 - d[2]);
}
}  // namespace

void invertRows(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height) {
    // The empty FillColor only satisfies the signature of fillRows; invertPixel never reads it.
    fillRows<4, &invertPixel>(first, pitch, width, height, FillColor{});
}

}  // namespace lumo::image

// Writes the blend tables and a few noise fills to standard output, raw bytes,
// for the independent Python reference to compare (blend_reference.py).
//
// Layout: for modes 1..12, 65536 bytes B(d, s) at index d * 256 + s; then for
// each noise case of kNoiseCases, width * height pixels of 4 bytes (blue,
// green, red, alpha) of the case's rectangle after an opaque mode-0 noise fill,
// which stores the generated colour with alpha 255; then for each pixel class
// of kClasses and each mode 0..12, 20, kSamples records of 16 bytes: target
// pixel (4), source pixel (4), opacity (int32, little-endian), result pixel (4).
// 24-bit pixels use the first three bytes; the others hold bytes the operation
// must neither read nor change.

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/blend/BlendChannel.h"
#include "image/blend/NoiseLaunchers.h"
#include "image/blend/PixelBlend.h"

namespace {

using namespace lumo::image;

using ChannelFn = std::int32_t (*)(std::int32_t, std::int32_t);

constexpr ChannelFn kChannels[12] = {&blendChannel<1>, &blendChannel<2>, &blendChannel<3>,  &blendChannel<4>,
                                     &blendChannel<5>, &blendChannel<6>, &blendChannel<7>,  &blendChannel<8>,
                                     &blendChannel<9>, &blendChannel<10>, &blendChannel<11>, &blendChannel<12>};

struct NoiseCase {
    std::uint32_t seed;
    std::int32_t x, y, width, height;
    std::uint32_t red, green, blue;
};

// Keep in step with NOISE_CASES in blend_reference.py.
constexpr NoiseCase kNoiseCases[] = {
    {12345, 0, 0, 64, 64, 16, 8, 0},
    {0, 0, 7, 33, 5, 24, 31, 27},
    {0xFFFFFFFFu, 5, 3, 10, 4, 64, 4, 29},
    {777, 40, 0, 10, 3, 0, 12, 20},
};

constexpr int kModes[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20};
constexpr int kSamples = 3000;

using Op = void (*)(std::uint8_t*, const std::uint8_t*, std::int32_t);

template <void (*F)(std::uint8_t*, const std::uint8_t*)>
void ignoreOpacity(std::uint8_t* d, const std::uint8_t* s, std::int32_t) {
    F(d, s);
}

template <int M> struct Classes {
    // Keep in step with CLASSES in blend_reference.py.
    static constexpr Op ops[] = {
        &ignoreOpacity<&blendRgbRgb<M>>,   &blendRgbRgbOpacity<M>,
        &ignoreOpacity<&blendRgbArgb<M>>,  &blendRgbArgbOpacity<M>,
        &ignoreOpacity<&blendArgbRgb<M>>,  &blendArgbRgbOpacity<M>,
        &ignoreOpacity<&blendArgbArgb<M>>, &blendArgbArgbOpacity<M>,
        &ignoreOpacity<&blendKeepAlphaRgb<M>>, &ignoreOpacity<&blendKeepAlphaArgb<M>>,
        &ignoreOpacity<&blendRgbArgbNoise<M>>,
    };
};
constexpr int kClassCount = 11;

template <std::size_t... I>
constexpr std::array<std::array<Op, kClassCount>, 14> classTable(std::index_sequence<I...>) {
    return {std::to_array(Classes<kModes[I]>::ops)...};
}

// Edge values come up often: the formulas branch on 0, 128 and 255.
struct SampleBytes {
    std::uint32_t state = 2463534242u;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    std::uint8_t byte() {
        static constexpr std::uint8_t kEdges[] = {0, 1, 127, 128, 129, 254, 255};
        const std::uint32_t r = next();
        return (r & 3) == 0 ? kEdges[(r >> 8) % 7] : static_cast<std::uint8_t>(r >> 16);
    }
};

}  // namespace

int main() {
    std::vector<std::uint8_t> out;
    out.reserve(12 * 65536);
    for (ChannelFn fn : kChannels)
        for (std::int32_t d = 0; d < 256; ++d)
            for (std::int32_t s = 0; s < 256; ++s) out.push_back(static_cast<std::uint8_t>(fn(d, s)));

    for (const NoiseCase& c : kNoiseCases) {
        auto image = ImageBARGB::create(64, 64, true);
        NoiseRecord r;
        r.target = image.get();
        r.x = c.x;
        r.y = c.y;
        r.width = c.width;
        r.height = c.height;
        r.color = 0xFF000000u;
        r.selectors = NoiseSelectors{c.red, c.green, c.blue, 56};
        r.seed = c.seed;
        fillNoiseModeSwitch(r, 0, false);
        for (std::int32_t j = 0; j < c.height; ++j) {
            const std::uint8_t* row = image->getPixelAddress(c.x, c.y + j);
            out.insert(out.end(), row, row + 4 * c.width);
        }
    }
    const auto table = classTable(std::make_index_sequence<14>{});
    SampleBytes rng;
    for (int c = 0; c < kClassCount; ++c)
        for (int m = 0; m < 14; ++m)
            for (int n = 0; n < kSamples; ++n) {
                std::uint8_t d[4], src[4];
                for (auto& b : d) b = rng.byte();
                for (auto& b : src) b = rng.byte();
                // The opacity's bits above the low byte must not count.
                const std::int32_t opacity = static_cast<std::int32_t>((rng.next() & 0x300u) | rng.byte());
                out.insert(out.end(), d, d + 4);
                out.insert(out.end(), src, src + 4);
                for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(opacity >> (8 * k)));
                table[static_cast<std::size_t>(m)][static_cast<std::size_t>(c)](d, src, opacity);
                out.insert(out.end(), d, d + 4);
            }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}

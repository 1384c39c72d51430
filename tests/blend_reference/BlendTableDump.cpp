// Writes the blend tables and a few noise fills to standard output, raw bytes,
// for the independent Python reference to compare (blend_reference.py).
//
// Layout: for modes 1..12, 65536 bytes B(d, s) at index d * 256 + s; then for
// each noise case of kNoiseCases, width * height pixels of 4 bytes (blue,
// green, red, alpha) of the case's rectangle after an opaque mode-0 noise fill,
// which stores the generated colour with alpha 255.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/blend/BlendChannel.h"
#include "image/blend/NoiseLaunchers.h"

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
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}

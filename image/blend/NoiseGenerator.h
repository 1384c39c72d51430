#pragma once
// The deterministic noise of the noise fills: each pixel's colour comes from an
// integer hash of a seed, a line counter and a position counter that wraps at
// the rectangle's width (not at its right edge), so a generator line can start
// in the middle of a target row.

#include <cstdint>

namespace lumo::image {

constexpr std::uint32_t noiseHash(std::uint32_t v) {
    std::uint32_t h = v ^ (v >> 16) ^ 61u;
    h *= 9u;
    h ^= h >> 4;
    h *= 0x27D4EB2Du;
    h ^= h >> 15;
    return h;
}

// Bit 5 of a channel selector fixes the channel for the whole fill.
inline constexpr std::uint32_t kNoiseSelectorFixed = 32;

// The fixed value a selector names: 32, 40, 48, 56 pick the colour's blue,
// green, red and alpha bytes (colour as blue, green, red, alpha); the opaque
// class answers 255 for the alpha byte. Anything else is 0.
constexpr std::uint8_t noiseSelectorLookup(std::uint32_t selector, const std::uint8_t* bgra, bool opaque) {
    switch (selector) {
        case 32: return bgra[0];
        case 40: return bgra[1];
        case 48: return bgra[2];
        case 56: return opaque ? 255 : bgra[3];
        default: return 0;
    }
}

struct NoiseSelectors {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
};

// Generator state; a kernel takes it by value and advances its own copy.
struct NoiseGenerator {
    struct Channel {
        std::uint32_t shift;  // 0..31, or 32 for a fixed channel
        std::uint8_t value;   // the fixed value
    };
    Channel red, green, blue, alpha;
    std::int32_t period;
    std::uint32_t seedHash;
    std::uint32_t lineHash;
    std::int32_t position;
    std::uint32_t line;

    // bgra: the fill colour (blue, green, red, alpha); opaque selects the lookup
    // of the opaque class.
    static NoiseGenerator make(const NoiseSelectors& selectors, const std::uint8_t* bgra, bool opaque,
                               std::int32_t x, std::int32_t y, std::int32_t width, std::uint32_t seed) {
        auto channel = [&](std::uint32_t selector) {
            return Channel{(selector & kNoiseSelectorFixed) ? 32u : (selector & 31u),
                           noiseSelectorLookup(selector, bgra, opaque)};
        };
        NoiseGenerator g{};
        g.red = channel(selectors.red);
        g.green = channel(selectors.green);
        g.blue = channel(selectors.blue);
        g.alpha = channel(selectors.alpha);
        g.period = width;
        g.seedHash = noiseHash(seed);
        g.line = static_cast<std::uint32_t>(y);
        g.lineHash = noiseHash(g.seedHash + g.line);
        g.position = x;
        return g;
    }

    // The colour of the current pixel as blue, green, red, alpha.
    void current(std::uint8_t* bgra) const {
        const std::uint32_t v = noiseHash(lineHash + static_cast<std::uint32_t>(position));
        bgra[0] = channelOf(blue, v);
        bgra[1] = channelOf(green, v);
        bgra[2] = channelOf(red, v);
        bgra[3] = channelOf(alpha, v);
    }

    void advance() {
        ++position;
        if (position >= period) {
            ++line;
            position = 0;
            lineHash = noiseHash(seedHash + line);
        }
    }

private:
    // Shifts of 25..31 repeat the sign bit into the byte, as the arithmetic
    // shift of a signed hash does.
    static std::uint8_t channelOf(const Channel& c, std::uint32_t v) {
        if (c.shift >= 32) return c.value;
        return static_cast<std::uint8_t>(static_cast<std::int32_t>(v) >> c.shift);
    }
};

}  // namespace lumo::image

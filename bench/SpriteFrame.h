#pragma once
// The scene of the frame benchmarks: a 1280 x 720 24-bit background of noise
// and eight 512 x 512 straight-alpha sprites (an opaque disc with a soft edge
// on a clear field) spread over it, some reaching past its edges, with the
// premultiplied copies pixman composes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace velmarin::bench {

constexpr int kFrameW = 1280, kFrameH = 720, kSprite = 512, kSprites = 8;

constexpr int kSpritePlaces[kSprites][2] = {{-100, -80}, {200, 40},  {520, -150}, {900, 100},
                                            {-60, 300},  {350, 330}, {700, 400},  {1000, 450}};

// Straight-alpha bytes, blue green red alpha per pixel.
inline std::vector<std::uint8_t> spritePixels(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> p(std::size_t{kSprite} * kSprite * 4);
    const double centre = kSprite / 2.0, radius = kSprite * 0.42;
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            std::uint8_t* q = &p[(static_cast<std::size_t>(y) * kSprite + x) * 4];
            const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            const double edge = std::fmin(std::fmax((radius - r) / 6.0, 0.0), 1.0);
            q[0] = static_cast<std::uint8_t>(rng());
            q[1] = static_cast<std::uint8_t>(x / 2);
            q[2] = static_cast<std::uint8_t>(y / 2);
            q[3] = static_cast<std::uint8_t>(std::lround(edge * 255));
        }
    return p;
}

// Blue, green, red bytes, rows packed.
inline std::vector<std::uint8_t> backgroundPixels() {
    std::mt19937 rng(1);
    std::vector<std::uint8_t> p(std::size_t{kFrameW} * kFrameH * 3);
    for (auto& b : p) b = static_cast<std::uint8_t>(rng());
    return p;
}

// The sprite's pixels premultiplied, as pixman's a8r8g8b8 words.
inline std::vector<std::uint32_t> premultipliedSprite(const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint32_t> bits(pixels.size() / 4);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        const std::uint32_t a = pixels[4 * i + 3];
        const auto pre = [&](int c) { return (pixels[4 * i + c] * a + 127) / 255; };
        bits[i] = a << 24 | pre(2) << 16 | pre(1) << 8 | pre(0);
    }
    return bits;
}

inline void countFrames(benchmark::State& state) {
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace velmarin::bench

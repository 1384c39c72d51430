#pragma once
// The scene of the frame benchmarks: a 1280 x 720 24-bit background of noise
// and eight 512 x 512 straight-alpha sprites (an opaque disc with a soft edge
// on a clear field) spread over it, some reaching past its edges, with the
// premultiplied copies pixman composes. The layer frames use seven taller
// sprites instead, turned and scaled, with pixman's images of them.

#include <benchmark/benchmark.h>
#include <pixman.h>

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

// The background as pixman's x8r8g8b8 words.
inline std::vector<std::uint32_t> backgroundWords() {
    const auto bg = backgroundPixels();
    std::vector<std::uint32_t> words(bg.size() / 3);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = 0xFF000000u | std::uint32_t{bg[i * 3 + 2]} << 16 | std::uint32_t{bg[i * 3 + 1]} << 8 | bg[i * 3];
    return words;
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

// Seven 600 x 900 sprites (an opaque ellipse with a soft edge on a clear
// field), alternately at opacity 1 and 0.5, each scaled 1.25 times (bilinear)
// and turned 5 degrees about its centre, over the background; depth -k for
// sprite k, so the last lies on top.
constexpr int kTallW = 600, kTallH = 900, kTallSprites = 7;
constexpr double kTallScale = 1.25, kTallDegrees = 5.0;
constexpr int kTallPlaces[kTallSprites][2] = {{-150, -200}, {120, -90}, {380, -250}, {640, -120},
                                              {880, -180},  {250, -60}, {760, -20}};

inline double tallOpacity(int k) { return k % 2 == 0 ? 1.0 : 0.5; }
inline std::uint32_t tallSeed(int k) { return 20 + static_cast<std::uint32_t>(k); }

// Straight-alpha bytes, blue green red alpha per pixel.
inline std::vector<std::uint8_t> tallSpritePixels(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> px(std::size_t{kTallW} * kTallH * 4);
    const double cx = kTallW / 2.0, cy = kTallH / 2.0;
    for (int y = 0; y < kTallH; ++y)
        for (int x = 0; x < kTallW; ++x) {
            std::uint8_t* q = &px[(static_cast<std::size_t>(y) * kTallW + x) * 4];
            const double r = std::hypot((x + 0.5 - cx) / cx, (y + 0.5 - cy) / cy);
            const double edge = std::fmin(std::fmax((0.92 - r) * 40.0, 0.0), 1.0);
            q[0] = static_cast<std::uint8_t>(rng());
            q[1] = static_cast<std::uint8_t>(x / 3);
            q[2] = static_cast<std::uint8_t>(y / 4);
            q[3] = static_cast<std::uint8_t>(std::lround(edge * 255));
        }
    return px;
}

// Sprite k for pixman: its premultiplied words (kept alive by the caller),
// the bilinear filter and the destination-to-source transform of its
// placement (none when not turned), the solid mask of its opacity (null when
// opaque), the box around the placed sprite and where the box starts in the
// source (under the transform, where it starts on the screen).
struct PixmanTallSprite {
    std::vector<std::uint32_t> bits;
    pixman_image_t* image = nullptr;
    pixman_image_t* mask = nullptr;
    int x = 0, y = 0, width = 0, height = 0, sourceX = 0, sourceY = 0;

    explicit PixmanTallSprite(int k, bool turned = true)
        : bits(premultipliedSprite(tallSpritePixels(tallSeed(k)))) {
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTallW, kTallH, bits.data(), kTallW * 4);
        if (tallOpacity(k) < 1.0) {
            const pixman_color_t colour{0, 0, 0, static_cast<std::uint16_t>(tallOpacity(k) * 0xFFFF)};
            mask = pixman_image_create_solid_fill(&colour);
        }
        if (!turned) {
            x = kTallPlaces[k][0];
            y = kTallPlaces[k][1];
            width = kTallW;
            height = kTallH;
            return;
        }
        const double angle = kTallDegrees / 180.0 * 3.14159265358979;
        const double cx = kTallPlaces[k][0] + kTallW / 2.0, cy = kTallPlaces[k][1] + kTallH / 2.0;
        pixman_f_transform_t f;
        pixman_f_transform_init_identity(&f);
        pixman_f_transform_translate(&f, nullptr, -cx, -cy);
        pixman_f_transform_rotate(&f, nullptr, std::cos(-angle), std::sin(-angle));
        pixman_f_transform_scale(&f, nullptr, 1.0 / kTallScale, 1.0 / kTallScale);
        pixman_f_transform_translate(&f, nullptr, kTallW / 2.0, kTallH / 2.0);
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(image, &t);
        pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        const double c = std::cos(angle), s = std::sin(angle);
        const int halfW = static_cast<int>(std::ceil(kTallScale * (kTallW * c + kTallH * s) / 2));
        const int halfH = static_cast<int>(std::ceil(kTallScale * (kTallW * s + kTallH * c) / 2));
        x = kTallPlaces[k][0] + kTallW / 2 - halfW;
        y = kTallPlaces[k][1] + kTallH / 2 - halfH;
        width = 2 * halfW;
        height = 2 * halfH;
        sourceX = x;
        sourceY = y;
    }
    ~PixmanTallSprite() {
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(image);
    }
    PixmanTallSprite(const PixmanTallSprite&) = delete;
    PixmanTallSprite& operator=(const PixmanTallSprite&) = delete;

    void composeOver(pixman_image_t* target) const {
        pixman_image_composite32(PIXMAN_OP_OVER, image, mask, target, sourceX, sourceY, 0, 0, x, y, width, height);
    }
};

// The screen pixels whose centres the sprites cover, counted once per
// sprite: the pixels each frame samples bilinearly and blends.
inline std::int64_t spritePixelsOnScreen(bool turned) {
    const double angle = turned ? kTallDegrees / 180.0 * 3.14159265358979 : 0.0;
    const double scale = turned ? kTallScale : 1.0, c = std::cos(angle), s = std::sin(angle);
    std::int64_t count = 0;
    for (int k = 0; k < kTallSprites; ++k) {
        const double cx = kTallPlaces[k][0] + kTallW / 2.0, cy = kTallPlaces[k][1] + kTallH / 2.0;
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double u = (c * dx + s * dy) / scale, v = (c * dy - s * dx) / scale;
                if (std::fabs(u) <= kTallW / 2.0 && std::fabs(v) <= kTallH / 2.0) ++count;
            }
    }
    return count;
}

inline void countFrames(benchmark::State& state) {
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The frame time divided by the sprite pixels each frame samples and blends,
// in nanoseconds (the counter inverts pixels per second, counted in 10^9s).
inline void countSpritePixels(benchmark::State& state, bool turned) {
    state.counters["ns_per_sprite_pixel"] =
        benchmark::Counter(static_cast<double>(spritePixelsOnScreen(turned)) / 1e9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace velmarin::bench

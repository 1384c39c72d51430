// A 1024 x 768 quad under a perspective mapping of a 256 x 256 32-bit
// texture, filled row by row at positions 1, 3, 5 and 7 (24- and 32-bit
// targets, nearest and bilinear, OVER): by the generic span fillers, each
// form on its own; by the generic dispatchers and the SSE2 fillers, also
// under mappings whose spans all take the affine or the fixed-row form; and by
// pixman compositing the same quad through the same projective transform
// (OVER, nearest and bilinear, padded edges). items_per_second counts target
// pixels. pixman works on premultiplied pixels and ours on straight alpha;
// the comparison is of speed only.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/CpuFeatures.h"
#include "render3d/raster/SimdSpanFillers.h"
#include "render3d/raster/SpanFillers.h"

namespace {

using lumo::gl::RasterVertex;
using lumo::gl::SpanForm;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTexture = 256;

// Screen (x, y, 1) to (uq, vq, q): u = uq / q and v = vq / q in texels.
using Mapping = double[3][3];
constexpr Mapping kMap = {{0.3, 0.05, 0.0}, {-0.04, 0.33, 0.0}, {0.0004, 0.0002, 0.8}};
// The same quad with q constant along each row (every span affine), and also
// with v constant along each row (every span on one texture row).
constexpr Mapping kAffineMap = {{0.3, 0.05, 0.0}, {-0.04, 0.33, 0.0}, {0.0, 0.0002, 0.8}};
constexpr Mapping kRowMap = {{0.3, 0.05, 0.0}, {0.0, 0.33, 0.0}, {0.0, 0.0002, 0.8}};

const Mapping& mappingFor(SpanForm form) {
    return form == SpanForm::kAffine ? kAffineMap : form == SpanForm::kFixedRow ? kRowMap : kMap;
}

std::vector<std::uint8_t> randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

RasterVertex mapped(const Mapping& map, double x, double y) {
    auto row = [&](int r) { return static_cast<float>(map[r][0] * x + map[r][1] * y + map[r][2]); };
    return RasterVertex{static_cast<float>(x), static_cast<float>(y), 0.0f, row(2), row(0), row(1)};
}

void countPixels(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kWidth * kHeight); }

// The quad's target, texture and span ends at one table position.
struct Quad {
    explicit Quad(std::int32_t position, const Mapping& map = kMap)
        : pixelBytes((position & 2) != 0 ? 4 : 3),
          texture(randomBytes(std::size_t{kTexture} * kTexture * 4, 1)),
          target(randomBytes(std::size_t{kWidth} * kHeight * static_cast<std::size_t>(pixelBytes), 2)),
          params(target.data(), kWidth * pixelBytes, kWidth, kHeight, texture.data(), kTexture * 4, kTexture,
                 kTexture, nullptr, 0, 0, 0, 255, 0) {
        for (int y = 0; y < kHeight; ++y) {
            ends.push_back(mapped(map, 0.0, y + 0.5));
            ends.push_back(mapped(map, kWidth, y + 0.5));
        }
    }
    template <class Fill>
    void draw(Fill fill) const {
        for (int y = 0; y < kHeight; ++y) fill(params, y, 0, kWidth, ends[2 * y], ends[2 * y + 1]);
    }

    std::int32_t pixelBytes;
    std::vector<std::uint8_t> texture;
    std::vector<std::uint8_t> target;
    lumo::gl::SpanParams params;
    std::vector<RasterVertex> ends;
};

// Arguments: table position, form (1 perspective, 2 affine, 3 fixed row).
void BM_SpanFill(benchmark::State& state) {
    const Quad quad(static_cast<std::int32_t>(state.range(0)));
    const lumo::gl::SpanFormFiller fill =
        lumo::gl::genericSpanForm(static_cast<std::int32_t>(state.range(0)), static_cast<SpanForm>(state.range(1)));
    for (auto _ : state) {
        quad.draw(fill);
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_SpanFill)
    ->ArgNames({"position", "form"})
    ->ArgsProduct({{1, 3, 5, 7}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// The whole quad through a dispatcher, as the rasteriser draws it.
// Arguments: table position, filler (0 the generic dispatcher, 1 the SSE2
// filler, 2 the SSE2 filler with the AVX2 kernels switched off, so in its
// two-operand encoding), and the form every span of the mapping takes (1
// perspective, 2 affine, 3 fixed row).
void BM_SpanFillQuad(benchmark::State& state) {
    const auto position = static_cast<std::int32_t>(state.range(0));
    const auto form = static_cast<SpanForm>(state.range(2));
    const Quad quad(position, mappingFor(form));
    const lumo::gl::SpanFiller fill =
        state.range(1) != 0 ? lumo::gl::sse2SpanFiller(position) : lumo::gl::genericSpanFiller(position);
    if (fill == nullptr) {
        state.SkipWithError("no SSE2 filler in this build");
        return;
    }
    if (fill(quad.params, 0, 0, kWidth, quad.ends[0], quad.ends[1]) != form) {
        state.SkipWithError("the mapping does not give the form");
        return;
    }
    lumo::gl::setSpanReciprocal(lumo::gl::SpanReciprocal::Estimate);
    const bool avx2 = lumo::image::avx2KernelsEnabled;
    lumo::image::avx2KernelsEnabled = avx2 && state.range(1) != 2;
    for (auto _ : state) {
        quad.draw(fill);
        benchmark::ClobberMemory();
    }
    lumo::image::avx2KernelsEnabled = avx2;
    countPixels(state);
}
BENCHMARK(BM_SpanFillQuad)
    ->ArgNames({"position", "sse2", "form"})
    ->ArgsProduct({{1, 3, 5, 7}, {0, 1, 2}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// Arguments: target bits (24 or 32), filter (0 nearest, 1 bilinear).
void BM_PixmanProjective(benchmark::State& state) {
    const bool target32 = state.range(0) == 32;
    const bool bilinear = state.range(1) != 0;
    const std::int32_t pixelBytes = target32 ? 4 : 3;
    auto texture = randomBytes(std::size_t{kTexture} * kTexture * 4, 1);
    // pixman wants row strides in whole 32-bit words.
    const std::int32_t stride = (kWidth * pixelBytes + 3) & ~3;
    auto target = randomBytes(static_cast<std::size_t>(stride) * kHeight, 2);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTexture, kTexture,
                                                   reinterpret_cast<std::uint32_t*>(texture.data()), kTexture * 4);
    pixman_image_t* dst = pixman_image_create_bits(target32 ? PIXMAN_a8r8g8b8 : PIXMAN_r8g8b8, kWidth, kHeight,
                                                   reinterpret_cast<std::uint32_t*>(target.data()), stride);
    pixman_f_transform_t f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) f.m[r][c] = kMap[r][c];
    pixman_transform_t transform;
    pixman_transform_from_pixman_f_transform(&transform, &f);
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    countPixels(state);
}
BENCHMARK(BM_PixmanProjective)
    ->ArgNames({"target_bits", "bilinear"})
    ->ArgsProduct({{24, 32}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

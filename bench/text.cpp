// Drawing a page of Japanese text: 400 characters in 20 lines, 24 px IPA
// Gothic into a 640 x 480 24-bit image. Cold: a new glyph cache and font for
// every page (each distinct character is rendered once); warm: the same
// rasteriser again, every glyph a cache hit. Reported per glyph drawn.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "image/ImageBRGB.h"
#include "image/text/TextRasterizer.h"
#include "image/text/freetype/FontFreeType.h"

namespace {

using namespace lumo::image;

std::u16string page() {
    const std::u16string prose =
        u"\u5439\u304f\u98a8\u306b\u685c\u306e\u82b1\u3073\u3089\u304c\u821e\u3044\u3001\u5ddd\u9762\u306f\u8584"
        u"\u7d05\u8272\u306b\u67d3\u307e\u3063\u3066\u3044\u305f\u3002\u50d5\u306f\u6a4b\u306e\u4e0a\u3067\u7acb"
        u"\u3061\u6b62\u307e\u308a\u3001\u300c\u307e\u305f\u6765\u5e74\u3082\u4e00\u7dd2\u306b\u898b\u3088\u3046"
        u"\u300d\u3068\u7d04\u675f\u3057\u305f\u5f7c\u5973\u306e\u58f0\u3092\u601d\u3044\u51fa\u3057\u3066\u3044"
        u"\u305f\u3002\u30ab\u30e1\u30e9\u3092\u69cb\u3048\u308b\u3068\u3001\u30d5\u30a1\u30a4\u30f3\u30c0\u30fc"
        u"\u306e\u5411\u3053\u3046\u306b\u9060\u3044\u5c71\u4e26\u307f\u304c\u9752\u304f\u9730\u3093\u3067\u898b"
        u"\u3048\u305f\u3002";
    std::u16string text;
    std::size_t taken = 0;
    while (taken < 400) {
        for (int i = 0; i < 20; ++i, ++taken) text += prose[taken % prose.size()];
        text += u'\n';
    }
    return text;
}

constexpr std::int64_t kGlyphs = 400;

void setUp(TextRasterizer& text) {
    text.setFont(u"MS Gothic", 24, 0, 400, false, true, false);
    text.setColor(0xFFFFFFFF);
}

void BM_TextPageCold(benchmark::State& state) {
    const std::u16string text = page();
    auto image = ImageBRGB::create(640, 480, 4, false);
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto cache = std::make_unique<GlyphCache>();
            auto raster = std::make_unique<TextRasterizer>(std::make_unique<FontFreeType>(), *cache);
            setUp(*raster);
            state.ResumeTiming();
            raster->drawText(*image, 8, 24, text, 0, 0);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["per_glyph"] = benchmark::Counter(
        static_cast<double>(kGlyphs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextPageCold)->Unit(benchmark::kMicrosecond);

void BM_TextPageWarm(benchmark::State& state) {
    const std::u16string text = page();
    auto image = ImageBRGB::create(640, 480, 4, false);
    GlyphCache cache;
    TextRasterizer raster(std::make_unique<FontFreeType>(), cache);
    setUp(raster);
    raster.drawText(*image, 8, 24, text, 0, 0);
    for (auto _ : state) raster.drawText(*image, 8, 24, text, 0, 0);
    state.counters["per_glyph"] = benchmark::Counter(
        static_cast<double>(kGlyphs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextPageWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

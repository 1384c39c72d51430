// Drawing a page of Japanese text: 400 characters in 20 lines, 24 px IPA
// Gothic into a 640 x 480 24-bit image. Cold: a new glyph cache and font for
// every page (each distinct character is rendered once); warm: the same
// rasteriser again, every glyph a cache hit. Reported per glyph drawn.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/JapaneseProse.h"
#include "image/ImageBRGB.h"
#include "image/text/TextRasterizer.h"
#include "image/text/freetype/FontFreeType.h"

namespace {

using namespace lumo::image;

std::u16string page() {
    const std::u16string prose = japaneseProse();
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

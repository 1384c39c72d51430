// 100,000 random lines of 100 pixels on a 1024 x 768 32-bit image, ours next
// to cairo's stroking without antialiasing (one-pixel width, centred on the
// pixel centres), so one run shows both rates (items_per_second = lines per
// second). Both draw the same end points, once opaque and once at alpha 128.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/shapes/LineDrawing.h"

namespace {

// 1024 x 768 is the size of both the image we draw on and the cairo surface.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kLines = 100000;

struct Line {
    std::int32_t x0, y0, x1, y1;
};

// Built once with a fixed seed, so the runs of both libraries draw the same 100,000 segments. Each
// start is inside the image, and the end lies 100 pixels away at a random angle, rounded. Lines
// whose end leaves the image are drawn again: at angle 0, for example, x1 = x0 + 100, so only x0 <
// 924 survives.
const std::vector<Line>& randomLines() {
    static const std::vector<Line> lines = [] {
        std::mt19937 rng(2026);
        std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
        std::vector<Line> out;
        out.reserve(kLines);
        while (out.size() < static_cast<std::size_t>(kLines)) {
            const std::int32_t x0 = static_cast<std::int32_t>(rng() % kWidth);
            const std::int32_t y0 = static_cast<std::int32_t>(rng() % kHeight);
            const double a = angle(rng);
            const std::int32_t x1 = x0 + static_cast<std::int32_t>(std::lround(100.0 * std::cos(a)));
            const std::int32_t y1 = y0 + static_cast<std::int32_t>(std::lround(100.0 * std::sin(a)));
            if (x1 < 0 || x1 >= kWidth || y1 < 0 || y1 >= kHeight) continue;  // keep cairo's work unclipped too
            out.push_back(Line{x0, y0, x1, y1});
        }
        return out;
    }();
    return lines;
}

void BM_DrawLines(benchmark::State& state) {
    auto image = lumo::image::ImageBARGB::create(kWidth, kHeight, true);
    const auto& lines = randomLines();
    // Alpha 0x80 is 128, matching the 128 / 255 alpha given to cairo.
    const lumo::image::ColorARGB color = state.range(0) ? 0xFF3080C0u : 0x803080C0u;
    for (auto _ : state) {
        for (const Line& l : lines) lumo::image::drawLine(*image, l.x0, l.y0, l.x1, l.y1, color);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DrawLines)->ArgName("opaque")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CairoLines(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    // cairo takes colour components as doubles in 0 to 1, so each byte is divided by 255.
    cairo_set_source_rgba(cr, 0xC0 / 255.0, 0x80 / 255.0, 0x30 / 255.0, state.range(0) ? 1.0 : 128 / 255.0);
    const auto& lines = randomLines();
    for (auto _ : state) {
        for (const Line& l : lines) {
            // The 0.5 offsets place the end points on pixel centres, so a one-pixel-wide stroke
            // without antialiasing lands on whole pixels. Each segment is stroked on its own, and
            // cairo_stroke clears the path after it.
            cairo_move_to(cr, l.x0 + 0.5, l.y0 + 0.5);
            cairo_line_to(cr, l.x1 + 0.5, l.y1 + 0.5);
            cairo_stroke(cr);
        }
        // Finishes cairo's pending drawing on the surface before the pass ends.
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    // The context holds a reference to the surface and is destroyed first.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoLines)->ArgName("opaque")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

// N small random invalidations per frame through the screen root's dirty list
// and merge, next to pixman's region union of the same rectangles. The
// counters give the pixels each would paint against a full repaint.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/SizeOnlyScreen.h"
#include "image/Rect.h"
#include "screen/compo/ScreenComponent.h"

namespace {

constexpr std::int32_t kWidth = 1280;
constexpr std::int32_t kHeight = 720;

using SizeOnlyScreen = velmarin::bench::SizeOnlyScreen<kWidth, kHeight>;

// Corners are drawn in [0, size - 48] and sides in [8, 48], so every rectangle fits on screen: at
// most 1232 + 48 = 1280 across and 672 + 48 = 720 down.
std::vector<lumo::Rect> frameRects(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> size(8, 48);
    std::uniform_int_distribution<std::int32_t> x(0, kWidth - 48);
    std::uniform_int_distribution<std::int32_t> y(0, kHeight - 48);
    std::vector<lumo::Rect> rects(count);
    for (lumo::Rect& r : rects) r = lumo::Rect{x(rng), y(rng), size(rng), size(rng)};
    return rects;
}

void BM_DirtyListMerge(benchmark::State& state) {
    // Both benchmarks use seed 7, so for a given count they process exactly the same rectangles.
    const auto rects = frameRects(static_cast<std::size_t>(state.range(0)), 7);
    lumo::imagecompo::ScreenComponent root(std::make_shared<SizeOnlyScreen>());
    std::int64_t painted = 0;
    for (auto _ : state) {
        // The dirty list is emptied at the start of each frame, so every iteration merges the same
        // N rectangles from scratch.
        root.clearDirty();
        for (const lumo::Rect& r : rects) root.invalidateRect(r);
        root.mergeDirtyRects();
        painted = 0;
        // The area summed here is what the merged list would repaint; only the value from the last
        // iteration reaches the counter.
        for (const lumo::Rect& r : root.getDirtyRects()) painted += std::int64_t{r.width} * r.height;
        benchmark::DoNotOptimize(painted);
    }
    state.counters["rects"] = static_cast<double>(root.getDirtyRects().size());
    // The area is reported as a fraction of 1280 * 720 = 921600 pixels; 1.0 would equal a full
    // repaint.
    state.counters["painted_vs_full"] = static_cast<double>(painted) / (double{kWidth} * kHeight);
}

void BM_PixmanRegionUnion(benchmark::State& state) {
    const auto rects = frameRects(static_cast<std::size_t>(state.range(0)), 7);
    std::int64_t painted = 0;
    int count = 0;
    for (auto _ : state) {
        pixman_region32_t region;
        pixman_region32_init(&region);
        for (const lumo::Rect& r : rects)
            pixman_region32_union_rect(&region, &region, r.x, r.y, static_cast<unsigned>(r.width),
                                       static_cast<unsigned>(r.height));
        // A pixman region's boxes do not overlap, so summing their areas gives the exact area of
        // the union.
        const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
        painted = 0;
        for (int i = 0; i < count; ++i)
            painted += std::int64_t{boxes[i].x2 - boxes[i].x1} * (boxes[i].y2 - boxes[i].y1);
        benchmark::DoNotOptimize(painted);
        // Each frame starts and frees its own region, so the union is rebuilt from nothing every
        // iteration.
        pixman_region32_fini(&region);
    }
    state.counters["rects"] = count;
    state.counters["painted_vs_full"] = static_cast<double>(painted) / (double{kWidth} * kHeight);
}

BENCHMARK(BM_DirtyListMerge)->Arg(8)->Arg(32)->Arg(100)->Arg(200);
BENCHMARK(BM_PixmanRegionUnion)->Arg(8)->Arg(32)->Arg(100)->Arg(200);

}  // namespace

// One message window placed by the optimiser on a 1280 x 720 stage among N
// obstacles (actors' pictures and other windows): the candidates grow with
// the square of N and each cost is linear in N.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "game/stage/PlacementOptimizer.h"

namespace {

void BM_PlaceAmongObstacles(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int32_t> x(-100, 1280);
    std::uniform_int_distribution<std::int32_t> y(-100, 720);
    std::uniform_int_distribution<std::int32_t> size(80, 400);
    std::vector<lumo::Rect> obstacles(count);
    for (lumo::Rect& r : obstacles) r = {x(rng), y(rng), size(rng), size(rng)};
    for (auto _ : state) {
        tov5stage::PlacementOptimizer optimizer({0, 0, 1280, 720}, {-200, -60}, 400, 120, {640, 500}, true);
        for (std::size_t i = 0; i < count; ++i) optimizer.addObstacle(obstacles[i], i % 3 == 0 ? 100 : 4000);
        benchmark::DoNotOptimize(optimizer.run());
    }
}
BENCHMARK(BM_PlaceAmongObstacles)->Arg(2)->Arg(8)->Arg(32);

}  // namespace

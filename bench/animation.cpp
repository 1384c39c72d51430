// One animation frame: every task moved, its value applied, every changed
// target committed once. Ten tasks drive each target, each on its own
// property, and every task changes its value in every frame. The per-task
// counter is the time of a frame divided by its tasks; the complexity fit over
// 1,000 to 100,000 tasks shows whether that cost stays flat.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GlobalTimerTaskManager.h"
#include "screen/animation/AnimationManager.h"
#include "screen/animation/AnimationTargetElement.h"

namespace {

using lumo::animation::AnimationManager;
using lumo::animation::AnimationParams;

constexpr int kTasksPerTarget = 10;

class BenchTarget final : public lumo::animation::AnimationTargetElement {
public:
    double getProperty(int index) override { return values_[static_cast<std::size_t>(index)]; }
    void setProperty(int index, double value) override { values_[static_cast<std::size_t>(index)] = value; }
    bool update() override {
        ++updates_;
        return true;
    }

private:
    std::array<double, kTasksPerTarget> values_{};
    std::int64_t updates_ = 0;
};

void BM_AnimationFrame(benchmark::State& state) {
    const int tasks = static_cast<int>(state.range(0));
    const int functionType = static_cast<int>(state.range(1));
    auto* timers = lumo::core::GlobalTimerTaskManager::getInstance();
    timers->resetForTesting();

    std::vector<std::unique_ptr<BenchTarget>> targets;
    for (int i = 0; i < tasks / kTasksPerTarget; ++i) targets.push_back(std::make_unique<BenchTarget>());
    AnimationManager manager;
    for (int id = 0; id < tasks; ++id) {
        AnimationParams params;
        params.functionType = functionType;
        params.target = targets[static_cast<std::size_t>(id / kTasksPerTarget)].get();
        params.channel = id % kTasksPerTarget;
        // Long enough never to end during the run; three keys, so intervals change.
        params.duration = std::int64_t{1} << 50;
        params.keyValues = {0.0, 1.0e6, -1.0e6};
        params.keySplines = {{0.42, 0.0, 0.58, 1.0}, {0.25, 0.1, 0.25, 1.0}};
        params.computeKeyTimes();
        manager.addTask(id, params);
        manager.restartTask(id);
    }

    for (auto _ : state) timers->runDueTasks(manager.due());

    state.SetComplexityN(tasks);
    state.counters["per_task"] = benchmark::Counter(static_cast<double>(tasks),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    manager.clearTasks();
    timers->resetForTesting();
}

// Linear and spline functions, 1,000 to 100,000 tasks (100 to 10,000 targets).
BENCHMARK(BM_AnimationFrame)
    ->ArgsProduct({{1000, 3000, 10000, 30000, 100000}, {AnimationParams::kLinear}})
    ->Complexity(benchmark::oN);
BENCHMARK(BM_AnimationFrame)
    ->ArgsProduct({{1000, 3000, 10000, 30000, 100000}, {AnimationParams::kSpline}})
    ->Complexity(benchmark::oN);

}  // namespace

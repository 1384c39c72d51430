// Moves, presses and releases through the input root into trees of several
// depths and widths: hit test, the preview and bubble passes, and delivery to
// one listener per component on the path. The time per event should follow
// the depth of the tree, not the number of components.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/Iterations.h"
#include "bench/SizeOnlyScreen.h"
#include "platform/core/MessageQueue.h"
#include "screen/compo/MouseEvent.h"
#include "screen/compo/ScreenInputComponent.h"

namespace {

// Side of the square root component; the top level of the tree tiles it.
constexpr std::int32_t kSize = 1024;

using SizeOnlyScreen = velmarin::bench::SizeOnlyScreen<kSize, kSize>;

// Listens on both the plain and the routed mouse paths, so each delivery on either adds one.
class Counter : public lumo::imagecompo::MouseListener, public lumo::imagecompo::RoutedMouseEventListener {
public:
    void mouseMoved(const lumo::imagecompo::MouseEvent&) override { ++count; }
    void leftPressed(const lumo::imagecompo::MouseEvent&) override { ++count; }
    void leftReleased(const lumo::imagecompo::MouseEvent&) override { ++count; }
    void mouseMove(lumo::imagecompo::RoutedMouseEventArgs&) override { ++count; }
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs&) override { ++count; }
    void mouseLeftButtonUp(lumo::imagecompo::RoutedMouseEventArgs&) override { ++count; }
    std::int64_t count = 0;
};

// Children tile their parent: fanout 4 as 2 x 2, fanout 8 as 4 x 2.
void grow(lumo::imagecompo::InputableComponent& parent, std::int32_t w, std::int32_t h, int levels, int fanout,
          std::vector<std::unique_ptr<Counter>>& listeners) {
    if (levels == 0) return;
    // Fanout 8 gives 4 columns and 2 rows; any other fanout gives 2 columns and fanout / 2 rows.
    // With w = 1024 and fanout 8, each child is 256 × 512.
    const int columns = fanout == 8 ? 4 : 2;
    const int rows = fanout / columns;
    const std::int32_t cw = w / columns, ch = h / rows;
    for (int i = 0; i < fanout; ++i) {
        auto* child = new lumo::imagecompo::InputableComponent();
        // Position is relative to the parent, while the bounds start at the child's own origin.
        child->setPosition((i % columns) * cw, (i / columns) * ch);
        child->setBounds(lumo::Rect{0, 0, cw, ch});
        child->setVisible(true);
        // The Counter lives behind a unique_ptr, so the pointer handed to the child survives the
        // vector growing.
        auto& listener = listeners.emplace_back(std::make_unique<Counter>());
        child->addMouseListener(listener.get());
        child->addRoutedMouseListener(lumo::imagecompo::kMouseMoveList, listener.get());
        child->addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, listener.get());
        child->addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonUpList, listener.get());
        parent.addChild(child);
        child->release();
        grow(*child, cw, ch, levels - 1, fanout, listeners);
    }
    // Runs once all of this parent's children and their subtrees have been added.
    parent.applyPendingChanges();
}

// Components total fanout + fanout² + … up to fanout^levels: {4, 8} gives 4,680, {6, 4} gives
// 5,460, {2, 8} gives 72.
void BM_MouseDispatch(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    const int fanout = static_cast<int>(state.range(1));
    std::vector<std::unique_ptr<Counter>> listeners;
    lumo::imagecompo::ScreenInputComponent root(std::make_shared<SizeOnlyScreen>());
    root.setVisible(true);
    grow(root, kSize, kSize, levels, fanout, listeners);
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::int32_t> coordinate(0, kSize - 1);
    // 1,024 fixed points from seed 3, cycled, so every configuration sees the same sequence.
    std::vector<std::pair<std::int32_t, std::int32_t>> points(1024);
    for (auto& p : points) p = {coordinate(rng), coordinate(rng)};
    auto* queue = lumo::core::MessageQueue::getInstance();
    std::size_t i = 0;
    for (auto _ : state) {
        // i is incremented first, so the cycle runs press (1), release (2), move (0).
        const auto [x, y] = points[i++ % points.size()];
        switch (i % 3) {
            case 0: root.mouseMove(x, y, 0); break;
            case 1: root.leftDown(x, y, 1, false); break;
            default: root.leftUp(x, y, 0); break;
        }
        // Drains the queue fully, so deliveries queued by the event are timed in the same
        // iteration.
        while (queue->dispatchOne()) {
        }
    }
    state.counters["components"] = static_cast<double>(listeners.size());
    state.counters["depth"] = levels;
    std::int64_t delivered = 0;
    for (const auto& l : listeners) delivered += l->count;
    // Reading the counts keeps the listener calls from being optimised away.
    benchmark::DoNotOptimize(delivered);
}

BENCHMARK(BM_MouseDispatch)
    ->Args({4, 8})
    ->Args({6, 4})
    ->Args({4, 4})
    ->Args({2, 8})
    ->Args({3, 4})
    ->Iterations(velmarin::bench::iterations(100000));

}  // namespace

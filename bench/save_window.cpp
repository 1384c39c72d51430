// The load window opened over a 640 x 480 screen under the built-in sheet,
// with all 135 slots holding saves with thumbnails, until its first page is
// painted: with an empty summary cache (every slot's date read for the
// newest-save scan, the page's summaries read whole) and with the cache
// filled by an earlier opening. The first answers a key press, so it should
// stay under 150 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "image/ImageBRGB.h"
#include "platform/text/Utf8.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/summary/ContextSummarizerDate.h"
#include "save/window/SaveSummaryCache.h"
#include "save/window/SaveWindow.h"
#include "screen/compo/ScreenInputComponent.h"
#include "screen/screen2d/Canvas.h"
#include "tests/support/TempDir.h"
#include "bench/SizeOnlyScreen.h"
#include "bench/WindowBench.h"

namespace {

// The root screen's size and the size of the canvas that each paint fills. Both are built from
// these constants, so the painted area always matches the root's bounds.
constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;

using velmarin::bench::loadBuiltInSheet;
using velmarin::bench::pump;

// The summary items a game's save carries.
class Item final : public tov::ContextSummarizer {
public:
    // Hands out the same shared item on every summarize call. item_ is public so that World can
    // swap in a new thumbnail before each slot is saved.
    Item(std::string name, std::shared_ptr<tov::ContextSummaryItem> item)
        : item_(std::move(item)), name_(std::move(name)) {}
    std::string getName() const override { return name_; }
    std::shared_ptr<tov::ContextSummaryItem> summarize() override { return item_; }
    std::shared_ptr<tov::ContextSummaryItem> item_;

private:
    std::string name_;
};

// The game holder's whole saved state is one zero byte. Loading succeeds when that byte can be
// read, that is, when read returns a non-negative value.
class Nothing final : public tov::ContextHolder {
public:
    bool reset() override { return true; }
    void save(lumo::io::OutputStream& out) override { out.write(0); }
    bool load(lumo::io::InputStream& in) override { return in.read() >= 0; }
};

struct World {
    World() : root(std::make_shared<velmarin::bench::SizeOnlyScreen<kWidth, kHeight>>()) {
        loadBuiltInSheet();
        root.setVisible(true);
        root.setFocusable(true);
        root.setBounds(0, 0, kWidth, kHeight);
        // The string, int and image summary types are registered before any save is written, so
        // the four summarizers' items can be stored and later read back.
        tov::ContextSummary::registerType(tov::ContextSummaryString::Type::instance());
        tov::ContextSummary::registerType(tov::ContextSummaryInt::Type::instance());
        tov::ContextSummary::registerType(tov::ContextSummaryImage::Type::instance());
        manager->setContextDirectory(lumo::text::decodeFileName(folder.path() + "/"));
        manager->setFileTitle(u"TOV5 GAME CONTEXT FILE:BENCH:1");
        manager->addGameHolder(&nothing);
        manager->addSummarizer(&chapter);
        manager->addSummarizer(&date);
        manager->addSummarizer(&useTime);
        manager->addSummarizer(&thumbnail);
        proxy = std::make_shared<tov::UserSaveLoadProxy>(manager);
        // The summarizers are read when saveCurrentGame runs, so the thumbnail and saveDate set
        // just before it decide what that slot stores.
        for (std::int32_t slot = 0; slot < pwlsys::SaveWindow::kSlotCount; ++slot) {
            std::shared_ptr<lumo::image::ImageBRGB> picture = lumo::image::ImageBRGB::create(160, 90, 4, true);
            // Each slot gets its own opaque colour. For slot 2 the colour is 0xFF000000 |
            // 0x020406.
            picture->fillRect(0, 0, 160, 90, 0xFF000000u | static_cast<std::uint32_t>(slot * 0x010203));
            thumbnail.item_ = std::make_shared<tov::ContextSummaryImage>(picture);
            // This evaluates as (slot * 97) % 135 because * and % bind left to right. 97 and 135
            // share no factor, so over 135 consecutive slots every offset from 0 to 134 appears
            // once, and the newest save is not the last slot. For example, slot 1 gets +97 and
            // slot 2 gets +59.
            saveDate = 1700000000 + slot * 97 % 135;
            manager->saveCurrentGame(manager->makeSlotFilePath(slot));
        }
        canvasImage = lumo::image::ImageBRGB::create(kWidth, kHeight, 4, false);
    }

    // Opens the load window and paints the screen once.
    void openAndPaint(std::shared_ptr<pwlsys::SaveSummaryCache> cache) {
        // Each call allocates a new window, and close() releases it, so every openAndPaint must be
        // followed by close() before the next one.
        window = new pwlsys::SaveWindow(&root, false, u"exit.sdt", *proxy, nullptr, nullptr, nullptr,
                                        std::move(cache));
        window->open(true);
        // Pumping and then applying pending changes lets the open settle before painting, so the
        // timed paint covers the first page.
        pump();
        root.applyPendingChanges();
        // Clearing to opaque black makes every paint start from the same pixels.
        canvasImage->fillRect(0, 0, kWidth, kHeight, 0xFF000000u);
        lumo::screen2d::Canvas canvas(canvasImage);
        root.paintArea(canvas);
    }
    void close() {
        window->close();
        pump();
        window->release();
        window = nullptr;
    }

    velmarin::test::TempDir folder{"velmarin-bench-saves"};
    lumo::imagecompo::ScreenInputComponent root;
    std::shared_ptr<tov::ContextManager> manager = std::make_shared<tov::ContextManager>();
    Nothing nothing;
    Item chapter{"chapter", std::make_shared<tov::ContextSummaryString>(u"The chapter of the story")};
    std::int64_t saveDate = 0;
    tov::ContextSummarizerDate date{[this] { return lumo::util::TimeStamp{saveDate}; }};
    Item useTime{"use_time", std::make_shared<tov::ContextSummaryInt>(12345)};
    Item thumbnail{"thumbnail", nullptr};
    std::shared_ptr<tov::UserSaveLoadProxy> proxy;
    pwlsys::SaveWindow* window = nullptr;
    std::shared_ptr<lumo::image::ImageBitmap> canvasImage;
};

World& world() {
    // Built on first use and shared by both benchmarks. The saves are written once, before either
    // timing loop starts.
    static World w;
    return w;
}

void BM_LoadWindowEmptyCache(benchmark::State& state) {
    World& w = world();
    // Every timed opening gets a new, empty cache. Closing is paused out of the timing.
    for (auto _ : state) {
        w.openAndPaint(std::make_shared<pwlsys::SaveSummaryCache>());
        state.PauseTiming();
        w.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadWindowEmptyCache)->Unit(benchmark::kMillisecond);

void BM_LoadWindowFilledCache(benchmark::State& state) {
    World& w = world();
    // One untimed opening fills this cache, and every timed opening then reuses it.
    const auto cache = std::make_shared<pwlsys::SaveSummaryCache>();
    w.openAndPaint(cache);
    w.close();
    for (auto _ : state) {
        w.openAndPaint(cache);
        state.PauseTiming();
        w.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadWindowFilledCache)->Unit(benchmark::kMillisecond);

}  // namespace

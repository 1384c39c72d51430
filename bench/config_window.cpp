// The settings window opened over a 640 x 480 screen under the built-in
// sheet, with a font list of every installed face opened in it, until the
// first frame is painted: the first opening (the faces listed, the visible
// samples drawn) and the later ones (samples from the cache). Only the
// samples in view are drawn, so the time should not follow the face count
// (reported as "faces"); the first opening should stay under 200 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/Iterations.h"
#include "engine/pause/PauseState.h"
#include "engine/settings/SettingItemVirtualFontName.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "image/ImageBRGB.h"
#include "image/text/freetype/FontFamilyList.h"
#include "menus/config/ConfigWindowZaf.h"
#include "menus/config/UserCmdConfigZaf.h"
#include "menus/settingui/SettingItemUIFontString.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "screen/compo/ScreenInputComponent.h"
#include "screen/screen2d/Canvas.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "toolkit/widgets/DropDownList.h"
#include "bench/SizeOnlyScreen.h"
#include "bench/WindowBench.h"

namespace {

using velmarin::test::OptionNode;

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;

using velmarin::bench::loadBuiltInSheet;
using velmarin::bench::pump;

// The game as the window sees it: one virtual font listing every installed
// face, on a general tab that lists its font setting.
struct World {
    World() : root(std::make_shared<velmarin::bench::SizeOnlyScreen<kWidth, kHeight>>()) {
        loadBuiltInSheet();
        root.setVisible(true);
        root.setFocusable(true);
        root.setBounds(0, 0, kWidth, kHeight);
        fonts->addEntry(u"main", u"Text", 0, u"IPAGothic");
        font = std::make_shared<tov::SettingItemVirtualFontName>(fonts, u"main", [](bool, bool) {
            std::vector<std::u16string> names;
            for (const std::string& name : lumo::image::listFontFamilies({}))
                names.push_back(lumo::text::utf8ToUtf16(name));
            return names;
        });
        settings->addItem(font);
        velmarin::test::ScenarioBuilder builder;
        builder.codePages(932, 932, 1200)
            .options(OptionNode::map({{"ConfigWindow",
                                       OptionNode::map({{"Tabs", OptionNode::tuple({OptionNode::map(
                                                                     {{"Name", OptionNode::text(u"General")},
                                                                      {"Type", OptionNode::text(u"General")},
                                                                      {"Items", OptionNode::tuple({OptionNode::text(
                                                                                    font->getId())})}})})}})}}));
        reader = velmarin::test::scenarioInMemory(builder.build());
        command = std::make_unique<tov::UserCmdConfigZaf>(settings, &root, pause, nullptr, reader, fonts, nullptr);
        canvasImage = lumo::image::ImageBRGB::create(kWidth, kHeight, 4, false);
    }

    // Opens the window and its font list and paints the screen once.
    void openAndPaint() {
        command->start({});
        list = dynamic_cast<tov::SettingItemUIFontString*>(command->getWindow()->findById("panel_" + font->getKey()));
        list->getList().openPopup();
        pump();
        root.applyPendingChanges();
        canvasImage->fillRect(0, 0, kWidth, kHeight, 0xFF000000u);
        lumo::screen2d::Canvas canvas(canvasImage);
        root.paintArea(canvas);
    }
    void close() {
        list->getList().closePopup();
        command->getWindow()->close();
        pump();
    }

    lumo::imagecompo::ScreenInputComponent root;
    std::shared_ptr<tov::VirtualFontNameTable> fonts = std::make_shared<tov::VirtualFontNameTable>();
    std::shared_ptr<tov::SettingItemVirtualFontName> font;
    std::shared_ptr<tov::UserSettingManager> settings = std::make_shared<tov::UserSettingManager>();
    std::shared_ptr<tov::PauseState> pause = std::make_shared<tov::PauseState>();
    std::shared_ptr<tov::SecReader> reader;
    std::unique_ptr<tov::UserCmdConfigZaf> command;
    tov::SettingItemUIFontString* list = nullptr;
    std::shared_ptr<lumo::image::ImageBitmap> canvasImage;
};

World& world() {
    static World w;
    return w;
}

void BM_ConfigWindowFirstOpening(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.openAndPaint();
        state.PauseTiming();
        state.counters["faces"] = static_cast<double>(w.font->getStringChoiceCount());
        w.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConfigWindowFirstOpening)->Iterations(velmarin::bench::iterations(1))->Unit(benchmark::kMillisecond);

void BM_ConfigWindowLaterOpening(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.openAndPaint();
        state.PauseTiming();
        w.close();
        state.ResumeTiming();
    }
    state.counters["faces"] = static_cast<double>(w.font->getStringChoiceCount());
}
BENCHMARK(BM_ConfigWindowLaterOpening)->Unit(benchmark::kMillisecond);

}  // namespace

// A message window's page: 120 characters of Japanese and Latin text appended
// to a 1200 by 220 text area with a nine-patch frame, 24 px IPA P Gothic, laid
// out, every character shown at once and the whole window rendered into the
// area's canvas. In the same run Pango with cairo lays out and renders the
// same text at the same width and face into a 32-bit image of the same size
// (no frame). The two take turns; the counters give medians in microseconds
// of thread CPU time and the ratio. The argument is the frame's repeat mode,
// -1 for none.

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPango.h"
#include "bench/Iterations.h"
#include "bench/JapaneseProse.h"
#include "bench/ThreadTime.h"
#include "engine/settings/MessageSpeed.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/SgfWriter.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace {

using velmarin::bench::median;
using velmarin::bench::threadMicros;
using tov::textarealayer::CharAtr;
using tov::textarealayer::TextAreaLayer;

constexpr std::int32_t kWidth = 1200, kHeight = 220, kPixels = 24, kCharacters = 120;
constexpr std::int32_t kPadding = 16;

std::u16string page() {
    std::u16string text = japaneseProse().substr(0, 96) + u" Velmarin renders this page.";
    text.resize(kCharacters, u'.');
    return text;
}

// A scenario whose image resources 0 to 8 are the frame's nine 16 by 16 pictures.
const std::string& scenarioPath() {
    static const std::string path = [] {
        using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
        const std::string dir = "/tmp/velmarin-bench-textarea";
        std::filesystem::create_directories(dir);
        velmarin::test::SgfWriter sgf;
        std::vector<velmarin::test::ResourceDesc> resources;
        for (int i = 0; i < 9; ++i) {
            std::vector<std::uint8_t> pixels;
            for (int p = 0; p < 16 * 16; ++p)
                pixels.insert(pixels.end(), {static_cast<std::uint8_t>(40 + 10 * i), 30, 20, 200});
            sgf.add(velmarin::test::makeSgfBitmap(6, 16, 16, 4, pixels));
            resources.push_back({"f" + std::to_string(i), "image", "file-sgf",
                                 P{{"path", std::string("frame.sgf")}, {"arc-index", i}}});
        }
        const std::vector<std::uint8_t> bytes = sgf.build();
        std::ofstream(dir + "/frame.sgf", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const std::string file = dir + "/textarea.sec5";
        velmarin::test::ScenarioBuilder().codePages(65001, 65001, 1200).resources(resources).writeTo(file);
        return file;
    }();
    return path;
}

struct PangoPage {
    PangoPage() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth + 2 * kPadding, kHeight + 2 * kPadding);
        cr = cairo_create(surface);
        layout = pango_cairo_create_layout(cr);
        pango_context_set_language(pango_layout_get_context(layout), pango_language_from_string("ja"));
        velmarin::bench::setUpPangoLayout(layout, "IPAPGothic", kPixels, kWidth);
    }
    ~PangoPage() {
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Clears the image, lays the text out and draws it; the line count.
    int render(const std::string& utf8) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_move_to(cr, kPadding, kPadding);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        pango_cairo_show_layout(cr, layout);
        cairo_surface_flush(surface);
        return pango_layout_get_line_count(layout);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
    PangoLayout* layout;
};

void BM_PageAgainstPangoCairo(benchmark::State& state) {
    tov::SecReader reader;
    if (!reader.open(lumo::text::utf8ToUtf16(scenarioPath()))) {
        state.SkipWithError("no scenario");
        return;
    }
    auto layer = tov::createImageBasedLayer<TextAreaLayer>(
        reader, nullptr, std::make_shared<tov::MessageSpeed>(), std::make_shared<tov::MessageHistoryBuffer>(),
        std::make_shared<tov::VirtualFontNameTable>());
    layer->setArea(TextAreaLayer::Area{0, 0, kWidth, kHeight});
    const std::int32_t frame[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::int32_t repeat = static_cast<std::int32_t>(state.range(0));
    if (repeat >= 0)
        layer->setTileBackground(0, false, 80, frame, kPadding, kPadding, kPadding, kPadding, repeat, repeat);
    CharAtr atr = CharAtr::textDefault();
    atr.face = u"IPAPGothic";
    atr.size = kPixels;
    layer->setCharAtr(atr);
    layer->setRecordHistory(false);

    const std::u16string text = page();
    const std::string utf8 =
        lumo::text::encodeFromWString(text.data(), text.data() + text.size(), lumo::text::kCodePageUtf8);
    PangoPage pango;
    std::vector<double> oursTimes, pangoTimes;
    std::size_t rows = 0;
    int pangoLines = 0;
    for (auto _ : state) {
        const double t0 = threadMicros();
        layer->clearText();
        layer->appendText(text);
        for (const auto& item : layer->items()) {
            item->setShown(true);
            lumo::uniteRects(layer->pendingDirty(), layer->pendingDirty(), item->getBounds());
        }
        layer->update();
        benchmark::DoNotOptimize(layer->canvas()->getOrigin());
        const double t1 = threadMicros();
        pangoLines = pango.render(utf8);
        const double t2 = threadMicros();
        oursTimes.push_back(t1 - t0);
        pangoTimes.push_back(t2 - t1);
        rows = static_cast<std::size_t>(layer->layout().getPositionCount());
    }
    const double o = median(oursTimes);
    const double p = median(pangoTimes);
    state.counters["ours_us"] = o;
    state.counters["pango_cairo_us"] = p;
    state.counters["pango_over_ours"] = p / o;
    state.counters["ours_rows"] = static_cast<double>(rows);
    state.counters["pango_lines"] = pangoLines;
}
// The frame's bands and centre tiled with 16-pixel cells (1: some 1,100 scaled
// cells) or each stretched once (2); -1 draws no frame, as Pango does not.
BENCHMARK(BM_PageAgainstPangoCairo)
    ->Arg(1)
    ->Arg(2)
    ->Arg(-1)
    ->Iterations(velmarin::bench::iterations(300))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

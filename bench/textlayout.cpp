// Laying out a paragraph of range(0) Japanese characters (2,000 and 4,000,
// which should take twice as long), 16 px IPA Gothic in a 640 px measure: our
// layout (advances looked up once through our Font before timing), Pango's
// layout of the same text at the same width and face
// (shaping included, as Pango does not lay out without it), and libunibreak's
// break opportunities for scale. The three take turns in one run; the
// counters give medians in microseconds, characters per second and the
// ratios. A second benchmark appends the characters one at a time and runs
// the passes after each append.

#include <benchmark/benchmark.h>
#include <linebreak.h>
#include <pango/pangoft2.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPango.h"
#include "bench/Iterations.h"
#include "bench/JapaneseProse.h"
#include "bench/ThreadTime.h"
#include "image/text/Font.h"
#include "platform/text/TextEncoding.h"
#include "screen/textlayout/TextLayout.h"

namespace {

using namespace lumo::textlayout;
using velmarin::bench::median;

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kPixels = 16;

std::u16string paragraph(std::size_t characters) {
    // With a time, an ellipsis and a Latin name in brackets as well.
    const std::u16string prose =
        japaneseProse() +
        u"\u6642\u8a08\u306f 10:45 \u3092\u6307\u3057\u3066\u3044\u305f\u2026\u2026\u300cVelmarin\u300d"
        u"\u3068\u66f8\u304b\u308c\u305f\u770b\u677f\u306e\u524d\u3067\u3001\u5f7c\u5973\u306f\u7b11"
        u"\u3063\u305f\u3002";
    std::u16string text;
    while (text.size() < characters) text += prose[text.size() % prose.size()];
    return text;
}

// One item per character, with the advances of our font.
std::vector<std::shared_ptr<Inline>> items(const std::u16string& text) {
    lumo::image::Font font;
    lumo::image::FontDesc desc;
    desc.face = u"IPAGothic";
    desc.size = kPixels;
    font.setDesc(desc);
    std::vector<std::shared_ptr<Inline>> result;
    const char16_t* cursor = text.data();
    const char16_t* end = text.data() + text.size();
    while (cursor < end) {
        const char32_t c = lumo::text::decodeUtf16(cursor, end);
        auto item = std::make_shared<Inline>();
        item->em = kPixels;
        item->advance = font.getGlyphAdvanceX(c);
        item->ascent = font.getAscent();
        item->height = font.getHeight();
        item->code = static_cast<std::int32_t>(c);
        result.push_back(std::move(item));
    }
    return result;
}

void runPasses(TextLayout& layout) {
    layout.buildLayoutedLines();
    layout.arrangeLines(layout.fixedWidth);
    layout.computeAutoHeight();
    layout.placeLines();
}

struct Pango {
    Pango() {
        map = pango_ft2_font_map_new();
        context = pango_font_map_create_context(map);
        pango_context_set_language(context, pango_language_from_string("ja"));
        layout = pango_layout_new(context);
        velmarin::bench::setUpPangoLayout(layout, "IPAGothic", kPixels, kWidth);
    }
    ~Pango() {
        g_object_unref(layout);
        g_object_unref(context);
        g_object_unref(map);
    }
    int lay(const std::string& utf8) {
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        return pango_layout_get_line_count(layout);
    }

    PangoFontMap* map;
    PangoContext* context;
    PangoLayout* layout;
};

// The machine is shared: the time this thread ran, not the time that passed.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec));
    }
};

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_ParagraphAgainstPangoAndLibunibreak(benchmark::State& state) {
    const std::u16string text = paragraph(static_cast<std::size_t>(state.range(0)));
    const std::string utf8 = lumo::text::encodeFromWString(text.data(), text.data() + text.size(),
                                                           lumo::text::kCodePageUtf8);
    const auto ours = items(text);
    Pango pango;
    init_linebreak();
    std::vector<char> breaks(text.size());
    std::vector<double> oursTimes, pangoTimes, unibreakTimes;
    int oursLines = 0;
    int pangoLines = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            TextLayout layout;
            layout.fixedWidth = kWidth;
            layout.logicalLines.back()->items = ours;
            runPasses(layout);
            oursLines = layout.getPositionCount();
        }
        const auto t1 = Clock::now();
        pangoLines = pango.lay(utf8);
        const auto t2 = Clock::now();
        set_linebreaks_utf16(reinterpret_cast<const utf16_t*>(text.data()), text.size(), "ja", breaks.data());
        benchmark::DoNotOptimize(breaks.data());
        const auto t3 = Clock::now();
        oursTimes.push_back(micros(t1 - t0));
        pangoTimes.push_back(micros(t2 - t1));
        unibreakTimes.push_back(micros(t3 - t2));
    }
    const double o = median(oursTimes);
    const double p = median(pangoTimes);
    const double u = median(unibreakTimes);
    const double chars = static_cast<double>(ours.size());
    state.counters["ours_us"] = o;
    state.counters["pango_us"] = p;
    state.counters["unibreak_us"] = u;
    state.counters["ours_chars_per_s"] = chars / o * 1e6;
    state.counters["pango_chars_per_s"] = chars / p * 1e6;
    state.counters["unibreak_chars_per_s"] = chars / u * 1e6;
    state.counters["pango_over_ours"] = p / o;
    state.counters["ours_over_unibreak"] = o / u;
    state.counters["ours_lines"] = oursLines;
    state.counters["pango_lines"] = pangoLines;
}
BENCHMARK(BM_ParagraphAgainstPangoAndLibunibreak)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(velmarin::bench::iterations(300))
    ->Unit(benchmark::kMicrosecond);

// range(0) characters appended one at a time, the passes run after each; the
// counters give the mean time of one append over the first and the last
// quarter, and over all.
void BM_AppendOneAtATime(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const auto ours = items(paragraph(count));
    std::vector<double> first, last, all;
    for (auto _ : state) {
        TextLayout layout;
        layout.fixedWidth = kWidth;
        auto& target = layout.logicalLines.back()->items;
        const auto start = Clock::now();
        auto before = start;
        for (std::size_t i = 0; i < count; ++i) {
            target.push_back(ours[i]);
            runPasses(layout);
            const auto now = Clock::now();
            if (i < count / 4) first.push_back(micros(now - before));
            if (i >= count - count / 4) last.push_back(micros(now - before));
            before = now;
        }
        all.push_back(micros(Clock::now() - start) / static_cast<double>(count));
    }
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return sum / static_cast<double>(v.size());
    };
    state.counters["per_append_us"] = median(all);
    state.counters["first_quarter_us"] = mean(first);
    state.counters["last_quarter_us"] = mean(last);
}
BENCHMARK(BM_AppendOneAtATime)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// Drawing a page of Japanese text: 400 characters in 20 lines, 24 px IPA
// Gothic into a 640 x 480 24-bit image. Cold: a new glyph cache and font for
// every page (each distinct character is rendered once); warm: the same
// rasteriser again, every glyph a cache hit. Reported per glyph drawn.
//
// BM_TextPageColdAgainstFreeType: the cold page, font opening included, and
// bare FreeType doing the same work, taking turns; the counters give the
// medians of the thread's CPU time in microseconds and ours over FreeType's.
// FreeType's page opens the file our font resolves (FT_New_Face), sets the
// 24 px size (FT_Set_Pixel_Sizes), loads and renders each distinct character
// once with our load flags (FT_Get_Char_Index, FT_Load_Glyph with
// FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL, FT_Render_Glyph in
// FT_RENDER_MODE_NORMAL) and keeps a copy of its grey bitmap, then blends
// each of the 400 bitmaps, white, into a 24-bit image of the same size with a
// plain loop (d += (255 - d) * grey / 255 per channel) and closes the face
// ("freetype_us", its opening alone "freetype_opening_us"). Our fonts keep
// the faces opened last, so the same page is also drawn by FreeType with its
// face opened once before the run, a new size made for each page
// (FT_New_Size, FT_Activate_Size, FT_Set_Pixel_Sizes, FT_Done_Size at the
// end) and the rest as above ("freetype_kept_face_us").

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/Iterations.h"
#include "bench/JapaneseProse.h"
#include "bench/ThreadTime.h"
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

// The page drawn by bare FreeType; see the top of the file.
class FreeTypePage {
public:
    explicit FreeTypePage(std::string path) : path_(std::move(path)) {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, path_.c_str(), 0, &kept_) != 0) kept_ = nullptr;
    }
    ~FreeTypePage() {
        if (kept_) FT_Done_Face(kept_);
        FT_Done_FreeType(library_);
    }
    FreeTypePage(const FreeTypePage&) = delete;
    FreeTypePage& operator=(const FreeTypePage&) = delete;

    // With the face opened for the page or the one kept open; false when the
    // face cannot be opened. The thread's time when the size was set is in
    // openedAt.
    bool draw(ImageBRGB& image, const std::u16string& text, bool keptFace, double& openedAt) {
        FT_Face face = nullptr;
        FT_Size size = nullptr;
        if (!keptFace) {
            if (FT_New_Face(library_, path_.c_str(), 0, &face) != 0) return false;
        } else {
            face = kept_;
            if (face == nullptr || FT_New_Size(face, &size) != 0) return false;
            FT_Activate_Size(size);
        }
        FT_Set_Pixel_Sizes(face, 0, 24);
        openedAt = velmarin::bench::threadMicros();
        struct Glyph {
            int left, top, width, height, pitch, advance;
            std::vector<std::uint8_t> grey;
        };
        std::vector<Glyph> glyphs;
        std::unordered_map<char32_t, std::size_t> index;
        const int lineStep = static_cast<int>((face->size->metrics.height + 63) >> 6) + 2;
        int penX = 8, penY = 24;
        for (char16_t unit : text) {
            if (unit == u'\n') {
                penX = 8;
                penY += lineStep;
                continue;
            }
            const char32_t ch = unit;
            auto known = index.find(ch);
            if (known == index.end()) {
                if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0 ||
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                    continue;
                const FT_GlyphSlot slot = face->glyph;
                const FT_Bitmap& b = slot->bitmap;
                Glyph g{slot->bitmap_left,
                        slot->bitmap_top,
                        static_cast<int>(b.width),
                        static_cast<int>(b.rows),
                        b.pitch,
                        static_cast<int>((slot->advance.x + 32) >> 6),
                        {}};
                g.grey.assign(b.buffer, b.buffer + static_cast<std::size_t>(b.pitch) * b.rows);
                glyphs.push_back(std::move(g));
                known = index.emplace(ch, glyphs.size() - 1).first;
            }
            const Glyph& g = glyphs[known->second];
            blend(image, penX + g.left, penY - g.top, g);
            penX += g.advance;
        }
        if (keptFace)
            FT_Done_Size(size);
        else
            FT_Done_Face(face);
        return true;
    }

private:
    // Clipped to the image once per glyph; a row pointer per row.
    template <typename G>
    static void blend(ImageBRGB& image, int x0, int y0, const G& g) {
        const int xBegin = std::max(0, -x0), xEnd = std::min(g.width, image.getWidth() - x0);
        const int yBegin = std::max(0, -y0), yEnd = std::min(g.height, image.getHeight() - y0);
        for (int y = yBegin; y < yEnd; ++y) {
            const std::uint8_t* grey = g.grey.data() + static_cast<std::ptrdiff_t>(y) * g.pitch;
            std::uint8_t* row = image.getPixelAddress(x0, y0 + y);
            for (int x = xBegin; x < xEnd; ++x) {
                const unsigned a = grey[x];
                if (a == 0) continue;
                std::uint8_t* d = row + 3 * x;
                for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(d[c] + (255u - d[c]) * a / 255u);
            }
        }
    }

    FT_Library library_ = nullptr;
    FT_Face kept_ = nullptr;
    std::string path_;
};

void BM_TextPageColdAgainstFreeType(benchmark::State& state) {
    const std::u16string text = page();
    auto ours = ImageBRGB::create(640, 480, 4, false);
    auto theirs = ImageBRGB::create(640, 480, 4, false);
    std::string path;
    {
        FontFreeType probe;
        FontDesc desc;
        desc.face = u"MS Gothic";
        desc.size = 24;
        desc.weight = 400;
        desc.flags = kFontFlagFixedPitch;
        if (probe.open(desc.face, desc)) path = probe.facePath();
    }
    FreeTypePage freeType(path);
    std::vector<double> oursTimes, freeTypeTimes, freeTypeOpening, keptTimes;
    double openedAt = 0;
    for (auto _ : state) {
        const double t0 = velmarin::bench::threadMicros();
        {
            GlyphCache cache;
            TextRasterizer raster(std::make_unique<FontFreeType>(), cache);
            setUp(raster);
            raster.drawText(*ours, 8, 24, text, 0, 0);
        }
        const double t1 = velmarin::bench::threadMicros();
        if (!freeType.draw(*theirs, text, false, openedAt)) {
            state.SkipWithError("the face does not open");
            return;
        }
        const double t2 = velmarin::bench::threadMicros();
        freeTypeOpening.push_back(openedAt - t1);
        freeType.draw(*theirs, text, true, openedAt);
        const double t3 = velmarin::bench::threadMicros();
        oursTimes.push_back(t1 - t0);
        freeTypeTimes.push_back(t2 - t1);
        keptTimes.push_back(t3 - t2);
    }
    const double o = velmarin::bench::median(oursTimes);
    const double f = velmarin::bench::median(freeTypeTimes);
    const double k = velmarin::bench::median(keptTimes);
    state.counters["ours_us"] = o;
    state.counters["freetype_us"] = f;
    state.counters["freetype_opening_us"] = velmarin::bench::median(freeTypeOpening);
    state.counters["freetype_kept_face_us"] = k;
    state.counters["ours_over_freetype"] = o / f;
    state.counters["ours_over_kept_face"] = o / k;
}
BENCHMARK(BM_TextPageColdAgainstFreeType)->Iterations(velmarin::bench::iterations(300))->Unit(benchmark::kMicrosecond);

}  // namespace

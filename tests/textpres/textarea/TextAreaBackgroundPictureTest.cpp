// Nine-patch frames drawn pixel for pixel as their cells say: a reference
// built here from the cell rectangles (every tile, each band under its own
// clip), and golden pictures of two frames.

#include <string>

#include "image/ClipRectScope.h"
#include "tests/support/GoldenImage.h"
#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using Background = tov::textarealayer::TextAreaLayerBackground;

struct Span {
    std::int64_t c0, c1;
    std::vector<std::pair<std::int64_t, std::int64_t>> tiles;
};

// One axis of the frame as the cells are defined, every tile listed.
Span axisCells(std::int64_t start, std::int64_t end, std::int64_t lead, std::int64_t tile, std::int64_t trail,
               int mode) {
    // The leading corner ends at start + lead but never past end, and the trailing corner starts
    // at end - trail but never before start; for start 0, end 20, lead 16, trail 16 this gives c0
    // = 16 and c1 = 4.
    Span s{std::min(end, start + lead), std::max(start, end - trail), {}};
    // When the corners overlap, both edges meet at their midpoint: 16 and 4 above become 10 and
    // 10, so the band is empty.
    if (s.c0 > s.c1) s.c0 = s.c1 = (s.c0 + s.c1) / 2;
    const std::int64_t span = s.c1 - s.c0;
    // An empty band has no tiles, whatever the mode.
    if (span <= 0) return s;
    // Mode 2 stretches a single image over the whole band.
    if (mode == 2) {
        s.tiles.push_back({s.c0, s.c1});
    } else if (mode == 1 && tile > 0) {
        // Mode 1 rounds span / tile to the nearest count, with at least one tile, and cuts the
        // band at k * span / n. The tiles therefore abut and end exactly at c1: span 68 and tile 8
        // give (68 + 4) / 8 = 9 tiles of 7 or 8 pixels.
        const std::int64_t n = span <= tile ? 1 : (span + tile / 2) / tile;
        for (std::int64_t k = 0; k < n; ++k) s.tiles.push_back({s.c0 + k * span / n, s.c0 + (k + 1) * span / n});
    } else if (mode == 0 && tile > 0) {
        // Mode 0 rounds the count up and centres the natural-size tiles, so the overhang is split
        // between both ends. For span 68 and tile 8, n = 9 covers 72 pixels and first = 16 + (68 -
        // 72) / 2 = 14. Any other mode, or a tile of 0, leaves the band without tiles.
        const std::int64_t n = (span + tile - 1) / tile;
        const std::int64_t first = s.c0 + (span - n * tile) / 2;
        for (std::int64_t k = 0; k < n; ++k) s.tiles.push_back({first + k * tile, first + (k + 1) * tile});
    }
    return s;
}

// Draws each frame twice: once through the background itself and once through a reference
// assembled here from the cell rectangles, so the two canvases can be compared.
class NinePatchPictureTest : public TextAreaTest {
protected:
    // The frame of the given size drawn at (10, 10) of a canvas with a margin.
    static constexpr std::int32_t kL = 10, kT = 6, kR = 12, kB = 8, kMargin = 10;

    std::unique_ptr<lumo::image::ImageBARGB> drawn(std::int32_t w, std::int32_t h, int modeH, int modeV) {
        Background backgrounds;
        // Slot 0, not exposed, with its properties based at 80; kNinePatch supplies the nine
        // images, followed by the padding L, T, R, B and the two repeat modes.
        backgrounds.setTile(0, false, 80, kNinePatch, kL, kT, kR, kB, modeH, modeV);
        // The images are loaded through reader_ only by applyChanged, so it must run before draw.
        backgrounds.applyChanged(reader_);
        // The grey fill sets apart every pixel that no cell paints.
        auto canvas = canvas32(w + 2 * kMargin, h + 2 * kMargin, 0xFF202020);
        backgrounds.draw(*canvas, content(w, h));
        return canvas;
    }

    static lumo::Rect content(std::int32_t w, std::int32_t h) {
        // The content is the frame at (kMargin, kMargin) of size w x h, shrunk by the padding on
        // each side; for 200 x 100 this is {20, 16, 178, 86}.
        return lumo::Rect{kMargin + kL, kMargin + kT, w - kL - kR, h - kT - kB};
    }

    std::unique_ptr<lumo::image::ImageBARGB> reference(std::int32_t w, std::int32_t h, int modeH, int modeV) {
        auto canvas = canvas32(w + 2 * kMargin, h + 2 * kMargin, 0xFF202020);
        const auto pic = [&](std::int32_t i) { return picture(i); };
        const std::int64_t x0 = kMargin, y0 = kMargin, x1 = kMargin + w, y1 = kMargin + h;
        // Horizontally, the corner widths come from the LT and RT pictures and the band tile from
        // CT's width; vertically, from the heights of LT, LB and LM.
        const Span x = axisCells(x0, x1, pic(kLT)->getWidth(), pic(kCT)->getWidth(), pic(kRT)->getWidth(), modeH);
        const Span y = axisCells(y0, y1, pic(kLT)->getHeight(), pic(kLM)->getHeight(), pic(kLB)->getHeight(), modeV);
        const auto cell = [&](std::int32_t image, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
            // The rectangle is given as its corners (a, b) and (c, d), drawn at full opacity.
            Background::drawStretched(*canvas, pic(image).get(), a, b, c, d, 255);
        };
        const auto clip = [&](std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
            // The clip is converted from corners to x, y, width, height and returned owned, so it
            // holds until the end of the enclosing block.
            return std::make_unique<lumo::image::ClipRectScope>(
                *canvas, lumo::Rect{static_cast<std::int32_t>(a), static_cast<std::int32_t>(b),
                                    static_cast<std::int32_t>(c - a), static_cast<std::int32_t>(d - b)});
        };
        // Corners are drawn without a clip, each one spanning from the frame edge to the corner
        // edge.
        cell(kLT, x0, y0, x.c0, y.c0);
        cell(kRT, x.c1, y0, x1, y.c0);
        cell(kLB, x0, y.c1, x.c0, y1);
        cell(kRB, x.c1, y.c1, x1, y1);
        {
            // Natural tiles can overhang the band, so each band is drawn under its own clip to
            // keep the overhang off the corners.
            auto scope = clip(x.c0, y0, x.c1, y.c0);
            for (const auto& [a, b] : x.tiles) cell(kCT, a, y0, b, y.c0);
        }
        {
            auto scope = clip(x.c0, y.c1, x.c1, y1);
            for (const auto& [a, b] : x.tiles) cell(kCB, a, y.c1, b, y1);
        }
        {
            auto scope = clip(x0, y.c0, x.c0, y.c1);
            for (const auto& [a, b] : y.tiles) cell(kLM, x0, a, x.c0, b);
        }
        {
            auto scope = clip(x.c1, y.c0, x1, y.c1);
            for (const auto& [a, b] : y.tiles) cell(kRM, x.c1, a, x1, b);
        }
        {
            // The centre uses every pairing of a vertical tile with a horizontal tile, clipped to
            // the area between the four bands.
            auto scope = clip(x.c0, y.c0, x.c1, y.c1);
            for (const auto& [ya, yb] : y.tiles)
                for (const auto& [xa, xb] : x.tiles) cell(kCM, xa, ya, xb, yb);
        }
        return canvas;
    }
};

TEST_F(NinePatchPictureTest, FramesMatchTheirCellsInEveryMode) {
    // The odd sizes put the rounding of odd spans to the test, and 37 x 23 gives a small frame.
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{200, 100}, {201, 99}, {37, 23}};
    for (const auto& [w, h] : sizes) {
        for (int modeH = 0; modeH <= 2; ++modeH) {
            for (int modeV = 0; modeV <= 2; ++modeV) {
                const auto got = pixelsOf(*drawn(w, h, modeH, modeV));
                const auto want = pixelsOf(*reference(w, h, modeH, modeV));
                ASSERT_EQ(got.size(), want.size());
                // Only the index of the first differing pixel is reported, so the failure message
                // stays short.
                std::size_t firstDiff = 0;
                while (firstDiff < got.size() && got[firstDiff] == want[firstDiff]) ++firstDiff;
                EXPECT_EQ(firstDiff, got.size()) << w << "x" << h << " modes " << modeH << "," << modeV
                                                 << ": first difference at pixel " << firstDiff;
            }
        }
    }
}

TEST_F(NinePatchPictureTest, FramesAreEdgeToEdge) {
    // Every pixel of the frame is painted by some cell in modes 0 to 2 and no
    // pixel outside it is.
    for (int mode = 0; mode <= 2; ++mode) {
        const std::int32_t w = 201, h = 99;
        const auto px = pixelsOf(*drawn(w, h, mode, mode));
        // cw is the canvas row length, which is used to index px.
        const std::int32_t cw = w + 2 * kMargin;
        for (std::int32_t y = 0; y < h + 2 * kMargin; ++y)
            for (std::int32_t x = 0; x < cw; ++x) {
                const bool inside = x >= kMargin && x < kMargin + w && y >= kMargin && y < kMargin + h;
                // Unpainted pixels keep the grey fill exactly, so any other value counts as
                // painted.
                EXPECT_EQ(px[y * cw + x] != 0xFF202020u, inside) << mode << ": " << x << "," << y;
            }
    }
}

// Turns each 32-bit pixel, stored with alpha in the top byte, into R, G, B, A bytes for the
// four-channel golden picture.
std::vector<std::uint8_t> rgba(const lumo::image::ImageBARGB& image) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : pixelsOf(image)) {
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 24));
    }
    return out;
}

TEST_F(NinePatchPictureTest, GoldenFrames) {
    // The directory of the golden pictures comes from a build-time macro.
    const std::string data = VELMARIN_TEXTPRES_TEST_DATA;
    const auto natural = drawn(200, 100, 0, 0);
    expectGoldenColor(data + "/frame_natural_200x100.png", natural->getWidth(), natural->getHeight(), 4,
                      rgba(*natural));
    // Mode 1 horizontally and mode 2 vertically, at odd sizes.
    const auto fitted = drawn(201, 99, 1, 2);
    expectGoldenColor(data + "/frame_fit_stretch_201x99.png", fitted->getWidth(), fitted->getHeight(), 4,
                      rgba(*fitted));
}

}  // namespace
}  // namespace velmarin::test

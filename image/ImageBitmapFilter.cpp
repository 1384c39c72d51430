// The resampling and recolouring entry points of ImageBitmap: scaled draws,
// box blur and the colour adjustments.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "image/ClipFunctions.h"
#include "image/ImageBitmap.h"
#include "image/draw/DrawDispatch.h"

namespace lumo::image {

void ImageBitmap::drawImageScaled(const Image* source, double dx, double dy, double dw, double dh, double sx, double sy,
                                  double sw, double sh, std::int32_t opacity) {
    // Works on fractional rectangles; clipScaled writes the integer target bounds into p.left,
    // p.top, p.right and p.bottom and fails when nothing is left, while the unclipped rectangles
    // are passed on with them.
    if (opacity <= 0 || source == nullptr) return;
    ScaledParams p;
    if (!clipScaled(*this, *source, dx, dy, dw, dh, sx, sy, sw, sh, p.left, p.top, p.right, p.bottom)) return;
    p.target = this;
    p.source = source;
    p.dx = dx;
    p.dy = dy;
    p.dw = dw;
    p.dh = dh;
    p.sx = sx;
    p.sy = sy;
    p.sw = sw;
    p.sh = sh;
    p.opacity = opacity;
    dispatchScaled(DrawOp::Scaled, p);
}

void ImageBitmap::boxBlur(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
                          std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh, std::int32_t ox,
                          std::int32_t oy, std::int32_t rx, std::int32_t ry, std::int32_t divisor) {
    if (source == nullptr) return;
    if (!clipBoxBlur(*this, *source, dx, dy, w, h, sx, sy, sw, sh, ox, oy, rx, ry, divisor)) return;
    // Clipping can leave a target rectangle while emptying the source one; then the target
    // rectangle is zeroed instead of blurred.
    if (sw <= 0 || sh <= 0) return setRectRaw(dx, dy, w, h, 0);
    BoxBlurParams p;
    p.target = this;
    p.source = source;
    p.dx = dx;
    p.dy = dy;
    p.dw = w;
    p.dh = h;
    p.sx = sx;
    p.sy = sy;
    p.sw = sw;
    p.sh = sh;
    p.ax = ox;
    p.ay = oy;
    p.rx = rx;
    p.ry = ry;
    p.divisor = divisor;
    dispatchBoxBlur(DrawOp::BoxBlur, p);
}

namespace {

// A negative hue h becomes 1536 - (-h mod 1536); then 1536 and above wrap.
std::int32_t normaliseHue(std::int32_t hue) {
    // 64 bits keep the negation of the smallest int32 from overflowing. Examples: -100 gives 1436,
    // -1536 gives 1536 and then 0, 3000 gives 1464; the result is always in [0, 1536).
    std::int64_t h = hue;
    if (h < 0) h = 1536 - (-h % 1536);
    return static_cast<std::int32_t>(h % 1536);
}

void recolour(ImageBitmap* target, DrawOp op, const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
              std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t hue, std::int32_t saturation,
              std::int32_t lightness) {
    // Shared by adjustHsl and colorize: clipBlit cuts the target and source rectangles together
    // before the parameters are packed for the given operation.
    if (source == nullptr || !clipBlit(*target, *source, dx, dy, sx, sy, w, h)) return;
    dispatchHsl(op, HslParams{target, source, dx, dy, sx, sy, w, h, hue, saturation, lightness});
}

}  // namespace

void ImageBitmap::adjustHsl(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                            std::int32_t w, std::int32_t h, std::int32_t hue, std::int32_t saturation,
                            std::int32_t lightness) {
    hue = normaliseHue(hue);
    // adjustHsl accepts saturations up to 2560, ten times the 256 that colorize allows.
    saturation = std::clamp(saturation, 0, 2560);
    lightness = std::clamp(lightness, -256, 256);
    // Hue 0, saturation 256 and lightness 0 leave colours unchanged, so the normalised values take
    // a plain copy instead; e.g. hue 1536 with saturation 256 and lightness 0 also copies.
    if (hue == 0 && saturation == 256 && lightness == 0) return copyImageAlpha(source, dx, dy, sx, sy, w, h);
    recolour(this, DrawOp::AdjustHsl, source, dx, dy, sx, sy, w, h, hue, saturation, lightness);
}

void ImageBitmap::colorize(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                           std::int32_t w, std::int32_t h, std::int32_t hue, std::int32_t saturation,
                           std::int32_t lightness) {
    // Same ranges as adjustHsl except saturation, which stops at 256, and there is no copy
    // shortcut.
    recolour(this, DrawOp::Colorize, source, dx, dy, sx, sy, w, h, normaliseHue(hue), std::clamp(saturation, 0, 256),
             std::clamp(lightness, -256, 256));
}

void ImageBitmap::applyToneTable(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                 std::int32_t sy, std::int32_t w, std::int32_t h, ColorARGB color) {
    if (source == nullptr || !clipBlit(*this, *source, dx, dy, sx, sy, w, h)) return;
    // The mask drops the colour's alpha byte, so only the 24 colour bits reach the tint.
    dispatchMonochrome(DrawOp::TintMonochrome, MonochromeParams{this, source, dx, dy, sx, sy, w, h, color & 0xFFFFFFu});
}

}  // namespace lumo::image

namespace lumo::image {

void ImageBitmap::drawHorizontalWave(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                     std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t amplitude,
                                     std::int32_t period, std::int32_t phase, std::int32_t bandX,
                                     std::int32_t bandWidth, std::int32_t firstRow) {
    // Both waves share waveImpl; the band and first-row arguments become the along-axis band and
    // the line index.
    waveImpl(true, source, dx, dy, sx, sy, w, h, amplitude, period, phase, bandX, bandWidth, firstRow);
}

void ImageBitmap::drawVerticalWave(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                   std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t amplitude,
                                   std::int32_t period, std::int32_t phase, std::int32_t bandY,
                                   std::int32_t bandHeight, std::int32_t firstColumn) {
    waveImpl(false, source, dx, dy, sx, sy, w, h, amplitude, period, phase, bandY, bandHeight, firstColumn);
}

// Written for the horizontal wave: "along" is the axis of the band and of the
// displacement (columns), "line" the axis of the displaced lines (rows); the
// vertical wave exchanges them. Only the 32-bit target from 24- and 32-bit
// sources is served, so nothing else is cleared either.
void ImageBitmap::waveImpl(bool horizontal, const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                           std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t amplitude, std::int32_t period,
                           std::int32_t phase, std::int32_t band, std::int32_t bandLength, std::int32_t firstIndex) {
    if (source == nullptr || getType() != kImageTypeBARGB) return;
    if (source->getType() != kImageTypeBRGB && source->getType() != kImageTypeBARGB) return;
    const Rect area = getWritableRect();
    struct Axis {
        std::int64_t d, s, n, extent, clipLo, clipHi;
    };
    // Each axis holds the target start with the bitmap offset, the source start with the source
    // offset, the length, the source extent and the writable bounds.
    Axis along{std::int64_t{dx} + offsetX_,
               std::int64_t{sx} + source->getOffsetX(),
               w,
               source->getWidth(),
               area.x,
               area.right()};
    Axis line{std::int64_t{dy} + offsetY_,
              std::int64_t{sy} + source->getOffsetY(),
              h,
              source->getHeight(),
              area.y,
              area.bottom()};
    // The band is given in target coordinates on the along axis, so it takes that axis's offset.
    std::int64_t bandLo = std::int64_t{band} + (horizontal ? offsetX_ : offsetY_);
    if (!horizontal) std::swap(along, line);
    // The band and the visible lines.
    std::int64_t bandHi = std::min(bandLo + bandLength, along.clipHi);
    bandLo = std::max(bandLo, along.clipLo);
    const std::int64_t visibleLo = std::max(line.d, line.clipLo);
    const std::int64_t visibleHi = std::min(line.d + line.n, line.clipHi);
    if (bandLo >= bandHi || visibleLo >= visibleHi) return;
    // Zeroes the band across the given lines; for the vertical wave the band is a row range, so
    // the rectangle is transposed.
    const auto clear = [&](std::int64_t lineLo, std::int64_t lineHi) {
        if (lineLo >= lineHi) return;
        const auto a = static_cast<std::int32_t>(bandLo), n = static_cast<std::int32_t>(bandHi - bandLo);
        const auto l = static_cast<std::int32_t>(lineLo), m = static_cast<std::int32_t>(lineHi - lineLo);
        if (horizontal)
            setRectRaw(a, l, n, m, 0);
        else
            setRectRaw(l, a, m, n, 0);
    };
    // Source columns to the source (moving the target along), source lines to
    // the source and then to the visible lines, counting the lines skipped.
    if (along.s < 0) along.d -= along.s, along.n += along.s, along.s = 0;
    along.n = std::min(along.n, along.extent - along.s);
    // The line start before any cut, from which the number of skipped lines is counted.
    const std::int64_t firstLine = line.d;
    if (line.s < 0) line.d -= line.s, line.n += line.s, line.s = 0;
    line.n = std::min(line.n, line.extent - line.s);
    // Lines above the visible range are skipped in source and target together.
    if (line.d < visibleLo) line.s += visibleLo - line.d, line.n -= visibleLo - line.d, line.d = visibleLo;
    line.n = std::min(line.n, visibleHi - line.d);
    const std::int64_t reach = std::abs(std::int64_t{amplitude});
    // Shifting by the amplitude moves columns at most reach either way; if no source line remains
    // or even the shifted columns cannot meet the band, the whole visible band is zeroed.
    if (along.n <= 0 || line.n <= 0 || along.d + along.n + reach <= bandLo || along.d - reach >= bandHi) {
        return clear(visibleLo, visibleHi);
    }
    // Visible lines above and below those backed by the source get no pixels, so they are zeroed.
    clear(visibleLo, line.d);
    clear(line.d + line.n, visibleHi);
    // Positions that lie this far outside the target cannot be drawn anyway.
    constexpr std::int64_t kLimit = std::int64_t{1} << 30;
    if (along.d < -kLimit || along.d > kLimit || line.d - firstLine > kLimit) return;
    WaveParams p{};
    p.target = this;
    p.source = source;
    const auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
    // Fields are stored in x and y order again, undoing the swap for the vertical wave.
    p.dx = i32(horizontal ? along.d : line.d);
    p.dy = i32(horizontal ? line.d : along.d);
    p.sx = i32(horizontal ? along.s : line.s);
    p.sy = i32(horizontal ? line.s : along.s);
    p.width = i32(horizontal ? along.n : line.n);
    p.height = i32(horizontal ? line.n : along.n);
    p.amplitude = amplitude;
    p.period = period;
    p.phase = phase;
    p.bandStart = i32(bandLo);
    p.bandLength = i32(bandHi - bandLo);
    // The index of the first drawn line; e.g. a line start of 10 cut to a visible start of 20 with
    // firstIndex 2 gives 12, so the first drawn line is counted as if the skipped lines had been
    // drawn.
    p.offset = line.d - firstLine + firstIndex;
    dispatchWave(horizontal ? DrawOp::HorizontalWave : DrawOp::VerticalWave, p);
}

}  // namespace lumo::image

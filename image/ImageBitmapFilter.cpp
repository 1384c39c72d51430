// The resampling and recolouring entry points of ImageBitmap: scaled draws,
// box blur and the colour adjustments.

#include <algorithm>

#include "image/ClipFunctions.h"
#include "image/ImageBitmap.h"
#include "image/draw/DrawDispatch.h"

namespace lumo::image {

void ImageBitmap::drawImageScaled(const Image* source, double dx, double dy, double dw, double dh, double sx,
                                  double sy, double sw, double sh, std::int32_t opacity) {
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
    std::int64_t h = hue;
    if (h < 0) h = 1536 - (-h % 1536);
    return static_cast<std::int32_t>(h % 1536);
}

void recolour(ImageBitmap* target, DrawOp op, const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
              std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t hue, std::int32_t saturation,
              std::int32_t lightness) {
    if (source == nullptr || !clipBlit(*target, *source, dx, dy, sx, sy, w, h)) return;
    dispatchHsl(op, HslParams{target, source, dx, dy, sx, sy, w, h, hue, saturation, lightness});
}

}  // namespace

void ImageBitmap::adjustHsl(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                            std::int32_t w, std::int32_t h, std::int32_t hue, std::int32_t saturation,
                            std::int32_t lightness) {
    hue = normaliseHue(hue);
    saturation = std::clamp(saturation, 0, 2560);
    lightness = std::clamp(lightness, -256, 256);
    if (hue == 0 && saturation == 256 && lightness == 0) return copyImageAlpha(source, dx, dy, sx, sy, w, h);
    recolour(this, DrawOp::AdjustHsl, source, dx, dy, sx, sy, w, h, hue, saturation, lightness);
}

void ImageBitmap::colorize(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                           std::int32_t w, std::int32_t h, std::int32_t hue, std::int32_t saturation,
                           std::int32_t lightness) {
    recolour(this, DrawOp::Colorize, source, dx, dy, sx, sy, w, h, normaliseHue(hue), std::clamp(saturation, 0, 256),
             std::clamp(lightness, -256, 256));
}

void ImageBitmap::tintMonochrome(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                 std::int32_t sy, std::int32_t w, std::int32_t h, ColorARGB color) {
    if (source == nullptr || !clipBlit(*this, *source, dx, dy, sx, sy, w, h)) return;
    dispatchMonochrome(DrawOp::TintMonochrome,
                       MonochromeParams{this, source, dx, dy, sx, sy, w, h, color & 0xFFFFFFu});
}

}  // namespace lumo::image

// The kinds drawn by the target's paint: the cross-fade, the two-picture
// slides and the rule dissolve compose straight into the canvas, so a step
// costs nothing until the frame is painted, and only the dirty area is drawn.

#include <algorithm>

#include "layers/effect/EffectSteps.h"
#include "layers/effect/ImageEffector.h"
#include "screen/screen2d/Canvas.h"

namespace tov {

void ImageEffector::paintEffect(lumo::screen2d::Canvas& canvas) {
    if (!paintTime_) return;
    lumo::image::ImageBitmap& c = *canvas.getImage();
    const lumo::image::ImageBRGB* b = before_.get();
    const lumo::image::ImageBRGB* a = after_.get();
    const std::int32_t W = width_, H = height_, n = current_, N = stepCount_;
    switch (kind_) {
        case 4:
        case 104:
            c.drawImagesCrossFade(b, a, 0, 0, 0, 0, 0, 0, W, H, effect::part(255, n, N));
            break;
        case 29: {
            const std::int32_t x = effect::part(W, n, N);
            c.drawImage(b, x, 0, 0, 0, W, H);
            c.drawImage(a, x - W, 0, 0, 0, W, H);
            break;
        }
        case 30: {
            const std::int32_t x = effect::part(W, n, N);
            c.drawImage(b, -x, 0, 0, 0, W, H);
            c.drawImage(a, W - x, 0, 0, 0, W, H);
            break;
        }
        case 31: {
            const std::int32_t y = effect::part(H, n, N);
            c.drawImage(b, 0, y, 0, 0, W, H);
            c.drawImage(a, 0, y - H, 0, 0, W, H);
            break;
        }
        case 32: {
            const std::int32_t y = effect::part(H, n, N);
            c.drawImage(b, 0, -y, 0, 0, W, H);
            c.drawImage(a, 0, H - y, 0, 0, W, H);
            break;
        }
        case 300: {
            if (!ruleWork_) break;
            const std::int32_t w = std::min(W, ruleWork_->getWidth()), h = std::min(H, ruleWork_->getHeight());
            if (c.getOffsetX() == 0 && c.getOffsetY() == 0) {
                c.drawImagesCrossFadeMasked(b, a, 0, 0, 0, 0, 0, 0, w, h, ruleWork_.get());
                break;
            }
            // The blend reads its mask at the pixel it writes, so a target away
            // from the canvas origin is blended in the output image, whose pixels
            // are the target's own, and the dirty part copied over.
            const lumo::Rect dirty =
                c.getClipRect().translated(-std::int64_t{c.getOffsetX()}, -std::int64_t{c.getOffsetY()});
            lumo::Rect area;
            lumo::intersectRects(area, dirty, lumo::Rect{0, 0, w, h});
            if (area.isEmpty()) break;
            output_->drawImagesCrossFadeMasked(b, a, area.x, area.y, area.x, area.y, area.x, area.y, area.width,
                                               area.height, ruleWork_.get());
            c.drawImage(output_.get(), area.x, area.y, area.x, area.y, area.width, area.height);
            break;
        }
        default:
            break;
    }
}

}  // namespace tov

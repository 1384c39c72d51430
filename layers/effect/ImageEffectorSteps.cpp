// The step routines: each draws step n of its kind into the output image and
// invalidates on the target exactly what it drew, or the whole target where
// it filled the output. For the time-driven kinds n and the previous step p
// are elapsed milliseconds and the count N is the duration.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "layers/effect/EffectSteps.h"
#include "layers/effect/ImageEffector.h"
#include "screen/compo/Component.h"

namespace tov {
namespace {

using effect::part;
using lumo::Rect;
using lumo::image::ImageBRGB;

// Built fresh by drawStep for each step from the effector's current values. It holds only
// references, so it must not outlive that call.
class StepDrawer {
public:
    StepDrawer(ImageBRGB& out, const ImageBRGB& before, const ImageBRGB& after, lumo::imagecompo::Component& target,
               std::int32_t w, std::int32_t h, std::int32_t n, std::int32_t p, std::int32_t count,
               JitterRandom& random)
        : out_(out), before_(before), after_(after), target_(target), W(w), H(h), n(n), p(p), N(count),
          random_(random) {}

    void draw(std::int32_t kind);

private:
    // The after image's rectangle onto the same place.
    void copy(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        // Draws and invalidates the same rectangle. Routines that only add areas of the after
        // picture therefore repaint just those areas.
        out_.drawImage(&after_, x, y, x, y, w, h);
        target_.invalidate(Rect{x, y, w, h});
    }
    // A rectangle of a source drawn elsewhere.
    void place(const ImageBRGB& source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
               std::int32_t w, std::int32_t h) {
        out_.drawImage(&source, dx, dy, sx, sy, w, h);
    }
    // Used where the after picture is drawn at a shifted place; it invalidates the destination,
    // since that is where the screen changes.
    void placeShown(std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy, std::int32_t w,
                    std::int32_t h) {
        place(after_, dx, dy, sx, sy, w, h);
        target_.invalidate(Rect{dx, dy, w, h});
    }
    void fillBlack() { out_.setRect(0, 0, W, H, 0xFF000000u); }
    void invalidateAll() { target_.invalidate(); }

    void dither();
    void combColumns(std::int32_t first, std::int32_t stride);
    void combRows(std::int32_t first, std::int32_t stride);
    void sides(bool columns);
    void spiral();
    void softComb(bool columns, bool reverse);
    void shake(bool vertical);
    void shakeBoth();
    void interlacedSlideIn();
    void interlacedSlideOut();
    void zoomIn(std::int32_t kind);
    void zoomOut(std::int32_t kind);
    void slideIn(std::int32_t kind);
    void slideOut(std::int32_t kind);
    void splitIn(bool columns);
    void splitOut(bool columns);
    void quarters(const ImageBRGB& source, std::int32_t e, std::int32_t f);
    void jitterIn();
    void jitterOut();
    void waveIn();
    void waveOut();
    // Every row of source shifted by shift(y), blended with opacity.
    template <class Shift>
    void shiftedRows(const ImageBRGB& source, std::int32_t opacity, Shift shift);
    void boxIn();
    void boxOut();
    void wipe(std::int32_t kind);
    void wobble();

    ImageBRGB& out_;
    const ImageBRGB& before_;
    const ImageBRGB& after_;
    lumo::imagecompo::Component& target_;
    const std::int32_t W, H, n, p, N;
    JitterRandom& random_;
};

// Kinds 100 apart share one routine where the drawing does not depend on direction. The other 1xx
// kinds draw the before picture shrinking as N - n falls, usually over black.
void StepDrawer::draw(std::int32_t kind) {
    switch (kind) {
        case 1: case 101: return dither();
        case 2: case 102: return combColumns(n, 16);
        case 3: case 103: return combRows(n, 16);
        case 5: case 105: return sides(true);
        case 6: case 106: return sides(false);
        case 9: case 109: return spiral();
        case 33: case 133: return softComb(true, false);
        case 34: case 134: return softComb(true, true);
        case 35: case 135: return softComb(false, false);
        case 36: case 136: return softComb(false, true);
        case 200: return shake(true);
        case 201: return shake(false);
        case 202: return shakeBoth();
        case 8: return interlacedSlideIn();
        case 108: return interlacedSlideOut();
        case 10: case 11: case 12: case 13: return zoomIn(kind);
        case 110: case 111: case 112: case 113: return zoomOut(kind);
        case 14: case 15: case 16: case 17: return slideIn(kind);
        case 114: case 115: case 116: case 117: return slideOut(kind);
        // Kinds 129 to 132 reuse the slide-outs of 114 to 117.
        case 129: case 130: case 131: case 132: return slideOut(kind - 15);
        case 18: return splitIn(true);
        case 19: return splitIn(false);
        case 118: return splitOut(true);
        case 119: return splitOut(false);
        case 20: return quarters(after_, part(W, n, N) / 2, part(H, n, N) / 2);
        // The before quarters shrink over a black fill. quarters invalidates only for the after
        // picture, so the whole target is invalidated here.
        case 120:
            fillBlack();
            quarters(before_, part(W, N - n, N) / 2, part(H, N - n, N) / 2);
            return invalidateAll();
        case 21: return jitterIn();
        case 121: return jitterOut();
        case 22: return waveIn();
        case 122: return waveOut();
        case 23: case 123: return boxIn();
        case 24: case 124: return boxOut();
        case 25: case 26: case 27: case 28: return wipe(kind);
        case 125: case 126: case 127: case 128: return wipe(kind - 100);
        case 203: return wobble();
        default: return;
    }
}

void StepDrawer::dither() {
    // A step past the pattern table draws nothing. The step number indexes the table directly.
    if (n >= static_cast<std::int32_t>(effect::kDitherPatterns.size())) return;
    out_.copyImagePatterned(&after_, 1, 0, 1, 0, W, H, effect::kDitherPatterns[static_cast<std::size_t>(n)]);
    target_.invalidate(Rect{1, 0, W, H});
}

// For kind 2, first is the step, so step n copies columns n, n + 16, n + 32 and so on; steps 0 to
// 15 together reach every column once. x is 64-bit so x += stride cannot overflow near the int32
// maximum.
void StepDrawer::combColumns(std::int32_t first, std::int32_t stride) {
    for (std::int64_t x = first; x < W; x += stride) copy(static_cast<std::int32_t>(x), 0, 1, H);
}

void StepDrawer::combRows(std::int32_t first, std::int32_t stride) {
    for (std::int64_t y = first; y < H; y += stride) copy(0, static_cast<std::int32_t>(y), W, 1);
}

// Example with W = 7: step 0 copies the odd last column 6, then v = 6, and near and far are 0 and
// 5. Step 1 copies 2 and 3, and step 2 copies 4 and 1, so three steps cover all seven columns.
void StepDrawer::sides(bool columns) {
    std::int32_t v = columns ? W : H;
    if (v % 2 != 0) {
        if (n == 0) columns ? copy(v - 1, 0, 1, H) : copy(0, v - 1, W, 1);
        --v;
    }
    const std::int32_t near = 2 * n, far = v - 1 - 2 * n;
    if (columns) {
        copy(near, 0, 1, H);
        copy(far, 0, 1, H);
    } else {
        copy(0, near, W, 1);
        copy(0, far, W, 1);
    }
}

void StepDrawer::spiral() {
    // One grid cell per step, in the order effect::spiralCell gives for n.
    const Rect cell = effect::gridCellRect(effect::spiralCell(n), W, H);
    copy(cell.x, cell.y, cell.width, cell.height);
}

void StepDrawer::softComb(bool columns, bool reverse) {
    const std::int32_t extent = columns ? W : H;
    for (std::int64_t k = 0; k < 16; ++k) {
        // Each step copies up to 16 lines spaced 15 apart. Example: at n = 2 the lines are 32, 17
        // and 2, and the negative ones are skipped. The reverse form mirrors this from the far
        // edge extent - 1.
        const std::int64_t at = reverse ? extent - 1 - 16 * std::int64_t{n} + 15 * k : 16 * std::int64_t{n} - 15 * k;
        if (at < 0 || at >= extent) continue;
        const auto i = static_cast<std::int32_t>(at);
        columns ? copy(i, 0, 1, H) : copy(0, i, W, 1);
    }
}

void StepDrawer::shake(bool vertical) {
    // Step 0 moves the after picture back by 16 and blacks the 16 lines it uncovered at the far
    // edge. Later steps move it forward by 16 and black the band at 0. Example: H = 480 at step 0
    // draws at y = -16 and blacks rows 464 to 479.
    const std::int32_t d = n == 0 ? -16 : 16;
    const std::int32_t band = d < 0 ? (vertical ? H : W) - 16 : 0;
    if (vertical) {
        place(after_, 0, d, 0, 0, W, H);
        out_.setRect(0, band, W, 16, 0xFF000000u);
    } else {
        place(after_, d, 0, 0, 0, W, H);
        out_.setRect(band, 0, 16, H, 0xFF000000u);
    }
    invalidateAll();
}

void StepDrawer::shakeBoth() {
    static constexpr std::int32_t kOffsets[6][2] = {{-16, -16}, {16, 0}, {0, -16}, {-16, -16}, {-16, 0}, {0, -16}};
    fillBlack();
    // Steps past the table's six offsets leave the output black.
    if (n < 6) place(after_, kOffsets[n][0], kOffsets[n][1], 0, 0, W, H);
    invalidateAll();
}

void StepDrawer::interlacedSlideIn() {
    const std::int32_t a = part(W, n, N);
    // Even rows bring in the after picture's right part at the left edge, and odd rows its left
    // part at the right edge. Only the two strips of width a change, so only they are invalidated.
    for (std::int32_t y = 0; y < H; ++y) {
        if (y % 2 != 0) {
            place(after_, W - a, y, 0, y, a, 1);
        } else {
            place(after_, 0, y, W - a, y, a, 1);
        }
    }
    target_.invalidate(Rect{0, 0, a, H});
    target_.invalidate(Rect{W - a, 0, a, H});
}

void StepDrawer::interlacedSlideOut() {
    fillBlack();
    const std::int32_t c = part(W, N - n, N);
    for (std::int32_t y = 0; y < H; ++y) {
        if (y % 2 != 0) {
            place(before_, W - c, y, 0, y, c, 1);
        } else {
            place(before_, 0, y, W - c, y, c, 1);
        }
    }
    invalidateAll();
}

void StepDrawer::zoomIn(std::int32_t kind) {
    // Kind 10 shrinks the whole after picture into a growing centred box, and 12 does the same
    // from the top-left corner. Kinds 11 and 13 stretch a growing crop over the whole target. Only
    // the box kinds invalidate just their box.
    const std::int32_t w = part(W, n, N), h = part(H, n, N);
    switch (kind) {
        case 10:
            out_.drawImageStretched(&after_, (W - w) / 2, (H - h) / 2, w, h, 0, 0, W, H, 255);
            return target_.invalidate(Rect{(W - w) / 2, (H - h) / 2, w, h});
        case 11:
            out_.drawImageStretched(&after_, 0, 0, W, H, (W - w) / 2, (H - h) / 2, w, h, 255);
            return invalidateAll();
        case 12:
            out_.drawImageStretched(&after_, 0, 0, w, h, 0, 0, W, H, 255);
            return target_.invalidate(Rect{0, 0, w, h});
        default:
            out_.drawImageStretched(&after_, 0, 0, W, H, 0, 0, w, h, 255);
            return invalidateAll();
    }
}

void StepDrawer::zoomOut(std::int32_t kind) {
    fillBlack();
    // N - n makes the before picture shrink as the steps rise. The black fill clears what it no
    // longer covers.
    const std::int32_t w = part(W, N - n, N), h = part(H, N - n, N);
    switch (kind) {
        case 110:
            out_.drawImageStretched(&before_, (W - w) / 2, (H - h) / 2, w, h, 0, 0, W, H, 255);
            break;
        case 111:
            out_.drawImageStretched(&before_, 0, 0, W, H, (W - w) / 2, (H - h) / 2, w, h, 255);
            break;
        case 112:
            out_.drawImageStretched(&before_, 0, 0, W, H, 0, 0, w, h, 255);
            break;
        default:
            out_.drawImageStretched(&before_, 0, 0, w, h, 0, 0, W, H, 255);
            break;
    }
    invalidateAll();
}

void StepDrawer::slideIn(std::int32_t kind) {
    // Kinds 14 and 15 move horizontally and 16 and 17 vertically, with the shown strip b growing
    // with n.
    const std::int32_t b = kind <= 15 ? part(W, n, N) : part(H, n, N);
    switch (kind) {
        case 14: return placeShown(0, 0, W - b, 0, b, H);
        case 15: return placeShown(W - b, 0, 0, 0, b, H);
        case 16: return placeShown(0, 0, 0, H - b, W, b);
        default: return placeShown(0, H - b, 0, 0, W, b);
    }
}

void StepDrawer::slideOut(std::int32_t kind) {
    fillBlack();
    const std::int32_t c = kind <= 115 ? part(W, N - n, N) : part(H, N - n, N);
    switch (kind) {
        case 114: place(before_, W - c, 0, 0, 0, c, H); break;
        case 115: place(before_, 0, 0, W - c, 0, c, H); break;
        case 116: place(before_, 0, H - c, 0, 0, W, c); break;
        default: place(before_, 0, 0, 0, H - c, W, c); break;
    }
    invalidateAll();
}

void StepDrawer::splitIn(bool columns) {
    if (columns) {
        // e is half the share. The left half's inner strip, ending at the centre, enters at the
        // left edge, and the right half's strip, starting at the centre, enters at the right edge.
        const std::int32_t e = part(W, n, N) / 2;
        placeShown(0, 0, W / 2 - e, 0, e, H);
        placeShown(W - e, 0, W / 2, 0, e, H);
    } else {
        const std::int32_t e = part(H, n, N) / 2;
        placeShown(0, 0, 0, H / 2 - e, W, e);
        placeShown(0, H - e, 0, H / 2, W, e);
    }
}

void StepDrawer::splitOut(bool columns) {
    fillBlack();
    if (columns) {
        const std::int32_t c = part(W, N - n, N) / 2;
        place(before_, 0, 0, W / 2 - c, 0, c, H);
        place(before_, W - c, 0, W / 2, 0, c, H);
    } else {
        const std::int32_t c = part(H, N - n, N) / 2;
        place(before_, 0, 0, 0, H / 2 - c, W, c);
        place(before_, 0, H - c, 0, H / 2, W, c);
    }
    invalidateAll();
}

void StepDrawer::quarters(const ImageBRGB& source, std::int32_t e, std::int32_t f) {
    // Only the after picture invalidates here. Callers drawing the before picture fill black and
    // invalidate the whole target themselves.
    const bool shown = &source == &after_;
    const auto put = [&](std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy) {
        place(source, dx, dy, sx, sy, e, f);
        if (shown) target_.invalidate(Rect{dx, dy, e, f});
    };
    put(0, 0, W / 2 - e, H / 2 - f);
    put(0, H - f, W / 2 - e, H / 2);
    put(W - e, 0, W / 2, H / 2 - f);
    put(W - e, H - f, W / 2, H / 2);
}

template <class Shift>
void StepDrawer::shiftedRows(const ImageBRGB& source, std::int32_t opacity, Shift shift) {
    // shift is called once per row, top to bottom, so stateful shift functions advance per row. A
    // positive shift moves the row right, dropping its right end; a negative one moves it left.
    for (std::int32_t y = 0; y < H; ++y) {
        const std::int32_t s = shift();
        if (s >= 0) {
            out_.drawImageOpacity(&source, s, y, 0, y, W - s, 1, opacity);
        } else {
            out_.drawImageOpacity(&source, 0, y, -s, y, W + s, 1, opacity);
        }
    }
}

// The after picture's weight rises as 1 - (1 - t)^2.
std::int32_t easedOpacity(std::int32_t n, std::int32_t count) {
    // Example: if part gives 128, u = 127 and u * u / 255 = 63, so the opacity is 192, above the
    // linear 128.
    const std::int32_t u = 255 - part(255, n, count);
    return 255 - u * u / 255;
}

void StepDrawer::jitterIn() {
    const std::int64_t rest = std::int64_t{N} - n;
    // The shift range shrinks with the remaining steps; at 0 nothing is drawn, and the output
    // keeps its last picture. With a non-negative next() and amount 10, shifts run from -5 to 4.
    const std::int64_t amount = N == 0 ? 0 : rest * part(W, rest, N) / N;
    if (amount <= 0) return;
    // The before picture is laid down whole first and the jittered after rows are blended over it,
    // so both show through.
    place(before_, 0, 0, 0, 0, W, H);
    shiftedRows(after_, easedOpacity(n, N),
                [&] { return static_cast<std::int32_t>(random_.next() % amount - amount / 2); });
    invalidateAll();
}

void StepDrawer::jitterOut() {
    const std::int64_t amount = part(n, W, N);
    if (amount <= 0) return;
    fillBlack();
    shiftedRows(before_, 255 - part(255, n, N),
                [&] { return static_cast<std::int32_t>(random_.next() % amount - amount / 2); });
    invalidateAll();
}

// Rows follow one sine period every 240 rows; the phase turns twice a second.
double wavePhaseAt(std::int32_t n) { return n * 12.566370614 / 2000; }
constexpr double kWavePhasePerRow = 0.02617993877916667;

void StepDrawer::waveIn() {
    // The amplitude falls to 0 as n reaches N. The phase starts from n, so the wave travels over
    // time while it also advances row by row.
    const std::int32_t amplitude = part(W, std::int64_t{N} - n, N) / 2;
    place(before_, 0, 0, 0, 0, W, H);
    double phase = wavePhaseAt(n);
    shiftedRows(after_, easedOpacity(n, N), [&] {
        const auto s = static_cast<std::int32_t>(std::sin(phase) * amplitude);
        phase += kWavePhasePerRow;
        return s;
    });
    invalidateAll();
}

void StepDrawer::waveOut() {
    fillBlack();
    const std::int32_t amplitude = part(W, n, N) / 2;
    double phase = wavePhaseAt(n);
    shiftedRows(before_, 255 - part(255, n, N), [&] {
        const auto s = static_cast<std::int32_t>(std::sin(phase) * amplitude);
        phase += kWavePhasePerRow;
        return s;
    });
    invalidateAll();
}

void StepDrawer::boxIn() {
    // Top and bottom bands b high and side bands c wide between them close in on the centre.
    // Earlier bands are redrawn, but only inside their own rectangles.
    const std::int32_t b = part(H, n, N) / 2, c = part(W, n, N) / 2;
    copy(0, 0, W, b);
    copy(0, H - b, W, b);
    copy(0, b, c, H - 2 * b);
    copy(W - c, b, c, H - 2 * b);
}

void StepDrawer::boxOut() {
    const std::int32_t e = part(W, n, N), b = part(H, n, N);
    copy((W - e) / 2, (H - b) / 2, e, b);
}

void StepDrawer::wipe(std::int32_t kind) {
    switch (kind) {
        case 25: {
            // Only the strip between the edge at the previous step and the edge at the new one is
            // copied, since the earlier strips are already in the output.
            const std::int32_t from = part(p, W, N), to = part(n, W, N);
            return copy(from, 0, to - from, H);
        }
        case 26: {
            const std::int32_t from = W - part(n, W, N), to = W - part(p, W, N);
            return copy(from, 0, to - from, H);
        }
        case 27: {
            const std::int32_t from = part(p, H, N), to = part(n, H, N);
            return copy(0, from, W, to - from);
        }
        default: {
            const std::int32_t from = H - part(n, H, N), to = H - part(p, H, N);
            return copy(0, from, W, to - from);
        }
    }
}

void StepDrawer::wobble() {
    // r follows half a sine period over the steps. Example with N = 10: n = 1 gives r = 3 and n =
    // 5 gives 12. Rows alternate between shifting right and shifting left by r.
    const auto r = static_cast<std::int32_t>(std::sin(std::numbers::pi * n / N) * 12);
    for (std::int32_t y = 0; y < H; ++y) place(after_, y % 2 == 0 ? r : -r, y, 0, y, W - r, 1);
    invalidateAll();
}

}  // namespace

// The paint-time kinds only update their state and invalidate the whole target here; paintEffect
// composes them when the target paints.
void ImageEffector::drawStep() {
    if (effect::isPaintTimeKind(kind_)) {
        if (kind_ == 300) {
            if (!rule_ || !ruleWork_) return;
            const std::int64_t softness = ruleSoftness_;
            // v runs from 0 to softness + 255 over the steps, and the work mask is rebuilt from
            // the rule with a ramp from v - softness to v. Example: with softness 64, the last
            // ramp runs from 255 to 319.
            const std::int32_t v = part(softness + 255, current_, stepCount_);
            ruleWork_->drawThresholdRamp(rule_.get(), 0, 0, 0, 0, width_, height_, 0, 255,
                                         static_cast<std::int32_t>(v - softness), v);
        }
        paintTime_ = true;
        target_->invalidate();
        return;
    }
    // Every other kind draws into the output through a temporary StepDrawer, using current_ as n
    // and previous_ as p.
    StepDrawer(*output_, *before_, *after_, *target_, width_, height_, current_, previous_, stepCount_, random_)
        .draw(kind_);
}

}  // namespace tov

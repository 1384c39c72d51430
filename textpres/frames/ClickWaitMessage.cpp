/*
 * Animates the click-wait hint for a ClickWaitWindow. start measures the text's ink, places it in
 * the window's coordinates and schedules tick at a fixed rate; tick steps the alpha through fade
 * in, hold and fade out and invalidates the old and new ink rectangles. The window's paintSelf
 * calls paint, which draws at that alpha. stop cancels the timer and returns to inactive, after
 * which paint draws nothing.
 */
#include "textpres/frames/ClickWaitMessage.h"

#include <utility>

#include "textpres/frames/ClickWaitWindow.h"

namespace tov {

ClickWaitMessage::ClickWaitMessage() { setUpRasterizer(); }

ClickWaitMessage::ClickWaitMessage(std::unique_ptr<lumo::image::FontBackend> backend, lumo::image::GlyphCache& cache)
    : renderer_(std::move(backend), cache) {
    setUpRasterizer();
}

void ClickWaitMessage::setUpRasterizer() {
    renderer_.setFont(u"sans-serif", 20, 0, 400, false, false, false);
    renderer_.setColor(kColor);
    // The second pass keeps colour 0, so it draws nothing.
    renderer_.setSecondEffect(2, 2, 2);
}

void ClickWaitMessage::start(ClickWaitWindow* window) {
    if (state_ != kInactive || !window) return;
    renderer_.setColor(kColor);
    textRect_ = renderer_.measureInk(kText, 0, 0);
    state_ = kFadingIn;
    window_ = window;
    // In the window's own coordinates, where it paints: its bounds need not
    // start at its position in the parent.
    const lumo::Rect& bounds = window->getBounds();
    // Example: bounds {0, 0, 640, 480}, ink x 1 and width 200 give x 431; the ink then covers 432
    // to 631 and ends 8 pixels before 640.
    x_ = bounds.x + bounds.width - textRect_.width - textRect_.x - kMargin;
    y_ = bounds.y + bounds.height - textRect_.height - textRect_.y - kMargin;
    alpha_ = 0;
    scheduleAtFixedRate(this, kFirstDelayMs, kPeriodMs);
}

void ClickWaitMessage::stop() {
    if (state_ == kInactive) return;
    cancel(this);
    state_ = kInactive;
}

void ClickWaitMessage::tick() {
    if (!window_) return;
    if (state_ == kFadingIn) {
        alpha_ += kFadeInStep;
        // The fade in goes 0, 7, ... 147, then 154 is clamped to 150, which takes 22 ticks.
        if (alpha_ >= kMaxAlpha) {
            alpha_ = kMaxAlpha;
            state_ = kFadingOut;
            // Rescheduling with kHoldMs as the first delay makes the next tick wait 1.5 s, which
            // gives the hold before the fade out.
            scheduleAtFixedRate(this, kHoldMs, kPeriodMs);
        }
    } else if (state_ == kFadingOut) {
        alpha_ -= kFadeOutStep;
        if (alpha_ < 0) {
            alpha_ = 0;
            state_ = kFadedOut;
        }
    }
    if (runTime() - runDue() >= kLateNs) return;
    // The area painted last is invalidated before the rectangle is recomputed, so the old ink is
    // cleared as well as the new drawn.
    window_->invalidate(paintedRect_);
    paintedRect_ = lumo::Rect{x_ + textRect_.x, y_ + textRect_.y, textRect_.width, textRect_.height};
    window_->invalidate(paintedRect_);
}

void ClickWaitMessage::paint(lumo::image::ImageBitmap& target) {
    if (state_ == kInactive) return;
    // The alpha replaces only the top byte, keeping kColor's red, green and blue; start sets
    // kColor again for each new run.
    renderer_.setColor(static_cast<lumo::image::ColorARGB>(alpha_) << 24 | (renderer_.getColor() & 0x00FFFFFF));
    renderer_.drawText(target, x_, y_, kText, 0, 0);
}

}  // namespace tov

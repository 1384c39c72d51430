#pragma once
// The hint "Please click to return..." of a click-wait window: drawn by its
// own text rasterizer so that its ink ends 8 pixels inside the window's
// bottom-right corner, it fades in by 7 every 10 ms up to 150, holds for
// 1.5 s, then fades out by 1 every 10 ms and stays invisible. A tick that
// runs 10 ms or more late changes the alpha but repaints nothing, so a
// stalled loop does not repaint once per missed period.

#include <cstdint>
#include <memory>
#include <string_view>

#include "image/Rect.h"
#include "image/text/TextRasterizer.h"
#include "platform/core/TimerTask.h"

namespace tov {

class ClickWaitWindow;

class ClickWaitMessage final : public lumo::core::TimerTask {
public:
    enum State : std::int32_t { kInactive = 0, kFadingIn = 1, kFadingOut = 2, kFadedOut = 3 };

    static constexpr std::u16string_view kText = u"Please click to return...";
    static constexpr lumo::image::ColorARGB kColor = 0xCCFFFFFF;
    static constexpr std::int32_t kMaxAlpha = 150;
    static constexpr std::int32_t kFadeInStep = 7;
    static constexpr std::int32_t kFadeOutStep = 1;
    static constexpr std::uint32_t kFirstDelayMs = 20;
    static constexpr std::uint32_t kPeriodMs = 10;
    static constexpr std::uint32_t kHoldMs = 1500;
    // Distance of the ink from the window's right and bottom edges.
    static constexpr std::int32_t kMargin = 8;
    // A tick at least this late repaints nothing.
    static constexpr std::int64_t kLateNs = 10'000'000;

    // Glyphs from FreeType.
    ClickWaitMessage();
    // Glyphs from another font source.
    ClickWaitMessage(std::unique_ptr<lumo::image::FontBackend> backend, lumo::image::GlyphCache& cache);

    // Places the hint in the window's bottom-right corner and starts the fade.
    // Nothing when the hint is running already or window is null.
    void start(ClickWaitWindow* window);
    // Back to inactive from any state.
    void stop();
    void run() override { tick(); }
    void tick();

    // Draws the hint at its alpha, in the window's coordinates; nothing while
    // inactive.
    void paint(lumo::image::ImageBitmap& target);

    std::int32_t getState() const { return state_; }
    std::int32_t getAlpha() const { return alpha_; }
    std::int32_t getX() const { return x_; }
    std::int32_t getY() const { return y_; }
    // The ink of the text relative to (x, y).
    const lumo::Rect& getTextRect() const { return textRect_; }
    const lumo::Rect& getPaintedRect() const { return paintedRect_; }

private:
    void setUpRasterizer();

    std::int32_t state_ = kInactive;
    ClickWaitWindow* window_ = nullptr;
    lumo::image::TextRasterizer renderer_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t alpha_ = 0;
    lumo::Rect textRect_;
    lumo::Rect paintedRect_;
};

}  // namespace tov

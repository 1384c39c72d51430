#pragma once
// A click-wait window over a screen's input root, set waiting the way the
// player's frame-hiding command does it, with a listener that counts the
// ends of the wait; and a look at what the root paints.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/ImageBitmap.h"
#include "tests/textpres/DirtyParent.h"
#include "tests/toolkit/InputRootFixture.h"
#include "textpres/frames/ClickWaitWindow.h"
#include "textpres/frames/ClickWaitWindowListener.h"

namespace velmarin::test {

class ClickWaitCounter final : public tov::ClickWaitWindowListener {
public:
    void onClickWaitFinished(tov::ClickWaitWindow* window) override {
        ++finished;
        last = window;
    }
    int finished = 0;
    tov::ClickWaitWindow* last = nullptr;
};

class ClickWaitFixture : public InputRootFixture {
protected:
    static constexpr std::int32_t kWidth = 320;
    static constexpr std::int32_t kHeight = 240;

    ClickWaitFixture() : InputRootFixture(kWidth, kHeight) {}
    ~ClickWaitFixture() override {
        if (window_) window_->release();
    }

    // Makes the window once and sets it waiting over the whole root.
    tov::ClickWaitWindow& beginWait(bool showMessage = true) {
        return beginWaitAt(lumo::Rect{0, 0, kWidth, kHeight}, showMessage);
    }
    // The same at a place of the root: rect gives the position and size.
    tov::ClickWaitWindow& beginWaitAt(const lumo::Rect& rect, bool showMessage = true) {
        if (!window_) window_ = new tov::ClickWaitWindow(&counter_, showMessage);
        window_->setPosition(rect.x, rect.y);
        window_->setBounds(0, 0, rect.width, rect.height);
        root_.addChild(window_);
        window_->setVisible(true);
        window_->requestFocus();
        window_->setWaiting(true);
        pump();
        return *window_;
    }
    bool inRoot() const { return window_ && window_->getParent() == &root_; }

    // Repaints the whole root onto the cleared screen.
    void paintAll() {
        lumo::image::ImageBitmap& image = *screen_->canvas->getImage();
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                std::uint8_t* p = image.getPixelAddress(x, y);
                p[0] = p[1] = p[2] = 0;
            }
        }
        root_.invalidate();
        root_.paintDirty();
    }
    // The brightest channel of the screen pixel.
    std::uint8_t level(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* p = screen_->canvas->getImage()->getPixelAddress(x, y);
        return std::max({p[0], p[1], p[2]});
    }
    // The bounding rectangle of every lit screen pixel (empty when none).
    lumo::Rect litArea() const {
        std::int32_t left = kWidth, top = kHeight, right = -1, bottom = -1;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                if (level(x, y) == 0) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        if (right < 0) return {};
        return {left, top, right - left + 1, bottom - top + 1};
    }

    ClickWaitCounter counter_;
    tov::ClickWaitWindow* window_ = nullptr;
};

}  // namespace velmarin::test

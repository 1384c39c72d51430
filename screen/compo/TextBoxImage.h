#pragma once
// A small composed image: a background (frame) image with a text drawn over
// it into a rectangle, rendered into a 32-bit output image only when
// something changed. The owner writes the text, the rectangle, the
// alignments and insets, configures the rasterizer, and marks the box
// changed; update renders it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "image/ImageBARGB.h"
#include "image/Rect.h"
#include "image/text/TextRasterizer.h"

namespace lumo::imagecompo {

class TextBoxImage {
public:
    // Without a rasterizer the box makes its own: "sans-serif" at 16, weight
    // 400, opaque white, no second pass.
    explicit TextBoxImage(std::shared_ptr<image::TextRasterizer> rasterizer = nullptr);
    TextBoxImage(const TextBoxImage&) = delete;
    TextBoxImage& operator=(const TextBoxImage&) = delete;
    virtual ~TextBoxImage();

    void setBackgroundImage(std::shared_ptr<image::Image> background);
    // Each marks the box changed.
    void setText(std::u16string text);
    void setTextRect(const Rect& rect);
    // 0 start, 1 centre, 2 end.
    void setAlignment(std::int32_t lineAlign, std::int32_t textAlign);
    void setInsets(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void markChanged() { changed_ = true; }

    // Renders when changed; true when it did. The output image is replaced
    // only when its bounds (text rectangle united with the background's)
    // change.
    bool update();
    // Renders again when a redraw is pending; false without output.
    bool redraw();

    const std::u16string& getText() const { return text_; }
    const Rect& getTextRect() const { return textRect_; }
    std::int32_t getLineAlign() const { return lineAlign_; }
    std::int32_t getTextAlign() const { return textAlign_; }
    // Left, top, right, bottom.
    std::array<std::int32_t, 4> getInsets() const { return {insetLeft_, insetTop_, insetRight_, insetBottom_}; }
    const std::shared_ptr<image::Image>& getBackgroundImage() const { return background_; }

    // Null while the bounds are empty or larger than an image may be.
    const std::shared_ptr<image::ImageBARGB>& getOutput() const { return output_; }
    const Rect& getOutputBounds() const { return outputBounds_; }
    const std::shared_ptr<image::TextRasterizer>& getRasterizer() const { return rasterizer_; }
    bool isChanged() const { return changed_; }

private:
    std::shared_ptr<image::Image> background_;
    std::shared_ptr<image::ImageBARGB> output_;
    Rect outputBounds_;
    std::shared_ptr<image::TextRasterizer> rasterizer_;
    bool redrawNeeded_ = false;
    bool changed_ = false;
    std::u16string text_;
    Rect textRect_;
    std::int32_t lineAlign_ = 0;
    std::int32_t textAlign_ = 0;
    std::int32_t insetLeft_ = 0;
    std::int32_t insetTop_ = 0;
    std::int32_t insetRight_ = 0;
    std::int32_t insetBottom_ = 0;
};

}  // namespace lumo::imagecompo

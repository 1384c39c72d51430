#pragma once
// The sample of one font face in the font lists: the sample text in the face
// at the sample height, in a 4h x h picture with straight alpha, its first
// line box at the top-left corner; text wider than the picture is cut off.
// The picture is made at once (transparent), the text drawn into it only when
// the sample is first shown, so a list of many faces opens quickly. Samples
// are kept per face for the life of the process: a face is drawn once, in
// the colour and at the height of its first request.

#include <cstdint>
#include <memory>
#include <string>

#include "image/ColorARGB.h"
#include "image/ImageBARGB.h"

namespace tov {

class FontSample {
public:
    // A height whose picture the image model refuses makes no picture.
    FontSample(std::u16string face, lumo::image::ColorARGB color, std::u16string text, std::int32_t height);

    // Null when refused.
    const std::shared_ptr<lumo::image::ImageBARGB>& image() const { return image_; }
    bool isDrawn() const { return drawn_; }
    // Draws the text, the first time only.
    void draw();

    // The face's sample from the process-wide cache, made with the current
    // sample options on first use.
    static std::shared_ptr<FontSample> get(const std::u16string& face, lumo::image::ColorARGB color);

private:
    std::u16string face_;
    lumo::image::ColorARGB color_;
    std::u16string text_;
    std::int32_t height_;
    std::shared_ptr<lumo::image::ImageBARGB> image_;
    bool drawn_ = false;
};

}  // namespace tov

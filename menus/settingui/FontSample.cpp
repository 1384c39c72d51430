/*
 * Makes and caches font samples per face. get looks the face up in a process-wide map and, on
 * first use, makes a sample with the current sample options. The constructor allocates a
 * transparent picture four times the height wide, and draw renders the text into it at most once.
 */
#include "menus/settingui/FontSample.h"

#include <map>
#include <utility>

#include "image/Image.h"
#include "menus/config/FontSampleOptions.h"
#include "toolkit/text/TextRenderer.h"

namespace tov {
namespace {

// Samples outlive every window; the toolkit runs on the main thread only.
std::map<std::u16string, std::shared_ptr<FontSample>>& cache() {
    // A function-local static, made on the first call.
    static std::map<std::u16string, std::shared_ptr<FontSample>> samples;
    return samples;
}

}  // namespace

FontSample::FontSample(std::u16string face, lumo::image::ColorARGB color, std::u16string text, std::int32_t height)
    : face_(std::move(face)), color_(color), text_(std::move(text)), height_(height) {
    // The width is computed in 64 bits so height * 4 cannot overflow before the size check; height
    // 24 gives a 96 x 24 picture.
    const std::int64_t width = std::int64_t{height} * 4;
    // A height of zero or below, or a size the image model refuses, leaves image_ null.
    if (height > 0 && lumo::image::isImageSizeAllowed(width, height))
        image_ = lumo::image::ImageBARGB::create(static_cast<std::int32_t>(width), height, true);
}

void FontSample::draw() {
    if (drawn_) return;
    // Marked drawn before the null check, so a sample without a picture is not tried again.
    drawn_ = true;
    if (!image_) return;
    lumo::zaf::TextRenderer::Settings settings;
    settings.face = face_;
    settings.height = height_;
    settings.weight = 400;
    lumo::zaf::TextRenderer renderer(settings);
    renderer.setColor(color_);
    renderer.drawTextWithMode(*image_, 0, 0, text_, 0);
}

std::shared_ptr<FontSample> FontSample::get(const std::u16string& face, lumo::image::ColorARGB color) {
    // operator[] inserts an empty entry for a new face. color is used only when the sample is
    // made, so later requests get the first colour.
    std::shared_ptr<FontSample>& held = cache()[face];
    if (!held) {
        const FontSampleOptions& options = fontSampleOptions();
        held = std::make_shared<FontSample>(face, color, options.text, options.height);
    }
    return held;
}

}  // namespace tov

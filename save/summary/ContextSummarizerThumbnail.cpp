/*
 * Makes the thumbnail summary item. The component is painted at its own size into a screen image,
 * which is then stretched into a new image of the configured size. The size check runs at
 * construction, where it only logs a warning, and again on every capture, where it stops the
 * capture. Any failure along the way yields a null item.
 */
#include "save/summary/ContextSummarizerThumbnail.h"

#include "engine/context/ContextSummary.h"
#include "engine/context/ContextSummaryImage.h"
#include "image/Image.h"
#include "platform/log/Log.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"

namespace tov {
namespace {

// A thumbnail larger than the item reader takes would make every save's
// summary unreadable: such a size gives no thumbnail instead.
bool isThumbnailSizeAllowed(std::int32_t width, std::int32_t height) {
    // Zero or negative sides fail first; after that, both the image library's general limit and
    // the summary item's kMaxSide must hold.
    return width > 0 && height > 0 && lumo::image::isImageSizeAllowed(width, height) &&
           width <= ContextSummaryImage::kMaxSide && height <= ContextSummaryImage::kMaxSide;
}

}  // namespace

ContextSummarizerThumbnail::ContextSummarizerThumbnail(std::weak_ptr<lumo::imagecompo::Component> component,
                                                       std::int32_t width, std::int32_t height)
    : component_(std::move(component)), width_(width), height_(height) {
    ContextSummary::registerType(ContextSummaryImage::Type::instance());
    // The summarizer is still built with this size; each of its captures will return null.
    if (!isThumbnailSizeAllowed(width_, height_))
        lumo::log::write(lumo::log::kLevelWarning, u"Save thumbnails of %d x %d pixels are not made.", width_, height_);
}

std::shared_ptr<lumo::image::ImageBRGB> ContextSummarizerThumbnail::captureThumbnail() {
    const auto component = component_.lock();
    if (!component || !isThumbnailSizeAllowed(width_, height_)) return nullptr;
    std::shared_ptr<lumo::image::ImageBRGB> screen =
        lumo::image::ImageBRGB::create(component->getBounds().width, component->getBounds().height, 1, false);
    if (!screen) return nullptr;
    {
        // The canvas lives only in this block, so it is gone before the screen image is read
        // below.
        lumo::screen2d::Canvas canvas(screen);
        lumo::imagecompo::Component* marker = nullptr;
        component->paint(canvas, marker);
    }
    std::shared_ptr<lumo::image::ImageBRGB> thumbnail = lumo::image::ImageBRGB::create(width_, height_, 4, true);
    if (!thumbnail) return nullptr;
    // The whole screen image is scaled onto the whole thumbnail; for example, 800 by 600 into 160
    // by 120 shrinks each side by five.
    thumbnail->copyImageStretched(screen.get(), 0, 0, width_, height_, 0, 0, screen->getWidth(), screen->getHeight());
    return thumbnail;
}

std::shared_ptr<ContextSummaryItem> ContextSummarizerThumbnail::summarize() {
    auto image = captureThumbnail();
    // A null picture gives a null item rather than an item holding no image.
    return image ? std::make_shared<ContextSummaryImage>(std::move(image)) : nullptr;
}

}  // namespace tov

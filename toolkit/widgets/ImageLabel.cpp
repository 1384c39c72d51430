/*
 * Shows one image stretched over the content rectangle, using the whole image plus the margins of
 * its extra record as the source. Its width, height and opacity come from style properties read
 * once in the constructor, each keeping its default when the style gives none. The preferred size
 * scales that full image size by the width and height properties.
 */
#include "toolkit/widgets/ImageLabel.h"

#include <algorithm>
#include <utility>

#include "image/ImageBitmap.h"
#include "screen/screen2d/Canvas.h"
#include "toolkit/image/ImageLoader.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/widgets/ContentRect.h"

namespace lumo::zaf {
namespace {

// Pixels as given, a percentage of full; 0 for anything else.
std::int32_t scaledLength(const LayoutProperty& length, std::int32_t full) {
    if (length.kind == LayoutProperty::kPixels) return length.value;
    // The product is taken in 64 bits before dividing: 50 percent of 200 gives 100.
    if (length.kind == LayoutProperty::kPercent) return saturateToInt32(std::int64_t{full} * length.value / 100);
    return 0;
}

}  // namespace

ImageLabel::ImageLabel(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    setImage(loadImage(findStyleValueOfType<std::int32_t>(this, "image-src", -1)));
    imageWidth_ = getStyleLayoutProperty(this, "image-width", imageWidth_);
    imageHeight_ = getStyleLayoutProperty(this, "image-height", imageHeight_);
    imageOpacity_ = getStyleLayoutProperty(this, "image-opacity", imageOpacity_);
    setVisible(true);
}

void ImageLabel::setImage(std::shared_ptr<image::Image> image) {
    image_ = std::move(image);
    invalidate();
}

Size ImageLabel::fullImageSize() const {
    if (!image_) return Size{};
    std::int64_t w = image_->getWidth(), h = image_->getHeight();
    if (const image::ImageExtraInfo* info = image_->getExtraInfo()) {
        // Values 0 and 2 of the extra record add to the width, values 1 and 3 to the height.
        w += std::int64_t{info->values[0]} + info->values[2];
        h += std::int64_t{info->values[1]} + info->values[3];
    }
    return Size{saturateToInt32(w), saturateToInt32(h)};
}

std::int32_t ImageLabel::getImageOpacity() const {
    if (imageOpacity_.kind == LayoutProperty::kNumber) return std::clamp(imageOpacity_.value, 0, 255);
    if (imageOpacity_.kind == LayoutProperty::kPercent)
        return std::clamp(static_cast<std::int32_t>(std::int64_t{imageOpacity_.value} * 255 / 100), 0, 255);
    return 255;
}

void ImageLabel::paintSelf(screen2d::Canvas& canvas) {
    UIComponentWithBG::paintSelf(canvas);
    if (!image_) return;
    const Rect content = contentRect(*this);
    if (content.isEmpty()) return;
    const Size full = fullImageSize();
    // The source starts at 0,0 and spans the full size, margins included, so they are stretched
    // along with the pixels.
    canvas.getImage()->drawImageStretched(image_.get(), content.x, content.y, content.width, content.height, 0, 0,
                                          full.width, full.height, getImageOpacity());
}

Size ImageLabel::getPreferredSize() {
    const Size full = fullImageSize();
    return fitPreferredSize(scaledLength(imageWidth_, full.width), scaledLength(imageHeight_, full.height));
}

}  // namespace lumo::zaf

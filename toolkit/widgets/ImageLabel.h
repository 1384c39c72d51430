#pragma once
// A passive picture: one image stretched over the content rectangle, with
// the opacity of "image-opacity". Its preferred size is the image's, scaled
// by "image-width" and "image-height", plus the padding.

#include <cstdint>
#include <memory>
#include <string>

#include "image/Image.h"
#include "toolkit/component/UIComponentWithBG.h"

namespace lumo::zaf {

class ImageLabel : public UIComponentWithBG {
public:
    static constexpr const char* kTypeName = "ImageLabel";

    ImageLabel(imagecompo::Component* parent, std::string id, std::string styleClass);

    void paintSelf(screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    Size getPreferredSize() override;
    bool key(const imagecompo::KeyEvent&) override { return false; }

    void setImage(std::shared_ptr<image::Image> image);
    const std::shared_ptr<image::Image>& getImage() const { return image_; }
    // 0 to 255.
    std::int32_t getImageOpacity() const;

private:
    // The image's size with the margins its extra record carries.
    Size fullImageSize() const;

    std::shared_ptr<image::Image> image_;
    LayoutProperty imageWidth_{LayoutProperty::kPercent, 100};
    LayoutProperty imageHeight_{LayoutProperty::kPercent, 100};
    LayoutProperty imageOpacity_{LayoutProperty::kPercent, 100};
};

}  // namespace lumo::zaf

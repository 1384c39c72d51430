#pragma once
// The image resource of the scenario a layer shows for a property value: the
// cached image of floor(value), none for an index without an image. The value
// waits in the layer's pending values until its update chooses it here.

#include <cstdint>
#include <memory>

#include "image/Image.h"

namespace tov {

class SecReader;

class ResourceImage {
public:
    void choose(double value, const SecReader& resources);

    // -1 before any.
    std::int32_t index() const { return index_; }
    // Kept alive while it is shown.
    const std::shared_ptr<lumo::image::Image>& image() const { return image_; }

private:
    std::int32_t index_ = -1;
    std::shared_ptr<lumo::image::Image> image_;
};

}  // namespace tov

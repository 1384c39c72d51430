#pragma once
// The IMAGE property (0) of the layers that show an image resource of the
// scenario: a written value waits until the update, which takes the cached
// image of floor(value) (none for an index without an image).

#include <cstdint>
#include <memory>

#include "image/Image.h"

namespace tov {

class SecReader;

class ImageResourceProperty {
public:
    // The pending value while it is pending, else the index taken (-1 before any).
    double get() const { return pending_ ? value_ : index_; }
    void set(double value) {
        value_ = value;
        pending_ = true;
    }
    // True when a pending value was taken; image() is then its picture.
    bool take(const SecReader& resources);

    std::int32_t index() const { return index_; }
    // Kept alive while it is shown.
    const std::shared_ptr<lumo::image::Image>& image() const { return image_; }

private:
    double value_ = -1.0;
    bool pending_ = false;
    std::int32_t index_ = -1;
    std::shared_ptr<lumo::image::Image> image_;
};

}  // namespace tov

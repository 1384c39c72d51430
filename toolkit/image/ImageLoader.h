#pragma once
// Where the toolkit's images come from. Shapes, image labels and button icons
// ask for images by an integer id; what the id means (a scenario resource
// index in the game) is the business of the loader the program installs.
// Main thread only.

#include <cstdint>
#include <memory>

#include "image/Image.h"

namespace lumo::zaf {

class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    // Empty when there is no image for the id.
    virtual std::shared_ptr<image::Image> loadImage(std::int32_t id) = 0;
};

// Replaces the process-wide loader; null uninstalls it.
void setImageLoader(std::shared_ptr<ImageLoader> loader);
// Empty for id -1 or while no loader is installed; the loader is not asked then.
std::shared_ptr<image::Image> loadImage(std::int32_t id);

}  // namespace lumo::zaf

/*
 * Answers each image request by passing the id and the kept scenario reader to the shared image
 * cache's getImageResource.
 */
#include "engine/uistyle/ZafSecImageLoader.h"

#include "image/cache/ImageResourceCache.h"

namespace tov {

std::shared_ptr<lumo::image::Image> ZafSecImageLoader::loadImage(std::int32_t id) {
    return getImageResource(id, &reader_);
}

}  // namespace tov

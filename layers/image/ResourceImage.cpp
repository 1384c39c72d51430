/*
 * Picks a layer's image resource from floor(value) at once and keeps the cached image alive.
 */
#include "layers/image/ResourceImage.h"

#include "image/cache/ImageResourceCache.h"
#include "layers/manager/LayerValueConversions.h"

namespace tov {

void ResourceImage::choose(double value, const SecReader& resources) {
    index_ = floorToInt32(value);
    image_ = getImageResource(index_, &resources);
}

}  // namespace tov

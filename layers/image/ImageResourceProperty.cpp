/*
 * Takes the IMAGE property's pending value at update and looks up its cached image.
 */
#include "layers/image/ImageResourceProperty.h"

#include "image/cache/ImageResourceCache.h"
#include "layers/manager/LayerValueConversions.h"

namespace tov {

// The pending flag is cleared first, and a value of 3.7 takes index 3.
bool ImageResourceProperty::take(const SecReader& resources) {
    if (!pending_) return false;
    pending_ = false;
    index_ = floorToInt32(value_);
    image_ = getImageResource(index_, &resources);
    return true;
}

}  // namespace tov

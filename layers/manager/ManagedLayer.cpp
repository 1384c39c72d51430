/*
 * Gives layers the common property table unless they override propertyInfo.
 */
#include "layers/manager/ManagedLayer.h"

#include "layers/manager/LayerPropertyInfo.h"

namespace tov {

const LayerPropertyInfo* ManagedLayer::propertyInfo(int index) const { return commonLayerPropertyInfo(index); }

}  // namespace tov

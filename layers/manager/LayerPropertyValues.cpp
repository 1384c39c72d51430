/*
 * Gives the default of each common property a layer command leaves out, and builds the property
 * stores once for every index space the header declares extern, so other files link to these
 * instances.
 */
#include "layers/manager/LayerPropertyValues.h"

namespace tov {

std::optional<double> defaultLayerProperty(int index, double zDefault) {
    switch (index) {
        case 0: return -1.0;   // no image
        case 1: case 2: return 0.0;
        case 3: return zDefault;
        case 4: return 1.0;    // visible
        case 9: return 0.0;    // normal blending
        case 10: return 1.0;   // opaque
        case 11: case 12: return 1.0;
        case 13: case 14: case 15: return 0.0;
        case 16: return 0.0;   // hit by any opacity
        case 17: return -1.0;  // no hit image
        default: return std::nullopt;
    }
}

// <78, 72> and <83, 72> hold only indexes 72 upwards, for layers whose own indexes begin there.
template class LayerPropertyValues<16>;
template class LayerPropertyValues<24>;
template class LayerPropertyValues<29>;
template class LayerPropertyValues<39>;
template class LayerPropertyValues<43>;
template class LayerPropertyValues<72>;
template class LayerPropertyValues<73>;
template class LayerPropertyValues<78>;
template class LayerPropertyValues<83>;
template class LayerPropertyValues<78, 72>;
template class LayerPropertyValues<83, 72>;

}  // namespace tov

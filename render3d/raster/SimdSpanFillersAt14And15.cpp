// The SSE2 span fillers at positions 14 and 15, untested and depth-tested.
#include "render3d/raster/SimdSpanFillerDefinitions.h"

namespace lumo::gl {

VELMARIN_SIMD_SPAN_POSITION(14)
VELMARIN_SIMD_SPAN_POSITION(15)

}  // namespace lumo::gl

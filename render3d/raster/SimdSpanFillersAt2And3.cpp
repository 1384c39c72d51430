// The SSE2 span fillers at positions 2 and 3, untested and depth-tested.
#include "render3d/raster/SimdSpanFillerDefinitions.h"

namespace lumo::gl {

VELMARIN_SIMD_SPAN_POSITION(2)
VELMARIN_SIMD_SPAN_POSITION(3)

}  // namespace lumo::gl

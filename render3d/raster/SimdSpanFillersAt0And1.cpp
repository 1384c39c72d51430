// The SSE2 span fillers at positions 0 and 1, untested and depth-tested.
#include "render3d/raster/SimdSpanFillerDefinitions.h"

namespace lumo::gl {

VELMARIN_SIMD_SPAN_POSITION(0)
VELMARIN_SIMD_SPAN_POSITION(1)

}  // namespace lumo::gl

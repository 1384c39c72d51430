// The SSE2 span fillers at positions 8 and 9, untested and depth-tested.
#include "render3d/raster/SimdSpanFillerDefinitions.h"

namespace lumo::gl {

VELMARIN_SIMD_SPAN_POSITION(8)
VELMARIN_SIMD_SPAN_POSITION(9)

}  // namespace lumo::gl

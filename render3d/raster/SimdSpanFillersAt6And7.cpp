// The SSE2 span fillers at positions 6 and 7, untested and depth-tested.
#include "render3d/raster/SimdSpanFillerDefinitions.h"

namespace lumo::gl {

VELMARIN_SIMD_SPAN_POSITION(6)
VELMARIN_SIMD_SPAN_POSITION(7)

}  // namespace lumo::gl

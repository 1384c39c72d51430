// The SSE2 span fillers at positions 10 and 11, untested and depth-tested.
#include "render3d/raster/SimdSpanFillerDefinitions.h"

namespace lumo::gl {

VELMARIN_SIMD_SPAN_POSITION(10)
VELMARIN_SIMD_SPAN_POSITION(11)

}  // namespace lumo::gl

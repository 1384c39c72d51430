// The SSE2 span fillers at positions 4 and 5, untested and depth-tested.
#include "render3d/raster/SimdSpanFillerDefinitions.h"

namespace lumo::gl {

VELMARIN_SIMD_SPAN_POSITION(4)
VELMARIN_SIMD_SPAN_POSITION(5)

}  // namespace lumo::gl

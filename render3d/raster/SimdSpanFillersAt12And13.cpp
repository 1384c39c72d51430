// The SSE2 span fillers at positions 12 and 13, untested and depth-tested.
#include "render3d/raster/SimdSpanFillerDefinitions.h"

namespace lumo::gl {

VELMARIN_SIMD_SPAN_POSITION(12)
VELMARIN_SIMD_SPAN_POSITION(13)

}  // namespace lumo::gl

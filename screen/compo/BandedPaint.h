#pragma once
// Painting one area of a component tree in horizontal bands at once.
//
// The area is the canvas image's clip rectangle. Every component the pass
// would paint there is asked first whether it paints in bands; when all do,
// each gets its preparePaint on the calling thread, and then the pool paints
// the bands, each through a canvas of its own over the same pixels and depth
// buffer, from the paint start of the whole area. The pixels come out as a
// pass over the whole area on one thread would leave them.

#include <cstdint>
#include <functional>

#include "screen/compo/Component.h"
#include "screen/compo/PaintWorkerPool.h"
#include "screen/screen2d/Canvas.h"

namespace lumo::imagecompo {

// Rows a band holds at least.
inline constexpr std::int32_t kMinBandRows = 8;
// Bands an area is cut into for each painting thread. The threads take them
// in turn from the pool's counter, so a thread that wakes late or meets rows
// that are dearer to paint (a turned sprite covers rows unevenly) takes fewer,
// and the others are left waiting at the end for one small band at most.
inline constexpr std::int32_t kBandsPerThread = 8;

// The bands an area of the given rows is painted in by the given threads:
// kBandsPerThread for each thread, each at least kMinBandRows high; below 2,
// the area is painted without bands.
std::int32_t bandCount(std::int32_t threads, std::int32_t rows);

// False, with nothing painted, where bands cannot be used: one thread, an area
// lower than two bands of kMinBandRows, a canvas image other than 24- or 32-bit, or a
// component in the area that does not paint in bands. The caller then paints
// the area itself (paintArea). Each band's thread calls painted (when given)
// with the band's rectangle (image pixels) right after painting it.
bool paintAreaInBands(Component& root, screen2d::Canvas& canvas, PaintWorkerPool& pool,
                      const std::function<void(const Rect&)>& painted = {});

}  // namespace lumo::imagecompo

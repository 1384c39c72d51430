#pragma once
// Sine-wave displacement of the rows (horizontal wave) or the columns
// (vertical wave) of a source copied into a 32-bit target, and the span
// clipper of their entry points.

#include <cstdint>

#include "image/ImageBitmap.h"

namespace lumo::image {

// Positions are raw coordinates. The band is the part of every target row
// (column) that is rewritten completely: each pixel gets a source pixel or 0.
struct WaveParams {
    ImageBitmap* target;
    const Image* source;
    std::int32_t dx, dy;                 // target position of the source's top-left pixel before displacement
    std::int32_t sx, sy;                 // first source pixel
    std::int32_t width, height;          // source columns and rows to use
    std::int32_t amplitude;              // largest displacement in pixels; the sign flips the wave
    std::int32_t period;                 // wave length in rows (columns); 0 displaces nothing
    std::int32_t phase;                  // degrees
    std::int32_t bandStart, bandLength;  // target columns (rows) of the band
    std::int64_t offset;                 // index of the first row (column) drawn (the unclipped first one's plus the rows skipped)
};

// The displacement of row (column) index: trunc(sin(2 pi (offset + index) /
// period + phase pi / 180) * amplitude), within -|amplitude| .. |amplitude|.
// A period of 0 (or a sine that is not a number) gives 0.
std::int64_t waveShift(const WaveParams& params, std::int32_t index);

void waveRowsArgb(ImageBitmap& target, const ImageBitmap& source, const WaveParams& params);
// Copied pixels of a 24-bit source get alpha 255.
void waveRowsRgb(ImageBitmap& target, const ImageBitmap& source, const WaveParams& params);
void waveColumnsArgb(ImageBitmap& target, const ImageBitmap& source, const WaveParams& params);
void waveColumnsRgb(ImageBitmap& target, const ImageBitmap& source, const WaveParams& params);

// Cuts the span (pos, len) to [lo, hi): a part below lo is cut by moving pos
// to lo and shortening len (other1 and other2, where given, move forward by
// as much as pos); a part past hi shortens len. Returns pos + len - hi with
// the new pos and the len before the cut at hi (positive when that cut
// happened); 0 when pos or len is null. Results saturate to int32.
std::int32_t clipSpan(std::int32_t lo, std::int32_t hi, std::int32_t* pos, std::int32_t* len, std::int32_t* other1,
                      std::int32_t* other2);

}  // namespace lumo::image

#pragma once
// Helpers the image file readers share: expanding stored or LZ-packed blocks
// into exactly the size their record announces, and checking run codes before
// an image is built around them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/ImageMemory.h"

namespace lumo::image {

// The engine's LZ stream spends at least 26 bits on its longest copy of 272
// bytes, so no packed block can expand more than about 84 times. An unpacked
// size beyond this bound belongs to a damaged record and is refused before
// anything is allocated for it.
inline constexpr std::uint64_t kLzMaxExpansion = 84;

bool lzSizeIsPlausible(std::uint64_t stored, std::uint64_t unpacked);

// Fills out from stored bytes: a plain copy (stored must hold at least
// out.size() bytes), or, with lz, the stream decoded into out, which must end
// exactly at out's end. False leaves out partly written.
bool expandInto(std::span<const std::uint8_t> stored, bool lz, std::span<std::uint8_t> out);

// A new block of image memory of unpacked bytes expanded from stored; empty on
// a size or stream that does not fit.
ImageMemoryPtr expandToImageMemory(std::span<const std::uint8_t> stored, bool lz, std::size_t unpacked);

enum class RunCodeKind { kRgb, kArgb };

// True when the run-coded block holds a row table of height offsets and every
// run of every row lies inside the block. A row's runs may cover more pixels
// than the image is wide: drawing cuts them at the right edge, as stored
// images rely on.
bool runCodesFit(std::span<const std::uint8_t> block, std::int32_t height, RunCodeKind kind);

}  // namespace lumo::image

#pragma once

#include <cstdint>

namespace lumo::image {

// A colour as one 32-bit value 0xAARRGGBB (in memory, little-endian: blue,
// green, red, alpha). Alpha is straight, not premultiplied.
using ColorARGB = std::uint32_t;

}  // namespace lumo::image

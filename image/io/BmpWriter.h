#pragma once
// Writes a 24-bit image as an uncompressed Windows bitmap (rows bottom-up,
// padded to 4 bytes). The whole raw image is written; the drawing offset and
// the clip rectangle play no part.

#include <cstdint>
#include <string>

#include "image/Image.h"

namespace lumo::io {
class OutputStream;
}

namespace lumo::image {

constexpr std::uint32_t kBmpHeaderSize = 54;

// The bytes of a row in the file: three a pixel, padded to four.
constexpr std::uint64_t bmpStride(std::uint64_t width) { return (width * 3 + 3) & ~std::uint64_t{3}; }

// The header and rows of the file for a 24-bit image; a null image gives
// the header of a 0 x 0 picture. The caller checks that the sizes fit the
// header's 32-bit fields. Throws what the stream throws.
void writeBmp(io::OutputStream& out, const Image* image);

// False, with no file created, unless image is an ImageBRGB. The file replaces
// what was at path only once it is completely written and on the disk: a path
// that cannot be written, or a write that fails, returns false and leaves
// neither a partial file nor a changed old one.
bool saveBmp(const std::u16string& path, const Image& image);

}  // namespace lumo::image

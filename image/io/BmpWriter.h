#pragma once
// Writes a 24-bit image as an uncompressed Windows bitmap (rows bottom-up,
// padded to 4 bytes). The whole raw image is written; the drawing offset and
// the clip rectangle play no part.

#include <string>

#include "image/Image.h"

namespace lumo::image {

// False, with no file created, unless image is an ImageBRGB. The file replaces
// what was at path only once it is completely written and on the disk: a path
// that cannot be written, or a write that fails, returns false and leaves
// neither a partial file nor a changed old one.
bool saveBmp(const std::u16string& path, const Image& image);

}  // namespace lumo::image

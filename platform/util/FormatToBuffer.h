#pragma once
// Formats short narrow identifiers ("tab%d", "sound-class%d-panel") into a
// fixed buffer of 256 characters.

#include <cstddef>

namespace lumo::util {

inline constexpr std::size_t kFormatBufferSize = 256;

// Returns the number of characters written. A result that would not fit is cut
// to 255 characters (always terminated) and its full length is still returned,
// so a caller can tell it was cut.
int formatToBuffer(char (&buffer)[kFormatBufferSize], const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace lumo::util

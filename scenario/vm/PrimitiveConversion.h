#pragma once
// Conversion of a saved primitive value into the primitive kind the current
// scenario declares. A numeric conversion succeeds only when the stored value
// compares equal to the saved one: nothing is silently cut, except precision
// going into a floating type.

#include <cstdint>

namespace ystvm {

enum class PrimitiveConversion {
    kNumber,     // both kinds numeric (0 to 5)
    kObject,     // 6 into 6
    kReference,  // 7 into 7
    kCode,       // 8 into 8
};

// How a saved kind converts into a current kind. A kind outside 0 to 8 throws
// "Fatal: Unknown primitive type."; a pair the table refuses throws
// "Conversion fails.".
PrimitiveConversion primitiveConversion(std::int32_t savedKind, std::int32_t currentKind);

// Converts a numeric value stored with its saved width at `saved` into the
// current kind at `current` (packed, little-endian). Throws "Conversion fails."
// when the value does not survive the conversion; `current` is then unchanged.
void convertNumber(std::int32_t savedKind, const std::uint8_t* saved, std::int32_t currentKind,
                   std::uint8_t* current);

}  // namespace ystvm

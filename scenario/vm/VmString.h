#pragma once
// The machine's strings: arrays of primitive code units, 8-bit for every code
// page but 1200 (16-bit units) and 12000 (32-bit units). Anything else (null,
// not an array, units of another width) reads as the empty string.

#include <cstdint>
#include <string>

namespace ystvm {
class Object;
}

namespace tov {

// One narrow character per unit: the unit's low 8 bits.
std::string vmStringToString(const ystvm::Object* object, std::int32_t codePage);
// The units as little-endian bytes, decoded in the code page.
std::u16string vmStringToWString(const ystvm::Object* object, std::int32_t codePage);

}  // namespace tov

#pragma once
// Helpers shared by the saved records of the layers and of what works on
// them. Strings in these records are bounded by one maximum, so a damaged
// length is refused before anything is allocated for it; counts are never
// used to reserve memory, each entry is read when its bytes are there.

#include <cstdint>
#include <string>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {

inline constexpr std::uint32_t kMaxLayerRecordString = 1048576;

// A 32-bit length and that many bytes (lumo::io::writeString's form).
std::string readLayerRecordString(lumo::io::InputStream& in);
// A 32-bit unit count and that many UTF-16LE units (lumo::io::writeWString's form).
std::u16string readLayerRecordWString(lumo::io::InputStream& in);

// A little-endian IEEE double, as the records of property values hold them.
double readLayerRecordDouble(lumo::io::InputStream& in);
void writeLayerRecordDouble(lumo::io::OutputStream& out, double value);

}  // namespace tov

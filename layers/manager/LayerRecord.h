#pragma once
// Helpers shared by the saved records of the layers and of what works on
// them. Strings in these records are bounded by one maximum, so a damaged
// length is refused before anything is allocated for it; counts are never
// used to reserve memory, each entry is read when its bytes are there.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace lumo::animation {
class AnimationTargetElement;
}

namespace tov {

inline constexpr std::uint32_t kMaxLayerRecordString = 1048576;

// A 32-bit length and that many bytes (lumo::io::writeString's form).
std::string readLayerRecordString(lumo::io::InputStream& in);
// A 32-bit unit count and that many UTF-16LE units (lumo::io::writeWString's form).
std::u16string readLayerRecordWString(lumo::io::InputStream& in);

// The record of a layer kept as its property values: the tag, version 0,
// then properties 0 to count - 1 as little-endian doubles, as getProperty
// gives them.
void writePropertyRecord(lumo::io::OutputStream& out, std::string_view tag, int count,
                         lumo::animation::AnimationTargetElement& layer);
// Reads such a record into the layer through setProperty; false (nothing
// read beyond the header) for another tag or version. A short record throws
// lumo::io::IOFormatException.
bool readPropertyRecord(lumo::io::InputStream& in, std::string_view tag, int count,
                        lumo::animation::AnimationTargetElement& layer);

}  // namespace tov

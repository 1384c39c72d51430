#pragma once
// The counted names of the layer events' saved forms: a u32 count, then the
// bytes or the UTF-16LE units. A count above the limit, or one the bytes left
// in a memory stream cannot hold, is damage (lumo::io::IOFormatException)
// found before anything is allocated for it.

#include <cstdint>
#include <string>

#include "platform/io/InputStream.h"

namespace tov {

// The longest name a saved layer handler may hold, in bytes or units.
inline constexpr std::uint32_t kMaxSavedNameLength = 1048576;

std::string readSavedName(lumo::io::InputStream& in);
std::u16string readSavedWName(lumo::io::InputStream& in);

}  // namespace tov

#pragma once
// Resources in saved records are stored by name, so that a rebuilt scenario
// whose indices moved still finds them.

#include <cstdint>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {

class SecReader;

// The name as a counted string; an index out of range writes an empty one.
void writeResourceRef(lumo::io::OutputStream& out, std::int32_t index, const SecReader& reader);
// -1 for an empty name; a name the current scenario lacks throws IOFormatException.
std::int32_t readResourceRef(lumo::io::InputStream& in, const SecReader& reader);

}  // namespace tov

/*
 * The bulk write loops over write(int), one virtual call per byte, stopping only when one throws.
 */
#include "platform/io/OutputStream.h"

#include <cstdint>

namespace lumo::io {

void OutputStream::write(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < count; ++i) write(static_cast<int>(in[i]));
}

}  // namespace lumo::io

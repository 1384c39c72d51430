// The LZ decoder on arbitrary input. The first two bytes choose the output
// capacity, the rest is the packed stream; both buffers are exactly as large as
// they claim, so the sanitizers see any access outside them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/util/LzDecompressor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t capacity = data[0] | (static_cast<std::size_t>(data[1]) << 8);
    const std::size_t packedSize = size - 2;
    auto packed = std::make_unique<std::uint8_t[]>(packedSize);
    for (std::size_t i = 0; i < packedSize; ++i) packed[i] = data[2 + i];
    auto out = std::make_unique<std::uint8_t[]>(capacity);

    std::size_t written = 0;
    std::size_t consumed = 0;
    const bool ended = lumo::util::decompressLz({packed.get(), packedSize}, {out.get(), capacity}, &written,
                                                &consumed);
    if (written > capacity || consumed > packedSize) std::abort();
    if (ended && consumed == 0) std::abort();
    return 0;
}

#pragma once
// Saving a holder into bytes and loading it back, for the stage's records.

#include <cstdint>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/exec/ContextHolder.h"

namespace velmarin::test {

inline std::vector<std::uint8_t> savedRecord(tov::ContextHolder& holder) {
    lumo::io::ByteArrayOutputStream out;
    holder.save(out);
    return {out.data(), out.data() + out.size()};
}

// Loads the bytes; the stream's remaining byte count goes to left when given.
inline bool loadRecord(tov::ContextHolder& holder, const std::vector<std::uint8_t>& bytes,
                       std::size_t* left = nullptr) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    const bool loaded = holder.load(in);
    if (left) *left = in.remaining();
    return loaded;
}

}  // namespace velmarin::test

#pragma once
// The container of a patch file ("SEP5"): after the header, an "OLDF" chunk
// naming the base scenario file, then one patch chunk for each chunk of the base,
// in the same order and with the same tags, up to "ENDS" in both. Each patch
// chunk keeps, replaces or changes (kind 0, 1, 2) the base chunk's body.
//
// The chunk is read in two steps so that the scenario reader can descramble the
// code chunk's bytes between them: readPatchChunk gives the bytes as stored,
// rebuildPatchedBody the resulting body. Malformed data throws IOFormatException.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/InputStream.h"

namespace tov {

inline constexpr std::uint8_t kPatchKeep = 0;
inline constexpr std::uint8_t kPatchReplace = 1;
inline constexpr std::uint8_t kPatchDifference = 2;

struct PatchChunk {
    std::uint32_t tag = 0;
    std::uint8_t kind = 0;
    // Kind 0 and 2: the base chunk's body; kind 1: empty (the base body is skipped).
    std::vector<std::uint8_t> base;
    // Kind 1: the new body; kind 2: the difference record; kind 0: empty.
    std::vector<std::uint8_t> patch;

    bool isEnd() const;
};

// Reads the "OLDF" chunk at the patch stream's position and returns the base
// file's name as stored (bytes in the option code page, at most 1,024).
std::string readPatchBaseName(lumo::io::InputStream& patch);

// Reads the next chunk header of both streams and, unless they are "ENDS", the
// bytes of the chunk from both.
PatchChunk readPatchChunk(lumo::io::InputStream& base, lumo::io::InputStream& patch);

// The body the patch chunk stands for.
std::vector<std::uint8_t> rebuildPatchedBody(PatchChunk&& chunk);

}  // namespace tov

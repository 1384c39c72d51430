#pragma once
// The open flags and share modes of a file, one 32-bit word each, as callers
// across the engine pass them.

#include <cstdint>

namespace lumo::io {

inline constexpr std::uint32_t kFileRead = 0x01;
inline constexpr std::uint32_t kFileWrite = 0x02;
// Bits 2 to 5 choose what happens when the file exists or does not. With none of
// them, write access alone creates or truncates and anything else opens an
// existing file. Values 12, 28 and 44 to 60 are invalid and open nothing.
inline constexpr std::uint32_t kFileDispositionMask = 0x3C;
inline constexpr std::uint32_t kFileCreateAlways = 0x04;
inline constexpr std::uint32_t kFileOpenAlways = 0x08;
inline constexpr std::uint32_t kFileOpenExisting = 0x10;
inline constexpr std::uint32_t kFileTruncateExisting = 0x14;
inline constexpr std::uint32_t kFileCreateNew = 0x20;
// After a successful open, the position moves to the end, and every write
// goes to the end of the file as it is then, in one step: two processes
// appending to one file never write over each other's bytes.
inline constexpr std::uint32_t kFileAppend = 0x80;

inline constexpr std::uint32_t kShareRead = 0x01;
inline constexpr std::uint32_t kShareWrite = 0x02;
// Chosen from the access: exclusive for writing, shared for reading otherwise.
inline constexpr std::uint32_t kShareAuto = 0x04;

}  // namespace lumo::io

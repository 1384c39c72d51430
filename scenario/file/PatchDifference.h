#pragma once
// The byte-wise difference of a patch file: control entries of {add, copy,
// seek} turn a base chunk body into the new one, adding difference bytes to old
// bytes and copying extra bytes in between. Each of the three blocks may be
// stored LZ-packed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tov {

// Flags of a difference record: which blocks are stored packed.
inline constexpr std::uint8_t kPatchControlPacked = 0x01;
inline constexpr std::uint8_t kPatchDifferencePacked = 0x02;
inline constexpr std::uint8_t kPatchExtraPacked = 0x04;
// flags, three stored sizes, three unpacked sizes, the new size.
inline constexpr std::size_t kDifferenceRecordHeaderSize = 29;
inline constexpr std::size_t kControlEntrySize = 12;

// Builds newBody (its size is the new size) from oldBody. The control block
// holds controlCount entries of uint32 add, uint32 copy, int32 seek. True only
// when every entry stays inside its blocks and the new body, the difference and
// the extra block are used up exactly.
bool applyDifference(std::span<const std::uint8_t> oldBody, std::span<std::uint8_t> newBody,
                     std::size_t controlCount, std::span<const std::uint8_t> control,
                     std::span<const std::uint8_t> difference, std::span<const std::uint8_t> extra);

// Decodes a packed block that must fill exactly unpackedSize bytes and use up
// exactly the stored bytes; otherwise the patch is malformed (IOFormatException).
std::vector<std::uint8_t> unpackPatchBlock(std::span<const std::uint8_t> stored, std::uint32_t unpackedSize);

// The body a kind-2 patch chunk gives: the difference record (after the kind
// byte) applied to the base body. Throws IOFormatException on a malformed record.
std::vector<std::uint8_t> applyDifferenceRecord(std::span<const std::uint8_t> record,
                                                std::span<const std::uint8_t> oldBody);

}  // namespace tov

#include "scenario/file/PatchDifference.h"

#include <array>

#include "platform/io/IOException.h"
#include "platform/io/LittleEndian.h"
#include "platform/util/LzDecompressor.h"

namespace tov {

namespace {

// No chunk is longer than this, so no block that rebuilds one can be either.
constexpr std::uint32_t kMaxBlockSize = 100000000;
// The most output one packed bit can give: a 272-byte match costs 26 bits.
constexpr std::uint64_t kLzMaxBytesPerBit = 272 / 26 + 1;

}  // namespace

bool applyDifference(std::span<const std::uint8_t> oldBody, std::span<std::uint8_t> newBody,
                     std::size_t controlCount, std::span<const std::uint8_t> control,
                     std::span<const std::uint8_t> difference, std::span<const std::uint8_t> extra) {
    if (controlCount > control.size() / kControlEntrySize) return false;
    const std::uint64_t oldSize = oldBody.size();
    std::uint64_t newRemaining = newBody.size();
    std::uint64_t differenceRemaining = difference.size();
    std::uint64_t extraRemaining = extra.size();
    // Unsigned and wrapping: a seek below the start leaves a position above the
    // old size, which the next entry refuses.
    std::uint64_t oldPosition = 0;
    std::uint8_t* out = newBody.data();
    const std::uint8_t* diff = difference.data();
    const std::uint8_t* ext = extra.data();

    for (std::size_t i = 0; i < controlCount; ++i) {
        const std::uint64_t add = lumo::io::readU32Le(control.data() + i * kControlEntrySize);
        const std::uint64_t copy = lumo::io::readU32Le(control.data() + i * kControlEntrySize + 4);
        const auto seek = static_cast<std::int32_t>(lumo::io::readU32Le(control.data() + i * kControlEntrySize + 8));

        if (add > differenceRemaining || oldPosition > oldSize || add > oldSize || oldPosition > oldSize - add ||
            add > newRemaining)
            return false;
        const std::uint8_t* old = oldBody.data() + oldPosition;
        for (std::uint64_t k = 0; k < add; ++k) out[k] = static_cast<std::uint8_t>(diff[k] + old[k]);
        out += add;
        diff += add;
        newRemaining -= add;
        differenceRemaining -= add;

        if (copy > extraRemaining || copy > newRemaining) return false;
        for (std::uint64_t k = 0; k < copy; ++k) out[k] = ext[k];
        out += copy;
        ext += copy;
        newRemaining -= copy;
        extraRemaining -= copy;

        oldPosition += add + static_cast<std::uint64_t>(static_cast<std::int64_t>(seek));
    }
    return newRemaining == 0 && differenceRemaining == 0 && extraRemaining == 0;
}

std::vector<std::uint8_t> unpackPatchBlock(std::span<const std::uint8_t> stored, std::uint32_t unpackedSize) {
    // Checked before allocating: more than the stored bits can ever produce is malformed.
    if (unpackedSize > kMaxBlockSize || unpackedSize > stored.size() * 8 * kLzMaxBytesPerBit)
        lumo::io::throwIOFormatException();
    std::vector<std::uint8_t> out(unpackedSize);
    std::size_t written = 0;
    std::size_t consumed = 0;
    const bool ended = lumo::util::decompressLz(stored, out, &written, &consumed);
    if (!ended || written != unpackedSize || consumed != stored.size()) lumo::io::throwIOFormatException();
    return out;
}

std::vector<std::uint8_t> applyDifferenceRecord(std::span<const std::uint8_t> record,
                                                std::span<const std::uint8_t> oldBody) {
    if (record.size() < kDifferenceRecordHeaderSize) lumo::io::throwIOFormatException();
    const std::uint8_t flags = record[0];
    const std::uint32_t newSize = lumo::io::readU32Le(record.data() + 25);
    if (newSize > kMaxBlockSize) lumo::io::throwIOFormatException();

    // Each block lies inside the record; an unpacked one is used in place and
    // must be stored at its unpacked size.
    static constexpr std::array<std::uint8_t, 3> kPackedFlag{kPatchControlPacked, kPatchDifferencePacked,
                                                             kPatchExtraPacked};
    std::array<std::vector<std::uint8_t>, 3> unpacked;
    std::array<std::span<const std::uint8_t>, 3> blocks;
    std::size_t offset = kDifferenceRecordHeaderSize;
    for (std::size_t b = 0; b < 3; ++b) {
        const std::uint32_t storedSize = lumo::io::readU32Le(record.data() + 1 + 4 * b);
        const std::uint32_t unpackedSize = lumo::io::readU32Le(record.data() + 13 + 4 * b);
        if (storedSize > record.size() - offset) lumo::io::throwIOFormatException();
        const auto stored = record.subspan(offset, storedSize);
        offset += storedSize;
        if (flags & kPackedFlag[b]) {
            unpacked[b] = unpackPatchBlock(stored, unpackedSize);
            blocks[b] = unpacked[b];
        } else {
            if (storedSize != unpackedSize) lumo::io::throwIOFormatException();
            blocks[b] = stored;
        }
    }

    // Every byte of the new body is one difference byte added to an old one or
    // one extra byte, and both blocks must be used up: a new size that they do
    // not add up to fails anyway, and is refused before it is allocated.
    if (std::uint64_t{newSize} != std::uint64_t{blocks[1].size()} + blocks[2].size())
        lumo::io::throwIOFormatException();
    std::vector<std::uint8_t> body(newSize);
    if (!applyDifference(oldBody, body, blocks[0].size() / kControlEntrySize, blocks[0], blocks[1], blocks[2]))
        lumo::io::throwIOFormatException();
    return body;
}

}  // namespace tov

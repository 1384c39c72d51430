/*
 * Reads one entry from the table of a "war " or "war2" archive into a WarEntry and leaves the
 * stream at the entry's data. The four-byte magic chooses the layout. An io::IOException from a
 * short read or a bad seek becomes nullopt, as do the layout's own refusals.
 */
#include "media/audio/WarArchive.h"

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"

namespace lumo::audio {
namespace {

// Bits of the one flag byte that starts each "war2" entry; the low four bits are the type.
constexpr std::uint8_t kWar2Streaming = 0x80;
constexpr std::uint8_t kWar2HasLoop = 0x40;
constexpr std::uint8_t kWar2TypeMask = 0x0F;
// In "war " the type is the low byte of the flags word, and this bit marks streaming.
constexpr std::uint32_t kWarStreaming = 0x100;

void seekTo(io::FileInputStream& stream, std::uint64_t position) {
    stream.seek(static_cast<std::int64_t>(position), 0);
}

std::optional<WarEntry> readFixedRecord(io::FileInputStream& stream, std::int32_t index) {
    const std::uint32_t table = io::readUInt32(stream);
    const std::uint32_t count = io::readUInt32(stream);
    const std::uint32_t stride = io::readUInt32(stream);
    if (index < 0 || static_cast<std::uint32_t>(index) >= count) return std::nullopt;
    // Example: table at 64, stride 24, index 2 puts the record at 64 + 8 + 48 = 120.
    seekTo(stream, std::uint64_t{table} + 8 + std::uint64_t(index) * stride);
    WarEntry entry;
    entry.dataOffset = io::readUInt32(stream);
    entry.dataSize = io::readUInt32(stream);
    entry.loopStart = io::readUInt32(stream);
    entry.loopEnd = io::readUInt32(stream);
    entry.loopCount = io::readInt32(stream);
    const std::uint32_t flags = io::readUInt32(stream);
    entry.type = static_cast<std::uint8_t>(flags & 0xFF);
    entry.streaming = (flags & kWarStreaming) != 0;
    seekTo(stream, entry.dataOffset);
    return entry;
}

std::optional<WarEntry> readOffsetTableEntry(io::FileInputStream& stream, std::int32_t index) {
    const std::uint32_t table = io::readUInt32(stream);
    // This header word is not used.
    io::readUInt32(stream);
    const std::uint32_t count = io::readUInt32(stream);
    if (index < 0 || static_cast<std::uint32_t>(index) >= count) return std::nullopt;
    // The start of the next entry ends this one, so it must exist for the last entry too.
    seekTo(stream, std::uint64_t{table} + 8 + std::uint64_t(index) * 4);
    const std::uint32_t start = io::readUInt32(stream);
    const std::uint32_t end = io::readUInt32(stream);
    if (end <= start) return std::nullopt;
    seekTo(stream, start);
    WarEntry entry;
    const std::uint8_t flags = io::readByte(stream);
    // Only the flag byte, or 13 bytes with the three 32-bit loop words after it.
    std::uint32_t header = 1;
    if (flags & kWar2HasLoop) {
        header = 13;
        if (end - start < header) return std::nullopt;
        entry.loopStart = io::readUInt32(stream);
        entry.loopEnd = io::readUInt32(stream);
        entry.loopCount = io::readInt32(stream);
    }
    entry.type = flags & kWar2TypeMask;
    entry.streaming = (flags & kWar2Streaming) != 0;
    entry.dataOffset = std::uint64_t{start} + header;
    // Example: start 100, end 150, with loop settings: data at 113, size 37.
    entry.dataSize = end - start - header;
    return entry;
}

}  // namespace

std::optional<WarEntry> readWarEntry(io::FileInputStream& stream, std::int32_t index) {
    try {
        // Back to 0 so the magic is read from the file's start wherever the stream was.
        stream.seek(0, 0);
        const std::string magic = io::readChars(stream, 4);
        if (magic == "war ") return readFixedRecord(stream, index);
        if (magic == "war2") return readOffsetTableEntry(stream, index);
    } catch (const io::IOException&) {
        // A short read, or a position no file can have.
    }
    return std::nullopt;
}

}  // namespace lumo::audio

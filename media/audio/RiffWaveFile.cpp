/*
 * Locates the format block and the sample data of a RIFF WAVE file. readRiffWave checks the fixed
 * header and reads the format chunk that must come first. It then hops from chunk header to chunk
 * header until it meets "data", using moveTo to advance the stream. openRiffWave opens the file
 * and turns read failures into nullopt. parseWaveFormat and isPlayablePcm judge the format block,
 * and cutToFile clips a chunk to the file's end.
 */
#include "media/audio/RiffWaveFile.h"

#include <algorithm>

#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"

namespace lumo::audio {
namespace {

// Five 4-byte fields: "RIFF", its size, "WAVE", "fmt " and the format size.
constexpr std::uint64_t kRiffHeaderSize = 20;
constexpr std::uint64_t kChunkHeaderSize = 8;

// Moves the stream from position to target. Short distances are read through,
// since a seek drops the stream's read-ahead: a file of many tiny chunks would
// otherwise cost one full refill per chunk.
void moveTo(io::FileInputStream& stream, std::uint64_t position, std::uint64_t target) {
    constexpr std::uint64_t kReadThrough = 64 * 1024;
    if (target == position) return;
    // From 100 to 70000 the gap of 69900 exceeds 64 KiB, so the stream seeks; to 5000 it reads
    // 4900 bytes as 4096 then 804.
    if (target < position || target - position > kReadThrough) {
        stream.seek(static_cast<std::int64_t>(target), 0);
        return;
    }
    std::uint8_t scratch[4096];
    std::uint64_t left = target - position;
    while (left > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof scratch));
        // A short read means the file ends inside the gap.
        if (stream.read(scratch, piece) != piece) io::throwIOFormatException();
        left -= piece;
    }
}

}  // namespace

std::optional<RiffWaveLayout> readRiffWave(io::FileInputStream& stream) {
    const std::uint64_t fileSize = static_cast<std::uint64_t>(stream.size());
    if (fileSize < kRiffHeaderSize) return std::nullopt;
    stream.seek(0, 0);
    RiffWaveLayout layout;
    try {
        if (io::readChars(stream, 4) != "RIFF") return std::nullopt;
        // The RIFF size counts the bytes after its own 8-byte header; summed in 64 bits so a size
        // near 4 GiB does not wrap.
        const std::uint64_t riffEnd = std::uint64_t{io::readUInt32(stream)} + kChunkHeaderSize;
        if (io::readChars(stream, 4) != "WAVE" || io::readChars(stream, 4) != "fmt ") return std::nullopt;
        const std::uint32_t formatSize = io::readUInt32(stream);
        // fileSize is at least 20 here, so the subtraction cannot wrap, and no block longer than
        // the rest of the file is read.
        if (formatSize > fileSize - kRiffHeaderSize) return std::nullopt;
        layout.formatBlock = io::readChars(stream, formatSize);

        std::uint64_t position = kRiffHeaderSize + formatSize;
        for (std::uint64_t offset = position; offset < riffEnd;) {
            if (offset + kChunkHeaderSize > fileSize) return std::nullopt;
            moveTo(stream, position, offset);
            const std::string id = io::readChars(stream, 4);
            const std::uint32_t size = io::readUInt32(stream);
            // A "LIST" chunk at 36 of size 26 leaves position at 44 and the next offset at 70.
            position = offset + kChunkHeaderSize;
            if (id == "data") {
                layout.dataOffset = position;
                // Data at 44 claiming 1000000 bytes in a 10044-byte file keeps 10000.
                layout.dataSize = cutToFile(position, size, fileSize);
                return layout;
            }
            // Sizes are taken as written, without padding to even; in 64 bits
            // the next offset always lies beyond this one.
            offset = position + size;
        }
    } catch (const io::IOFormatException&) {
    }
    return std::nullopt;
}

std::optional<OpenedRiffWave> openRiffWave(const std::u16string& path) {
    auto stream = std::make_unique<io::FileInputStream>(path);
    if (!stream->isOpen()) return std::nullopt;
    try {
        if (auto layout = readRiffWave(*stream)) return OpenedRiffWave{std::move(stream), std::move(*layout)};
    } catch (const io::IOException&) {
    }
    return std::nullopt;
}

std::optional<WaveFormat> parseWaveFormat(std::string_view block) {
    if (block.size() < 16) return std::nullopt;
    io::MemoryInputStream in(block.data(), block.data() + 16);
    WaveFormat format;
    format.formatTag = io::readUInt16(in);
    format.channels = io::readUInt16(in);
    format.samplesPerSec = io::readUInt32(in);
    format.avgBytesPerSec = io::readUInt32(in);
    format.blockAlign = io::readUInt16(in);
    format.bitsPerSample = io::readUInt16(in);
    return format;
}

bool isPlayablePcm(const WaveFormat& format) {
    // Stereo 16-bit needs a blockAlign of 2 * 16 / 8 = 4.
    return (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.samplesPerSec != 0 &&
           format.blockAlign == format.channels * format.bitsPerSample / 8;
}

std::uint32_t cutToFile(std::uint64_t offset, std::uint32_t size, std::uint64_t fileSize) {
    if (offset >= fileSize) return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, fileSize - offset));
}

}  // namespace lumo::audio

/*
 * Opens one archive entry as a WaveReader. readWarEntry locates the entry, and its type picks an
 * inner reader that takes over the archive stream; type 5 instead closes the stream and opens the
 * file the entry names. The entry's loop settings and streaming flag are kept only once the inner
 * reader has opened. After that, read, seek and every query forward to it. An io::IOException
 * while opening leaves no inner reader.
 */
#include "media/audio/WarFileReader.h"

#include <algorithm>
#include <optional>

#include "media/audio/OggFileReader.h"
#include "media/audio/PlainWavFileReader.h"
#include "media/audio/RiffWaveFile.h"
#include "media/audio/WarArchive.h"
#include "media/ffmpeg/FfmpegModule.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/text/TextEncoding.h"

namespace lumo::audio {
namespace {

// Longest name accepted for a referenced file, in bytes, any trailing NULs included.
constexpr std::uint32_t kMaxReferenceName = 250;
// A format block must hold at least the 16 bytes of WaveFormat.
constexpr std::uint32_t kMinPcmFormat = 16;

using Stream = std::unique_ptr<io::FileInputStream>;

// Types 0 and 1: the format block size, the sound data size, the format block, the sound.
std::unique_ptr<WaveReader> openWaveData(Stream stream, const WarEntry& entry) {
    const std::uint32_t formatSize = io::readUInt32(*stream);
    const std::uint32_t dataSize = io::readUInt32(*stream);
    // The format block follows the two size words: with data at 1000 and a 20-byte block, the
    // block is at 1008 and the sound at 1028.
    const std::uint64_t formatAt = entry.dataOffset + 8;
    const auto fileSize = static_cast<std::uint64_t>(stream->size());
    // Written as a subtraction so nothing overflows; it refuses a block that runs past the file's
    // end, while dataSize is not checked here.
    if (formatSize < kMinPcmFormat || formatAt > fileSize || formatSize > fileSize - formatAt) return nullptr;
    const std::string formatBlock = io::readChars(*stream, formatSize);
    const std::uint64_t dataOffset = formatAt + formatSize;
    if (entry.type == war::kTypePcm) {
        auto reader = std::make_unique<PlainWavFileReader>();
        const auto format = parseWaveFormat(formatBlock);
        if (!format || !reader->openEntry(std::move(stream), *format, dataOffset, dataSize)) return nullptr;
        return reader;
    }
    // Type 1 hands over the raw block; without the FFmpeg module there is no reader and the entry
    // does not open.
    auto reader = media::createCompressedWavReader();
    if (!reader || !reader->openEntry(std::move(stream), formatBlock, dataOffset, dataSize)) return nullptr;
    return reader;
}

// Type 5: a file name in the system code page, resolved beside the archive.
// Its extension, compared with letter case, chooses the reader; the file's
// own letter case need not match.
std::unique_ptr<WaveReader> openReferencedFile(Stream stream, const WarEntry& entry,
                                               const std::u16string& archivePath) {
    if (entry.dataSize < 1 || entry.dataSize > kMaxReferenceName) return nullptr;
    std::string bytes = io::readChars(*stream, entry.dataSize);
    // The archive is closed before the named file is opened.
    stream.reset();
    // Cut at the first NUL; find returns npos when there is none, so min keeps the whole name.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    std::u16string name = text::stringToWString(bytes, text::kCodePageAnsi);
    std::replace(name.begin(), name.end(), u'\\', u'/');
    // Absolute names and ".." are refused here: the file stays inside the archive's folder.
    const std::optional<std::u16string> path = io::fs::resolveDataPath(io::fs::getDirectoryPart(archivePath), name);
    if (!path) return nullptr;

    // Taken from the name as stored, so ".WAV" matches neither branch.
    const std::u16string extension = io::fs::getExtension(name);
    if (extension == u".wav") {
        // A ".wav" is tried as plain PCM first, then as compressed sound.
        if (auto plain = std::make_unique<PlainWavFileReader>(); plain->open(*path)) return plain;
        if (auto compressed = media::createCompressedWavReader(); compressed && compressed->open(*path)) {
            return compressed;
        }
    } else if (extension == u".ogg") {
        if (auto ogg = std::make_unique<OggFileReader>(); ogg->open(*path)) return ogg;
    }
    return nullptr;
}

}  // namespace

bool WarFileReader::open(const std::u16string& archivePath, std::int32_t index) {
    // One entry per reader: close before opening another.
    if (inner_) return false;
    auto stream = std::make_unique<io::FileInputStream>(archivePath);
    if (!stream->isOpen()) return false;
    try {
        const std::optional<WarEntry> entry = readWarEntry(*stream, index);
        if (!entry) return false;
        switch (entry->type) {
        case war::kTypePcm:
        case war::kTypeCompressed: inner_ = openWaveData(std::move(stream), *entry); break;
        case war::kTypeOgg: {
            auto ogg = std::make_unique<OggFileReader>();
            if (ogg->openRange(std::move(stream), static_cast<std::int64_t>(entry->dataOffset), entry->dataSize)) {
                inner_ = std::move(ogg);
            }
            break;
        }
        case war::kTypeFileReference: inner_ = openReferencedFile(std::move(stream), *entry, archivePath); break;
        default: break;
        }
        // Also reached for unknown types and for inner readers that failed to open.
        if (!inner_) return false;
        loopStart_ = entry->loopStart;
        loopEnd_ = entry->loopEnd;
        loopCount_ = entry->loopCount;
        streaming_ = entry->streaming;
        return true;
    } catch (const io::IOException&) {
        inner_.reset();
        return false;
    }
}

bool WarFileReader::read(void* destination, std::size_t count, std::size_t* delivered) {
    // A closed reader reports false, as WaveReader::read promises.
    return inner_ && inner_->read(destination, count, delivered);
}

}  // namespace lumo::audio

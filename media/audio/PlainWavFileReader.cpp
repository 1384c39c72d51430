/*
 * Reads PCM bytes straight from the file between dataOffset_ and dataOffset_ + dataSize_, with
 * remaining_ counting the bytes not yet read. tell, length and isEnd all derive from dataSize_,
 * remaining_ and the frame size.
 */
#include "media/audio/PlainWavFileReader.h"

#include <algorithm>

#include "media/audio/RiffWaveFile.h"
#include "platform/io/IOException.h"

namespace lumo::audio {

bool PlainWavFileReader::open(const std::u16string& path) {
    if (isOpen()) return false;
    auto wave = openRiffWave(path);
    if (!wave) return false;
    const auto format = parseWaveFormat(wave->layout.formatBlock);
    if (!format || format->formatTag != kWaveFormatPcm) return false;
    return openEntry(std::move(wave->stream), *format, wave->layout.dataOffset, wave->layout.dataSize);
}

bool PlainWavFileReader::openEntry(std::unique_ptr<io::FileInputStream> stream, const WaveFormat& format,
                                   std::uint64_t dataOffset, std::uint32_t dataSize) {
    if (isOpen() || !stream || !stream->isOpen() || !isPlayablePcm(format)) return false;
    try {
        // The size is first cut to what the file holds past dataOffset, then to whole frames: 1003
        // bytes of 4-byte frames keep 1000.
        dataSize = cutToFile(dataOffset, dataSize, static_cast<std::uint64_t>(stream->size()));
        // A piece of a frame at the end is no sound.
        dataSize -= dataSize % format.blockAlign;
        stream->seek(static_cast<std::int64_t>(dataOffset), 0);
    } catch (const io::IOException&) {
        return false;
    }
    // Members are set only after every step has succeeded, so a failed open leaves the reader
    // closed.
    stream_ = std::move(stream);
    dataOffset_ = dataOffset;
    dataSize_ = dataSize;
    remaining_ = dataSize;
    format_ = format;
    // Archive entries may carry another tag; the bytes are delivered as PCM all the same.
    format_.formatTag = kWaveFormatPcm;
    return true;
}

bool PlainWavFileReader::read(void* destination, std::size_t count, std::size_t* delivered) {
    if (!isOpen()) return false;
    // remaining_ bounds the request, so a read never passes the end of the data.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, remaining_));
    std::size_t got = 0;
    try {
        got = stream_->read(destination, wanted);
    } catch (const io::IOException&) {
    }
    // A short read means the file ended or failed: the sound ends there rather
    // than promising bytes that never come.
    remaining_ = got < wanted ? 0 : remaining_ - static_cast<std::uint32_t>(got);
    if (delivered) *delivered = got;
    return true;
}

bool PlainWavFileReader::seek(std::uint32_t frame) {
    if (!isOpen()) return false;
    // Computed in 64 bits so frame × blockAlign cannot wrap. frame may equal length(): with 1000
    // data bytes and 4-byte frames, frame 250 gives offset 1000 and leaves nothing remaining, so
    // isEnd turns true.
    const std::uint64_t offset = std::uint64_t{frame} * format_.blockAlign;
    if (offset > dataSize_) return false;
    try {
        stream_->seek(static_cast<std::int64_t>(dataOffset_ + offset), 0);
    } catch (const io::IOException&) {
        return false;
    }
    remaining_ = dataSize_ - static_cast<std::uint32_t>(offset);
    return true;
}

// Bytes consumed divided by the frame size: after 600 of 1000 bytes at 4 bytes a frame, this is
// frame 150.
std::uint32_t PlainWavFileReader::tell() { return isOpen() ? (dataSize_ - remaining_) / format_.blockAlign : 0; }

std::uint32_t PlainWavFileReader::length() const { return isOpen() ? dataSize_ / format_.blockAlign : 0; }

}  // namespace lumo::audio

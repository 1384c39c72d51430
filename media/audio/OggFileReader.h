#pragma once
// Ogg Vorbis sound, decoded by vorbisfile into 16-bit little-endian frames: a
// whole ".ogg" file, or an Ogg stream stored as a byte range of a sound
// archive. A chained stream plays as long as its links keep the first link's
// rate and channels; it ends where they change.

#include <cstdint>
#include <memory>
#include <string>

#include "media/audio/OggFileRange.h"
#include "media/audio/WaveReader.h"

namespace lumo::audio {

class OggFileReader : public WaveReader {
public:
    OggFileReader();
    ~OggFileReader() override;
    OggFileReader(const OggFileReader&) = delete;
    OggFileReader& operator=(const OggFileReader&) = delete;

    // False when already open, or when the file cannot be opened or decoded
    // (both logged as warnings).
    bool open(const std::u16string& path);
    // Takes over stream and decodes the size bytes from start.
    bool openRange(std::unique_ptr<io::FileInputStream> stream, std::int64_t start, std::int64_t size);

    void close() override;
    bool isOpen() const override { return range_.isOpen(); }
    bool read(void* destination, std::size_t count, std::size_t* delivered) override;
    bool seek(std::uint32_t frame) override;
    std::uint32_t tell() override;
    bool isEnd() const override { return end_; }
    WaveFormat getFormat() const override { return format_; }
    std::uint32_t length() const override { return length_; }

private:
    struct Decoder;

    // True when the link a read came from keeps the format.
    bool sameFormatAs(int link);
    // Bytes delivered since frame 0.
    std::uint64_t bytePosition();

    OggFileRange range_;
    std::unique_ptr<Decoder> decoder_;
    WaveFormat format_;
    std::uint32_t length_ = 0;
    bool end_ = false;
    std::uint8_t carry_[4] = {};  // one frame, of which carryCount_ bytes from carryOffset_ are not yet delivered
    std::size_t carryOffset_ = 0;
    std::size_t carryCount_ = 0;
};

}  // namespace lumo::audio

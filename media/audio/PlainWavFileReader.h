#pragma once
// Uncompressed sound: a RIFF WAVE file in PCM, or PCM data inside a sound
// archive. The bytes are delivered as the file holds them.

#include <cstdint>
#include <memory>
#include <string>

#include "media/audio/WaveReader.h"
#include "platform/io/FileInputStream.h"

namespace lumo::audio {

class PlainWavFileReader : public WaveReader {
public:
    // False when already open, or for a file that is not PCM WAVE or has no "data" chunk.
    bool open(const std::u16string& path);
    // Takes over stream and reads dataSize bytes (cut to the file) from
    // dataOffset in the given format, whatever its format tag.
    bool openEntry(std::unique_ptr<io::FileInputStream> stream, const WaveFormat& format, std::uint64_t dataOffset,
                   std::uint32_t dataSize);

    void close() override { stream_.reset(); }
    bool isOpen() const override { return stream_ != nullptr; }
    bool read(void* destination, std::size_t count, std::size_t* delivered) override;
    bool seek(std::uint32_t frame) override;
    std::uint32_t tell() override;
    bool isEnd() const override { return isOpen() && remaining_ == 0; }
    WaveFormat getFormat() const override { return format_; }
    std::uint32_t length() const override;

private:
    std::unique_ptr<io::FileInputStream> stream_;
    std::uint64_t dataOffset_ = 0;
    std::uint32_t dataSize_ = 0;
    std::uint32_t remaining_ = 0;
    WaveFormat format_;
};

}  // namespace lumo::audio

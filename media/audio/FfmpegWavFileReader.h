#pragma once
// Compressed RIFF WAVE sound (MS and IMA ADPCM, A-law, mu-law, GSM 6.10, MPEG
// layer 3, IEEE float), decoded by FFmpeg into interleaved 16-bit frames at
// the file's own rate and channel count. Also serves compressed data inside a
// sound archive.
//
// The data chunk is fed to the decoder in whole blocks of the format. The
// length counts the frames the data decodes to: from the blocks for codecs
// whose blocks hold a fixed number of frames, by walking the frame headers of
// MPEG audio (the format block's bytes per second are often wrong in files
// written by common tools). Seeking starts decoding at the block or MPEG frame
// that holds the frame asked for and counts positions from that frame; reads
// stop at the length.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/audio/CompressedWavReader.h"

namespace lumo::audio {

class FfmpegWavFileReader : public CompressedWavReader {
public:
    FfmpegWavFileReader();
    ~FfmpegWavFileReader() override;
    FfmpegWavFileReader(const FfmpegWavFileReader&) = delete;
    FfmpegWavFileReader& operator=(const FfmpegWavFileReader&) = delete;

    // False when already open, or for a file that is not a WAVE file in one
    // of the formats above or has no "data" chunk.
    bool open(const std::u16string& path) override;
    // Takes over stream; formatBlock is the whole format block of the codec.
    bool openEntry(std::unique_ptr<io::FileInputStream> stream, const std::string& formatBlock,
                   std::uint64_t dataOffset, std::uint32_t dataSize) override;

    void close() override;
    bool isOpen() const override { return decoder_ != nullptr; }
    bool read(void* destination, std::size_t count, std::size_t* delivered) override;
    bool seek(std::uint32_t frame) override;
    std::uint32_t tell() override;
    bool isEnd() const override { return end_; }
    WaveFormat getFormat() const override { return format_; }
    std::uint32_t length() const override { return length_; }

private:
    struct Decoder;
    struct FrameStart {
        std::uint32_t offset;      // from the start of the data
        std::uint32_t firstFrame;  // the first sound frame it decodes to
    };

    std::size_t readChunk();
    bool decodeMore();
    bool feedDecoder();
    bool sendEndOfInput();
    bool convertFrame();
    bool countFrames(std::uint64_t& frames);

    std::unique_ptr<io::FileInputStream> stream_;
    std::unique_ptr<Decoder> decoder_;
    WaveFormat format_;
    std::uint64_t dataOffset_ = 0;
    std::uint32_t dataSize_ = 0;
    std::uint32_t remaining_ = 0;  // compressed bytes not yet read
    std::uint16_t sourceBlockAlign_ = 0;
    std::uint32_t framesPerBlock_ = 0;     // 0 when blocks hold no fixed count
    std::vector<FrameStart> frameStarts_;  // of MPEG audio, whose frames vary in size
    std::uint32_t length_ = 0;
    std::uint64_t position_ = 0;  // decoded bytes, counted from frame 0
    bool end_ = false;
    bool finished_ = false;  // the decoder has nothing more to give

    std::vector<std::uint8_t> chunk_;  // whole blocks of the data, plus FFmpeg's padding
    std::size_t chunkSize_ = 0;
    std::size_t fill_ = 0;
    std::size_t parsed_ = 0;
    std::vector<std::uint8_t> decoded_;
    std::size_t offset_ = 0;
    std::size_t pending_ = 0;
};

}  // namespace lumo::audio

#pragma once
// A source of 16-bit or 8-bit PCM frames for one sound: its format, length and
// loop settings, sequential reads and seeking by frame. A frame is one sample
// of every channel. The sound buffers read from it; the audio player opens the
// kind a resource asks for. One thread uses a reader at a time.

#include <cstddef>
#include <cstdint>

namespace lumo::audio {

// The 16 bytes of a PCM format block, field by field.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;

    bool operator==(const WaveFormat&) const = default;
};

inline constexpr std::uint16_t kWaveFormatPcm = 1;

// Sounds up to this many frames (three seconds at 44,100 Hz, whatever their
// rate) are decoded whole into a static buffer; longer ones stream.
inline constexpr std::uint32_t kStaticBufferMaxFrames = 132300;

class WaveReader {
public:
    virtual ~WaveReader() = default;

    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Up to count bytes; delivered (when given) receives how many came. Fewer
    // than asked means the sound ended. False only when the reader is closed.
    virtual bool read(void* destination, std::size_t count, std::size_t* delivered) = 0;
    virtual bool seek(std::uint32_t frame) = 0;
    virtual std::uint32_t tell() = 0;
    // No more sound to deliver.
    virtual bool isEnd() const = 0;
    // Always a PCM format.
    virtual WaveFormat getFormat() const = 0;
    virtual std::uint32_t length() const = 0;

    virtual std::uint32_t loopStart() const { return 0; }
    virtual std::uint32_t loopEnd() const { return length(); }
    // -1 loops without end, 0 plays once.
    virtual std::int32_t loopCount() const { return 0; }
    virtual bool preferStreaming() const { return length() > kStaticBufferMaxFrames; }
};

}  // namespace lumo::audio

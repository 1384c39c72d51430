#pragma once
// Hand-made RIFF WAVE files for the refusal tests and for container variants
// of files the tools wrote.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ByteWriter.h"

namespace velmarin::test {

struct RiffChunk {
    std::string id;
    std::vector<std::uint8_t> body;
};

// "RIFF", a size, "WAVE", then the chunks as given, each with its real size.
inline std::vector<std::uint8_t> riffFile(const std::vector<RiffChunk>& chunks) {
    ByteWriter w;
    w.ascii("RIFF").u32(0).ascii("WAVE");
    for (const RiffChunk& c : chunks) w.ascii(c.id).u32(static_cast<std::uint32_t>(c.body.size())).bytes(c.body);
    std::vector<std::uint8_t> bytes = w.take();
    const auto riffSize = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    return bytes;
}

inline std::vector<std::uint8_t> formatBlock(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                             std::uint16_t bits, std::uint16_t blockAlign) {
    ByteWriter w;
    w.u16(tag).u16(channels).u32(rate).u32(rate * blockAlign).u16(blockAlign).u16(bits);
    return w.take();
}

// The body of a chunk of a RIFF file; empty when it has none.
inline std::vector<std::uint8_t> chunkBody(const std::vector<std::uint8_t>& file, const std::string& id) {
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = file[at + 4] | (file[at + 5] << 8) | (file[at + 6] << 16) |
                                   (static_cast<std::uint32_t>(file[at + 7]) << 24);
        if (std::string(file.begin() + at, file.begin() + at + 4) == id) {
            const std::size_t end = std::min<std::size_t>(file.size(), at + 8 + size);
            return {file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    file.begin() + static_cast<std::ptrdiff_t>(end)};
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// A mono 16-bit PCM file of a sine at frequency for frames frames, peak
// amplitude out of 32767.
inline std::vector<std::uint8_t> toneWave(double frequency, std::uint32_t frames, std::uint32_t rate,
                                          double amplitude = 8000) {
    ByteWriter samples;
    for (std::uint32_t i = 0; i < frames; ++i)
        samples.u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(amplitude * std::sin(i * 2 * M_PI * frequency / rate))));
    return riffFile({{"fmt ", formatBlock(1, 1, rate, 16, 2)}, {"data", samples.take()}});
}

}  // namespace velmarin::test

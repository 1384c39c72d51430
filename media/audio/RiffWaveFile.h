#pragma once
// The RIFF WAVE container as the wave readers need it: the format block, which
// must be the first chunk, and where the "data" chunk lies. Damaged files are
// expected: chunk offsets are 64-bit and always move forward, and a data size
// beyond the end of the file is cut to the file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "media/audio/WaveReader.h"
#include "platform/io/FileInputStream.h"

namespace lumo::audio {

struct RiffWaveLayout {
    std::string formatBlock;  // the whole "fmt " chunk body
    std::uint64_t dataOffset = 0;
    std::uint32_t dataSize = 0;
};

// Reads the 20-byte header ("RIFF", size, "WAVE", "fmt ", format size), the
// format block, and walks the chunks after it up to the RIFF size for "data".
// nullopt for other ids, a short file or no "data" chunk. Throws IOException
// only when the file itself fails.
std::optional<RiffWaveLayout> readRiffWave(io::FileInputStream& stream);

// A WAVE file opened for a reader, with its layout read.
struct OpenedRiffWave {
    std::unique_ptr<io::FileInputStream> stream;
    RiffWaveLayout layout;
};

// nullopt when the file cannot be opened or read, or is no WAVE file with "data".
std::optional<OpenedRiffWave> openRiffWave(const std::u16string& path);

// The first 16 bytes of a format block; nullopt when the block is shorter.
std::optional<WaveFormat> parseWaveFormat(std::string_view block);

// Uncompressed sound a buffer can play: 1 or 2 channels of 8 or 16 bits, a
// rate, and a block alignment of exactly one frame.
bool isPlayablePcm(const WaveFormat& format);

// What is left of size bytes from offset in a file of fileSize bytes.
std::uint32_t cutToFile(std::uint64_t offset, std::uint32_t size, std::uint64_t fileSize);

}  // namespace lumo::audio

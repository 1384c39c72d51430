#pragma once
// A reader of compressed RIFF WAVE sound, whole files or the data of a sound
// archive's entry (FfmpegWavFileReader.h describes the one there is). It lives
// in the decoders' module, so the engine holds it through this interface.

#include <cstdint>
#include <memory>
#include <string>

#include "media/audio/WaveReader.h"
#include "platform/io/FileInputStream.h"

namespace lumo::audio {

class CompressedWavReader : public WaveReader {
public:
    // False when already open, or for a file that is not a WAVE file in a
    // format the reader decodes or has no "data" chunk.
    virtual bool open(const std::u16string& path) = 0;
    // Takes over stream; formatBlock is the whole format block of the codec.
    virtual bool openEntry(std::unique_ptr<io::FileInputStream> stream, const std::string& formatBlock,
                           std::uint64_t dataOffset, std::uint32_t dataSize) = 0;
};

}  // namespace lumo::audio

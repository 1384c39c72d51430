// The PCM and the compressed wave reader on arbitrary bytes as a file; the
// first byte chooses the read size and where a seek goes.

#include "fuzz/SoundFuzz.h"
#include "media/audio/FfmpegWavFileReader.h"
#include "media/audio/PlainWavFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::u16string path = velmarin::fuzz::writeInput("wave", data + 1, size - 1);
    lumo::audio::PlainWavFileReader plain;
    if (plain.open(path)) velmarin::fuzz::drain(plain, data[0]);
    lumo::audio::FfmpegWavFileReader compressed;
    if (compressed.open(path)) velmarin::fuzz::drain(compressed, data[0]);
    velmarin::fuzz::removeInput(path);
    return 0;
}

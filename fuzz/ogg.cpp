// The Ogg Vorbis reader on arbitrary bytes, as a whole file and as a range
// that starts at the input's second byte; the first byte chooses the read
// size and where a seek goes.

#include "fuzz/SoundFuzz.h"
#include "media/audio/OggFileReader.h"
#include "platform/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Undecodable input is logged as a warning, which would drown the fuzzer's own output.
    lumo::log::setOutputLevel(u"DebugString", lumo::log::kLevelError);
    const std::u16string path = velmarin::fuzz::writeInput("ogg", data + 1, size - 1);
    lumo::audio::OggFileReader whole;
    if (whole.open(path)) velmarin::fuzz::drain(whole, data[0]);
    lumo::audio::OggFileReader range;
    auto stream = std::make_unique<lumo::io::FileInputStream>(path);
    if (range.openRange(std::move(stream), 1, static_cast<std::int64_t>(size) - 2)) {
        velmarin::fuzz::drain(range, data[0]);
    }
    velmarin::fuzz::removeInput(path);
    return 0;
}

// The sound archive reader on arbitrary bytes as a file; the first byte
// chooses the entry (-1 to 6), the read size and where a seek goes.

#include "fuzz/SoundFuzz.h"
#include "media/audio/WarFileReader.h"
#include "platform/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    lumo::log::setOutputLevel(u"DebugString", lumo::log::kLevelError);
    const std::u16string path = velmarin::fuzz::writeInput("war", data + 1, size - 1);
    lumo::audio::WarFileReader reader;
    if (reader.open(path, static_cast<std::int32_t>(data[0] % 8) - 1)) velmarin::fuzz::drain(reader, data[0]);
    velmarin::fuzz::removeInput(path);
    return 0;
}

#pragma once
// What the sound reader harnesses share: the input, less its first byte, as a
// file of their own, and a reader drained to its end and sought to a frame the
// first byte chooses. Delivering more than the reader's length aborts.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/audio/WaveReader.h"
#include "platform/text/Utf8.h"

// vorbisfile loses a list of stream serial numbers when it gives up on some
// damaged chained streams; that is the library's leak, not the reader's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

namespace velmarin::fuzz {

inline std::u16string writeInput(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = "/tmp/fuzz-" + std::string(name) + "-" + std::to_string(getpid());
    std::remove(path.c_str());
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return lumo::text::utf8ToUtf16(path);
}

inline void removeInput(const std::u16string& path) { std::remove(lumo::text::utf16ToUtf8(path).c_str()); }

inline void drain(lumo::audio::WaveReader& reader, std::uint8_t choice) {
    static std::vector<std::uint8_t> buffer(8192);
    const std::uint64_t limit = std::uint64_t{reader.length()} * reader.getFormat().blockAlign;
    std::uint64_t total = 0;
    std::size_t delivered = 0;
    do {
        if (!reader.read(buffer.data(), buffer.size() - choice, &delivered)) std::abort();
        total += delivered;
    } while (delivered == buffer.size() - choice);
    if (total > limit) std::abort();
    const std::uint32_t frame = static_cast<std::uint32_t>(std::uint64_t{reader.length()} * choice / 255);
    if (reader.seek(frame)) {
        reader.read(buffer.data(), buffer.size(), &delivered);
        if (std::uint64_t{frame} * reader.getFormat().blockAlign + delivered > limit) std::abort();
    }
}

}  // namespace velmarin::fuzz

#pragma once
// Test sounds made at test time by sox, ffmpeg and oggenc, the decoded bytes
// the same tools give for them, and reading a whole sound from a reader.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "media/audio/WaveReader.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

namespace velmarin::test {

// -R: the same dither noise in every run, so a file is the same each time.
inline constexpr const char* kSox = "/usr/bin/sox -R";
inline constexpr const char* kFfmpeg = "/usr/bin/ffmpeg -hide_banner -loglevel error -nostdin -y";
inline constexpr const char* kOggenc = "/usr/bin/oggenc --quiet";
inline constexpr const char* kOggdec = "/usr/bin/oggdec --quiet";

using Bytes = std::vector<std::uint8_t>;

inline const std::string& soundFolder() {
    static const TempDir dir("velmarin-sounds");
    return dir.path();
}

inline std::string soundPath(const std::string& name) { return soundFolder() + "/" + name; }

inline std::u16string wide(const std::string& path) { return lumo::text::utf8ToUtf16(path); }

// Runs command, in which every "{out}" stands for the path of the file name
// in the sound folder, unless the file exists already; returns the path.
inline std::string makeSound(const std::string& name, std::string command) {
    const std::string path = soundPath(name);
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return path;
    for (std::size_t at; (at = command.find("{out}")) != std::string::npos;) command.replace(at, 5, "'" + path + "'");
    const ToolResult result = runTool(command);
    EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
    return path;
}

// A tone sweeping through the spectrum, so that no codec meets silence. The
// rate and channels are given to the generator too, so nothing is resampled
// and a length in samples ("1000s") means samples of the file.
inline std::string makeSweep(const std::string& name, int rate, int channels, const std::string& seconds,
                             const std::string& encoding = "-b 16") {
    const std::string format = "-r " + std::to_string(rate) + " -c " + std::to_string(channels);
    return makeSound(name, std::string(kSox) + " " + format + " -n " + format + " " + encoding + " {out} synth " +
                               seconds + " sine 200-3000 sine 300-5000 vol 0.7");
}

// Standard output of a decoding command (16-bit little-endian samples).
inline Bytes decodedBy(const std::string& command) {
    const std::string out = soundPath("decoded.raw");
    const ToolResult result = runTool(command + " > '" + out + "'");
    EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
    Bytes bytes = readAll(out);
    std::remove(out.c_str());
    return bytes;
}

inline Bytes ffmpegDecode(const std::string& path) {
    return decodedBy(std::string(kFfmpeg) + " -i '" + path + "' -f s16le -");
}

inline Bytes oggdecDecode(const std::string& path) {
    return decodedBy(std::string(kOggdec) + " -R -o - '" + path + "'");
}

// Everything the reader delivers from where it stands, piece bytes at a time.
inline Bytes readToEnd(lumo::audio::WaveReader& reader, std::size_t piece = 4096) {
    Bytes out;
    for (int guard = 0; guard < 1 << 20; ++guard) {
        const std::size_t at = out.size();
        out.resize(at + piece);
        std::size_t delivered = 0;
        EXPECT_TRUE(reader.read(out.data() + at, piece, &delivered));
        out.resize(at + delivered);
        if (delivered < piece) break;
    }
    return out;
}

// Sounds of 132,300 frames (three seconds at 44,100 Hz) play from a static
// buffer, one frame more streams. makeFile gives a file of that many frames.
template <class Reader, class MakeFile>
void expectStreamingAbove132300Frames(const MakeFile& makeFile) {
    for (std::uint32_t frames : {132300u, 132301u}) {
        Reader reader;
        ASSERT_TRUE(reader.open(wide(makeFile(frames)))) << frames;
        EXPECT_EQ(reader.length(), frames);
        EXPECT_EQ(reader.preferStreaming(), frames > 132300) << frames;
    }
}

inline Bytes slice(const Bytes& bytes, std::size_t from) {
    return from >= bytes.size() ? Bytes{} : Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
}

}  // namespace velmarin::test

// Seeded mutations of valid sound files of every kind the readers take. A
// damaged file either fails to open or opens as a consistent sound whose
// reads deliver at most its length, and no file takes long.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>

#include "media/audio/FfmpegWavFileReader.h"
#include "media/audio/OggFileReader.h"
#include "media/audio/PlainWavFileReader.h"
#include "media/audio/WarFileReader.h"
#include "platform/log/Log.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/RiffWriter.h"
#include "tests/support/WarWriter.h"

namespace velmarin::test {
namespace {

using lumo::audio::WaveReader;

enum class Kind { Wave, Ogg, Archive };

struct Seed {
    const char* name;
    Kind kind;
    Bytes bytes;
};

Bytes waveDataOf(const Bytes& file) { return WarWriter::waveData(chunkBody(file, "fmt "), chunkBody(file, "data")); }

std::vector<Seed> makeSeeds() {
    std::vector<Seed> seeds;
    const auto sox = [&](const char* name, int rate, int channels, const char* length, const char* encoding) {
        seeds.push_back({name, Kind::Wave, readAll(makeSweep(std::string("seed-") + name + ".wav", rate, channels, length, encoding))});
    };
    sox("pcm", 8000, 2, "0.02", "-b 16");
    sox("pcm8", 8000, 1, "0.02", "-b 8 -e unsigned");
    sox("ms-adpcm", 8000, 1, "0.1", "-e ms-adpcm");
    sox("ima-adpcm", 8000, 2, "0.05", "-e ima-adpcm");
    sox("gsm", 8000, 1, "0.1", "-e gsm-full-rate");
    sox("alaw", 8000, 1, "0.05", "-e a-law");
    const std::string mp3Source = makeSweep("seed-mp3-source.wav", 22050, 1, "0.12");
    seeds.push_back({"mp3", Kind::Wave,
                     readAll(makeSound("seed-mp3.wav", std::string(kFfmpeg) + " -i '" + mp3Source +
                                                            "' -b:a 32k -c:a mp3 {out}"))});
    const std::string oggSource = makeSweep("seed-ogg-source.wav", 8000, 1, "0.05");
    seeds.push_back({"ogg", Kind::Ogg, readAll(makeSound("seed.ogg", std::string(kOggenc) + " -q 0 -o {out} '" + oggSource + "'"))});

    WarWriter writer;
    writer.add({.type = 0, .data = waveDataOf(seeds[0].bytes), .hasLoop = true, .loopStart = 10, .loopEnd = 90, .loopCount = 2});
    writer.add({.type = 1, .data = waveDataOf(seeds[2].bytes)});
    writer.add({.type = 2, .data = seeds[7].bytes, .streaming = true});
    writer.add(WarWriter::fileReference("seed-pcm.wav"));
    seeds.push_back({"war", Kind::Archive, writer.buildWar()});
    seeds.push_back({"war2", Kind::Archive, writer.buildWar2()});
    for (const Seed& s : seeds) EXPECT_FALSE(s.bytes.empty()) << s.name;
    return seeds;
}

// Byte flips, extreme values over fields, cuts and repeated pieces, mostly
// near the front where the headers and tables are.
Bytes mutate(Bytes bytes, std::mt19937& rng) {
    const int rounds = 1 + static_cast<int>(rng() % 4);
    for (int r = 0; r < rounds && !bytes.empty(); ++r) {
        const std::size_t front = std::min<std::size_t>(bytes.size(), 96);
        const std::size_t at = (rng() % 3 != 0) ? rng() % front : rng() % bytes.size();
        switch (rng() % 6) {
        case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
        case 1: bytes[at] = static_cast<std::uint8_t>(rng()); break;
        case 2: {
            static const std::uint32_t kValues[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFF8, 16, 0x10000};
            const std::uint32_t v = kValues[rng() % std::size(kValues)];
            for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
            break;
        }
        case 3: bytes.resize(rng() % bytes.size()); break;
        case 4: {
            const std::size_t length = std::min<std::size_t>(rng() % 64, bytes.size() - at);
            const Bytes piece(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(rng() % bytes.size()), piece.begin(), piece.end());
            break;
        }
        default:
            for (std::size_t i = at; i < std::min(bytes.size(), at + 1 + rng() % 16); ++i) bytes[i] = static_cast<std::uint8_t>(rng());
            break;
        }
    }
    return bytes;
}

// Reads the whole sound in pieces of random size, then from a random frame.
void exercise(WaveReader& reader, std::uint64_t fileSize, bool plain, std::mt19937& rng) {
    const lumo::audio::WaveFormat f = reader.getFormat();
    ASSERT_TRUE(f.channels == 1 || f.channels == 2);
    ASSERT_TRUE(f.bitsPerSample == 8 || f.bitsPerSample == 16);
    ASSERT_EQ(f.blockAlign, f.channels * f.bitsPerSample / 8);
    ASSERT_GT(f.samplesPerSec, 0u);
    const std::uint64_t limit = std::uint64_t{reader.length()} * f.blockAlign;
    static Bytes buffer(1 << 16);
    std::uint64_t total = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        const std::size_t piece = 1 + rng() % buffer.size();
        std::size_t delivered = 0;
        ASSERT_TRUE(reader.read(buffer.data(), piece, &delivered));
        ASSERT_LE(delivered, piece);
        total += delivered;
        if (delivered < piece) break;
    }
    EXPECT_TRUE(reader.isEnd());
    EXPECT_LE(total, limit);
    if (plain) {
        EXPECT_LE(total, fileSize);
    }
    // A damaged stream may refuse any seek; none may go past the length.
    const std::uint32_t frame = static_cast<std::uint32_t>(rng() % (std::uint64_t{reader.length()} + 2));
    const bool sought = reader.seek(frame);
    if (frame > reader.length()) {
        EXPECT_FALSE(sought);
    }
    if (sought) {
        std::size_t delivered = 0;
        ASSERT_TRUE(reader.read(buffer.data(), 4096, &delivered));
        EXPECT_LE(std::uint64_t{frame} * f.blockAlign + delivered, limit);
    }
}

TEST(ReaderMutation, TenThousandDamagedFilesOpenFalseOrReadOnlyWhatTheyHold) {
    const std::vector<Seed> seeds = makeSeeds();
    // The type-5 entry of the archives names a file beside them.
    const std::string folder = soundFolder();
    const std::string path = folder + "/mutated.bin";
    // Undecodable Ogg files are logged as warnings; thousands of them would only fill the output.
    lumo::log::setOutputLevel(u"DebugString", lumo::log::kLevelError);

    int opened = 0;
    auto slowest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 10000; ++i) {
        std::mt19937 rng(static_cast<std::uint32_t>(i));
        const Seed& seed = seeds[static_cast<std::size_t>(i) % seeds.size()];
        const Bytes bytes = mutate(seed.bytes, rng);
        ASSERT_TRUE(writeAll(path, bytes));
        SCOPED_TRACE(std::string(seed.name) + " mutation " + std::to_string(i));

        const auto begin = std::chrono::steady_clock::now();
        switch (seed.kind) {
        case Kind::Wave: {
            lumo::audio::PlainWavFileReader plain;
            if (plain.open(wide(path))) {
                ++opened;
                exercise(plain, bytes.size(), true, rng);
            }
            lumo::audio::FfmpegWavFileReader compressed;
            if (compressed.open(wide(path))) {
                ++opened;
                exercise(compressed, bytes.size(), false, rng);
            }
            break;
        }
        case Kind::Ogg: {
            lumo::audio::OggFileReader ogg;
            if (ogg.open(wide(path))) {
                ++opened;
                exercise(ogg, bytes.size(), false, rng);
            }
            break;
        }
        case Kind::Archive: {
            lumo::audio::WarFileReader war;
            if (war.open(wide(path), static_cast<std::int32_t>(rng() % 5) - 1)) {
                ++opened;
                exercise(war, bytes.size(), false, rng);
            }
            break;
        }
        }
        slowest = std::max(slowest, std::chrono::steady_clock::now() - begin);
        if (HasFatalFailure()) break;
    }
    lumo::log::setOutputLevel(u"DebugString", lumo::log::kLevelWarning);
    EXPECT_LT(slowest, std::chrono::seconds(2));
    // The mutations leave many files readable, so reading is exercised too.
    EXPECT_GT(opened, 2000);
}

}  // namespace
}  // namespace velmarin::test

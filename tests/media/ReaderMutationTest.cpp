// Seeded mutations of valid and damaged sound files of every kind the readers
// take: the committed inputs of the sound fuzz harnesses (made by sox, ffmpeg
// and oggenc). A file either fails to open or opens as a consistent sound
// whose reads deliver at most its length, and no file takes long.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "media/audio/FfmpegWavFileReader.h"
#include "media/audio/OggFileReader.h"
#include "media/audio/PlainWavFileReader.h"
#include "media/audio/WarFileReader.h"
#include "platform/log/Log.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/LogOutputsGuard.h"

namespace velmarin::test {
namespace {

using lumo::audio::WaveReader;

enum class Kind { Wave, Ogg, Archive };

struct Seed {
    std::string name;
    Kind kind;
    Bytes bytes;
};

// Every input of the three harnesses, without the first byte, which only
// steers the harness.
std::vector<Seed> loadSeeds() {
    std::vector<Seed> seeds;
    const std::pair<const char*, Kind> folders[] = {{"wave", Kind::Wave}, {"ogg", Kind::Ogg}, {"war", Kind::Archive}};
    for (const auto& [folder, kind] : folders) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(VELMARIN_FUZZ_CORPUS) / folder)) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            Bytes bytes = readAll(file.string());
            if (bytes.empty()) continue;
            bytes.erase(bytes.begin());
            seeds.push_back({std::string(folder) + "/" + file.filename().string(), kind, std::move(bytes)});
        }
    }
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
            for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
                bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
            break;
        }
        case 3: bytes.resize(rng() % bytes.size()); break;
        case 4: {
            const std::size_t length = std::min<std::size_t>(rng() % 64, bytes.size() - at);
            const Bytes piece(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(rng() % bytes.size()), piece.begin(), piece.end());
            break;
        }
        default:
            for (std::size_t i = at; i < std::min(bytes.size(), at + 1 + rng() % 16); ++i)
                bytes[i] = static_cast<std::uint8_t>(rng());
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
    const std::vector<Seed> seeds = loadSeeds();
    ASSERT_GE(seeds.size(), 20u);
    TempDir dir;
    const std::string path = dir.file("mutated.bin");
    // The archives' file references name this one beside them.
    for (const Seed& seed : seeds) {
        if (seed.name == "ogg/small") {
            ASSERT_TRUE(writeAll(dir.file("small.ogg"), seed.bytes));
        }
    }
    // Undecodable Ogg files are logged as warnings; thousands of them would only fill the output.
    const velmarin::test::LogOutputsGuard outputs;
    lumo::log::setOutputLevel(u"DebugString", lumo::log::kLevelError);

    int opened = 0;
    for (int i = 0; i < 10000; ++i) {
        std::mt19937 rng(static_cast<std::uint32_t>(i));
        const Seed& seed = seeds[static_cast<std::size_t>(i) % seeds.size()];
        const Bytes bytes = mutate(seed.bytes, rng);
        ASSERT_TRUE(writeAll(path, bytes));
        SCOPED_TRACE(seed.name + " mutation " + std::to_string(i));

        // Every reader the player would try on such a file.
        const auto attempt = [&](WaveReader& reader, bool opens, bool plain) {
            if (!opens) return;
            ++opened;
            exercise(reader, bytes.size(), plain, rng);
        };
        const std::u16string file = wide(path);
        if (seed.kind == Kind::Wave) {
            lumo::audio::PlainWavFileReader plain;
            attempt(plain, plain.open(file), true);
            lumo::audio::FfmpegWavFileReader compressed;
            attempt(compressed, compressed.open(file), false);
        } else if (seed.kind == Kind::Ogg) {
            lumo::audio::OggFileReader ogg;
            attempt(ogg, ogg.open(file), false);
        } else {
            lumo::audio::WarFileReader war;
            attempt(war, war.open(file, static_cast<std::int32_t>(rng() % 5) - 1), false);
        }
        if (HasFatalFailure()) break;
    }
    // The mutations leave many files readable, so reading is exercised too.
    EXPECT_GT(opened, 2000);
}

}  // namespace
}  // namespace velmarin::test

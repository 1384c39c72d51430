#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "media/audio/FfmpegWavFileReader.h"
#include "media/audio/PlainWavFileReader.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/RiffWriter.h"

namespace velmarin::test {
namespace {

using lumo::audio::FfmpegWavFileReader;
using lumo::audio::WaveFormat;

struct CodecCase {
    const char* codec;
    const char* options;  // output options for ffmpeg; sox makes the file when empty
    int rate;
    int channels;
    // The frames of one block when decoding may start again at any block with
    // the same result; 0 when blocks depend on earlier ones or are not fixed.
    std::uint32_t independentBlock;
    int tolerance;  // largest difference from ffmpeg's own decoding
};

const CodecCase kCodecs[] = {
    {"adpcm_ms", "-c:a adpcm_ms", 44100, 2, 1012, 0},
    {"adpcm_ima_wav", "-c:a adpcm_ima_wav", 44100, 2, 1017, 0},
    {"pcm_alaw", "-c:a pcm_alaw", 44100, 2, 1, 0},
    {"pcm_mulaw", "-ac 1 -c:a pcm_mulaw", 44100, 1, 1, 0},
    {"gsm_ms", "-ar 8000 -ac 1 -c:a gsm_ms", 8000, 1, 0, 0},
    {"mp3", "-b:a 128k -c:a mp3", 44100, 2, 0, 1},
    // ffmpeg writes float as an extensible format, which is refused; sox writes the plain float tag.
    {"float", "", 22050, 2, 1, 0},
};

std::string codecPath(const CodecCase& c) { return soundPath(std::string("x-") + c.codec + ".wav"); }

// Every file in two ffmpeg runs and one sox run, and ffmpeg's decoding of each in one more.
std::vector<Bytes> makeCodecFiles() {
    const std::string source = makeSweep("codec-source.wav", 44100, 2, "0.5");
    std::string encode = std::string(kFfmpeg) + " -i '" + source + "'";
    std::string decode = kFfmpeg;
    std::string outputs;
    int index = 0;
    for (const CodecCase& c : kCodecs) {
        if (*c.options) {
            encode += std::string(" ") + c.options + " '" + codecPath(c) + "'";
        } else {
            makeSweep(std::string("x-") + c.codec + ".wav", c.rate, c.channels, "0.5", "-b 32 -e floating-point");
        }
        decode += " -i '" + codecPath(c) + "'";
        outputs += " -map " + std::to_string(index++) + ":a -f s16le '" + codecPath(c) + ".raw'";
    }
    EXPECT_EQ(runTool(encode).status, 0) << encode;
    EXPECT_EQ(runTool(decode + outputs).status, 0) << decode + outputs;
    std::vector<Bytes> decoded;
    for (const CodecCase& c : kCodecs) decoded.push_back(readAll(codecPath(c) + ".raw"));
    return decoded;
}

int largestDifference(const Bytes& a, const Bytes& b) {
    int worst = 0;
    for (std::size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2) {
        const int x = static_cast<std::int16_t>(a[i] | (a[i + 1] << 8));
        const int y = static_cast<std::int16_t>(b[i] | (b[i + 1] << 8));
        worst = std::max(worst, std::abs(x - y));
    }
    return worst;
}

void checkCodec(const CodecCase& c, const Bytes& expected) {
    ASSERT_FALSE(expected.empty());
    FfmpegWavFileReader reader;
    ASSERT_TRUE(reader.open(wide(codecPath(c))));
    const WaveFormat format = reader.getFormat();
    const WaveFormat pcm{1,
                         static_cast<std::uint16_t>(c.channels),
                         static_cast<std::uint32_t>(c.rate),
                         static_cast<std::uint32_t>(c.rate * c.channels * 2),
                         static_cast<std::uint16_t>(c.channels * 2),
                         16};
    EXPECT_EQ(format, pcm);
    EXPECT_EQ(std::size_t{reader.length()} * format.blockAlign, expected.size());
    EXPECT_FALSE(reader.preferStreaming());

    const Bytes all = readToEnd(reader, 3001);
    ASSERT_EQ(all.size(), expected.size());
    EXPECT_LE(largestDifference(all, expected), c.tolerance);
    if (c.tolerance == 0) {
        EXPECT_TRUE(all == expected);
    }
    EXPECT_TRUE(reader.isEnd());
    EXPECT_EQ(reader.tell(), reader.length());

    // Decoding starts again at the block that holds the frame.
    if (c.independentBlock > 0) {
        const std::uint32_t frame = 3 * c.independentBlock;
        ASSERT_TRUE(reader.seek(frame));
        EXPECT_FALSE(reader.isEnd());
        EXPECT_EQ(reader.tell(), frame);
        EXPECT_TRUE(readToEnd(reader) == slice(expected, std::size_t{frame} * format.blockAlign));
    }

    // The exact length is the last place a seek reaches; the next read ends.
    ASSERT_TRUE(reader.seek(reader.length()));
    EXPECT_FALSE(reader.isEnd());
    std::uint8_t buffer[64];
    std::size_t delivered = 99;
    EXPECT_TRUE(reader.read(buffer, sizeof buffer, &delivered));
    EXPECT_EQ(delivered, 0u);
    EXPECT_TRUE(reader.isEnd());
    EXPECT_EQ(reader.tell(), reader.length());
    EXPECT_FALSE(reader.seek(reader.length() + 1));

    // A seek to the middle delivers the rest of the sound, short of at most
    // the MPEG frame whose bits came in frames before it.
    const std::uint32_t half = reader.length() / 2;
    ASSERT_TRUE(reader.seek(half));
    const Bytes rest = readToEnd(reader);
    const std::size_t left = expected.size() - std::size_t{half} * format.blockAlign;
    EXPECT_LE(rest.size(), left);
    EXPECT_GE(rest.size() + std::size_t{1152} * format.blockAlign, left);
}

TEST(FfmpegWavFileReader, DecodesAsFfmpegDoesWithTheExactLength) {
    const std::vector<Bytes> decoded = makeCodecFiles();
    for (std::size_t i = 0; i < std::size(kCodecs); ++i) {
        SCOPED_TRACE(kCodecs[i].codec);
        checkCodec(kCodecs[i], decoded[i]);
    }
}

TEST(FfmpegWavFileReader, RefusesFormatsItDoesNotDecode) {
    TempDir dir;
    const Bytes samples(512, 0x55);
    struct Case {
        const char* what;
        Bytes format;
    } cases[] = {
        {"plain PCM", formatBlock(1, 1, 8000, 16, 2)},
        {"unknown tag", formatBlock(0x0050, 1, 8000, 0, 1)},
        {"extensible", formatBlock(0xFFFE, 2, 8000, 16, 4)},
        {"float of 24 bits", formatBlock(3, 1, 8000, 24, 3)},
        {"three channels", formatBlock(6, 3, 8000, 8, 3)},
        {"block alignment 0", formatBlock(6, 1, 8000, 8, 0)},
        {"rate 0", formatBlock(6, 1, 0, 8, 1)},
        {"under 16 bytes", formatBlock(6, 1, 8000, 8, 1)},
    };
    cases[std::size(cases) - 1].format.resize(14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("refused.wav");
        ASSERT_TRUE(writeAll(path, riffFile({{"fmt ", c.format}, {"data", samples}})));
        FfmpegWavFileReader reader;
        EXPECT_FALSE(reader.open(wide(path)));
        EXPECT_FALSE(reader.isOpen());
    }
    // The same data as A-law opens.
    const std::string path = dir.file("alaw.wav");
    ASSERT_TRUE(writeAll(path, riffFile({{"fmt ", formatBlock(6, 1, 8000, 8, 1)}, {"data", samples}})));
    FfmpegWavFileReader reader;
    ASSERT_TRUE(reader.open(wide(path)));
    EXPECT_EQ(reader.length(), 512u);
    EXPECT_FALSE(reader.open(wide(path)));
}

TEST(FfmpegWavFileReader, DataBeyondTheFileIsCutAndAShortReadEndsTheInput) {
    TempDir dir;
    const std::string path = dir.file("alaw.wav");
    Bytes file = riffFile({{"fmt ", formatBlock(6, 1, 8000, 8, 1)}, {"data", Bytes(100000, 0xD5)}});
    file[40] = file[41] = file[42] = 0xFF;  // the data size claims about 16 MB
    ASSERT_TRUE(writeAll(path, file));
    FfmpegWavFileReader reader;
    ASSERT_TRUE(reader.open(wide(path)));
    EXPECT_EQ(reader.length(), 100000u);

    // The file shrinks under the open reader: the sound ends where the bytes do.
    std::filesystem::resize_file(path, 44 + 20000);
    const Bytes all = readToEnd(reader, 4096);
    EXPECT_EQ(all.size(), 2u * 20000);
    EXPECT_TRUE(reader.isEnd());
}

TEST(FfmpegWavFileReader, StreamsAboveThreeSecondsAt44100Frames) {
    TempDir dir;
    expectStreamingAbove132300Frames<FfmpegWavFileReader>([&](std::uint32_t frames) {
        const std::string path = dir.file("long.wav");
        EXPECT_TRUE(
            writeAll(path, riffFile({{"fmt ", formatBlock(7, 1, 44100, 8, 1)}, {"data", Bytes(frames, 0xFF)}})));
        return path;
    });
}

// A ".wav" that is not PCM: the plain reader refuses it, the compressed one takes it.
TEST(FfmpegWavFileReader, TakesWhatThePlainReaderRefuses) {
    const std::string path = makeSweep("sox-adpcm.wav", 22050, 1, "0.1", "-e ms-adpcm");
    lumo::audio::PlainWavFileReader plain;
    EXPECT_FALSE(plain.open(wide(path)));
    FfmpegWavFileReader compressed;
    EXPECT_TRUE(compressed.open(wide(path)));
}

}  // namespace
}  // namespace velmarin::test

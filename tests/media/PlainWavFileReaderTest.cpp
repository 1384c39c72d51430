/*
 * Checks the plain PCM WAV reader against sox's raw output for sox-made files, some with their
 * container rewritten, and then against hand-built damaged files. Each valid case checks the
 * reported format, the length in frames, whole reads, frame seeks and the end of the stream. The
 * damaged files must either fail to open or deliver only the data bytes they actually hold, within
 * a time bound. Further tests cover the order of open and close, a file that shrinks while open,
 * and the streaming threshold.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "media/audio/PlainWavFileReader.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/RiffWriter.h"

namespace velmarin::test {
namespace {

using lumo::audio::PlainWavFileReader;
using lumo::audio::WaveFormat;

// The sox file of a case with its container rewritten: an 18-byte format
// block, or a LIST chunk between the format and the data.
enum class Container { AsWritten, EighteenByteFormat, ListBeforeData };

// One parameterised case: the sox encoding options decide between 8 and 16 bits, and the container
// decides whether the sox file is used as written or rebuilt by pcmFile.
struct PcmCase {
    const char* name;
    int rate;
    int channels;
    const char* encoding;
    Container container;
};

// Returns the sox file for AsWritten. Otherwise it takes the fmt and data chunk bodies out of that
// file and writes a new RIFF file named after the case, so the samples stay identical and only the
// chunk layout changes.
std::string pcmFile(const PcmCase& c) {
    const std::string source = makeSweep(std::string(c.name) + "-src.wav", c.rate, c.channels, "0.25", c.encoding);
    if (c.container == Container::AsWritten) return source;
    const Bytes original = readAll(source);
    Bytes format = chunkBody(original, "fmt ");
    std::vector<RiffChunk> chunks;
    if (c.container == Container::EighteenByteFormat) {
        // Two zero bytes make the format block 2 bytes longer than sox wrote it, and the reader
        // must still find the data chunk.
        format.push_back(0);
        format.push_back(0);
        chunks = {{"fmt ", format}, {"data", chunkBody(original, "data")}};
    } else {
        ByteWriter info;
        // An INFO list holding one ICMT subchunk whose 6 bytes are the five letters of notes and a
        // terminating zero.
        info.ascii("INFOICMT").u32(6).ascii("notes").u8(0);
        chunks = {{"fmt ", format}, {"LIST", info.take()}, {"data", chunkBody(original, "data")}};
    }
    const std::string path = soundPath(std::string(c.name) + ".wav");
    EXPECT_TRUE(writeAll(path, riffFile(chunks)));
    return path;
}

class PlainWavFiles : public ::testing::TestWithParam<PcmCase> {};

TEST_P(PlainWavFiles, ReadExactlyTheDataChunkAndSeekByFrame) {
    const PcmCase& c = GetParam();
    const std::string path = pcmFile(c);
    // Sox writes the samples raw in the file's own encoding, so these bytes are what the data
    // chunk holds.
    const Bytes expected = decodedBy(std::string(kSox) + " '" + path + "' -t raw -");
    ASSERT_FALSE(expected.empty());

    PlainWavFileReader reader;
    ASSERT_TRUE(reader.open(wide(path)));
    const WaveFormat format = reader.getFormat();
    // Only the 8-bit cases have an 8 in their options; -b 16 contains none.
    const int bits = std::string(c.encoding).find("8") != std::string::npos ? 8 : 16;
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.samplesPerSec, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(format.bitsPerSample, bits);
    // For example, stereo 16-bit gives 2 × 16 / 8 = 4 bytes a frame.
    EXPECT_EQ(format.blockAlign, c.channels * bits / 8);
    EXPECT_EQ(reader.length(), expected.size() / format.blockAlign);
    EXPECT_EQ(reader.loopStart(), 0u);
    EXPECT_EQ(reader.loopEnd(), reader.length());
    EXPECT_EQ(reader.loopCount(), 0);
    EXPECT_FALSE(reader.preferStreaming());

    EXPECT_FALSE(reader.isEnd());
    // 1001 is not a multiple of 2 or 4, so with 2- and 4-byte frames the pieces end in the middle
    // of a frame.
    EXPECT_EQ(readToEnd(reader, 1001), expected);
    EXPECT_TRUE(reader.isEnd());
    EXPECT_EQ(reader.tell(), reader.length());

    // A third of the way in; the reads from there must match expected from byte frame ×
    // blockAlign.
    const std::uint32_t frame = reader.length() / 3;
    ASSERT_TRUE(reader.seek(frame));
    EXPECT_EQ(reader.tell(), frame);
    EXPECT_FALSE(reader.isEnd());
    EXPECT_EQ(readToEnd(reader), slice(expected, std::size_t{frame} * format.blockAlign));

    ASSERT_TRUE(reader.seek(reader.length()));
    std::uint8_t byte;
    // Starts at 99 so the test sees that a read at the end succeeds and writes 0, rather than
    // leaving delivered untouched.
    std::size_t delivered = 99;
    EXPECT_TRUE(reader.read(&byte, 1, &delivered));
    EXPECT_EQ(delivered, 0u);
    EXPECT_TRUE(reader.isEnd());
    EXPECT_FALSE(reader.seek(reader.length() + 1));
}

INSTANTIATE_TEST_SUITE_P(Sox, PlainWavFiles,
                         ::testing::Values(PcmCase{"u8-mono-22050", 22050, 1, "-b 8 -e unsigned", Container::AsWritten},
                                           PcmCase{"s16-stereo-44100", 44100, 2, "-b 16", Container::AsWritten},
                                           PcmCase{"fmt18", 22050, 1, "-b 16", Container::EighteenByteFormat},
                                           PcmCase{"list", 44100, 2, "-b 8 -e unsigned", Container::ListBeforeData}),
                         [](const auto& info) {
                             // Gtest parameter names may hold only letters, digits and
                             // underscores, so the hyphens in the case names become underscores.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

TEST(PlainWavFileReader, OpensOnceAndFailsWhenClosed) {
    const std::string path = makeSweep("once.wav", 8000, 1, "0.05");
    PlainWavFileReader reader;
    std::uint8_t buffer[4];
    // Read and seek fail before open, and a second open on an open reader fails. After close, the
    // reader can open the same file again.
    EXPECT_FALSE(reader.read(buffer, 4, nullptr));
    EXPECT_FALSE(reader.seek(0));
    ASSERT_TRUE(reader.open(wide(path)));
    EXPECT_FALSE(reader.open(wide(path)));
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(reader.read(buffer, 4, nullptr));
    EXPECT_TRUE(reader.open(wide(path)));
}

// Hand-made files: what each must give.
struct Hostile {
    // A description for the trace, the file bytes, whether open must succeed and, if so, the
    // length in frames.
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool opens;
    std::uint32_t frames;  // when it opens
};

std::vector<Hostile> hostileFiles() {
    // 16-bit mono PCM at 8000 Hz with 2-byte frames, so the 200 sample bytes are 100 frames.
    const Bytes pcm16 = formatBlock(1, 1, 8000, 16, 2);
    const Bytes samples(200, 0x11);
    std::vector<Hostile> cases;
    cases.push_back({"no data chunk", riffFile({{"fmt ", pcm16}, {"LIST", Bytes(10, 0)}}), false, 0});
    // 14 bytes, two short of the 16 a PCM format block needs.
    cases.push_back({"format block under 16 bytes",
                     riffFile({{"fmt ", Bytes(pcm16.begin(), pcm16.begin() + 14)}, {"data", samples}}), false, 0});
    cases.push_back(
        {"block alignment 0", riffFile({{"fmt ", formatBlock(1, 1, 8000, 16, 0)}, {"data", samples}}), false, 0});
    cases.push_back(
        {"three channels", riffFile({{"fmt ", formatBlock(1, 3, 8000, 16, 6)}, {"data", samples}}), false, 0});
    cases.push_back({"12 bits", riffFile({{"fmt ", formatBlock(1, 1, 8000, 12, 2)}, {"data", samples}}), false, 0});
    // Two channels of 16 bits need 4 bytes a frame, not 2.
    cases.push_back(
        {"alignment not one frame", riffFile({{"fmt ", formatBlock(1, 2, 8000, 16, 2)}, {"data", samples}}), false, 0});
    cases.push_back({"rate 0", riffFile({{"fmt ", formatBlock(1, 1, 0, 16, 2)}, {"data", samples}}), false, 0});
    cases.push_back(
        {"compressed tag", riffFile({{"fmt ", formatBlock(6, 1, 8000, 8, 1)}, {"data", samples}}), false, 0});
    cases.push_back(
        {"format not first", riffFile({{"LIST", Bytes(4, 0)}, {"fmt ", pcm16}, {"data", samples}}), false, 0});
    cases.push_back({"not WAVE",
                     [&] {
                         Bytes b = riffFile({{"fmt ", pcm16}, {"data", samples}});
                         // Byte 8 is the first letter of the WAVE form type, after the RIFF id and
                         // size.
                         b[8] = 'A';
                         return b;
                     }(),
                     false, 0});
    // 15 bytes that end inside the first chunk id.
    cases.push_back(
        {"truncated header", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't'}, false, 0});
    {
        // The data size claims far more than the file holds: cut to the file.
        Bytes b = riffFile({{"fmt ", pcm16}, {"data", samples}});
        // Bytes 40 to 43 are the data size, after the 12-byte RIFF header, the 8-byte fmt header
        // with its 16-byte body, and the data id. The 0x7FFFFFFF written there is cut back to the
        // 200 bytes present, which are 100 frames.
        b[40] = b[41] = b[42] = 0xFF;
        b[43] = 0x7F;
        cases.push_back({"data size beyond the file", b, true, 100});
    }
    {
        // In 32-bit arithmetic this chunk's end wraps back onto itself.
        Bytes b = riffFile({{"fmt ", pcm16}, {"JUNK", Bytes(8, 0)}, {"data", samples}});
        // The RIFF size becomes 0xFFFFFFFF and JUNK's size at bytes 40 to 43 becomes 0xFFFFFFF8.
        // Its body starts at 44, so 44 + 0xFFFFFFF8 wraps in 32 bits to 36, the JUNK header
        // itself.
        b[4] = b[5] = b[6] = b[7] = 0xFF;
        b[40] = 0xF8;
        b[41] = b[42] = b[43] = 0xFF;
        cases.push_back({"chunk size that wraps", b, false, 0});
    }
    {
        // A format block that claims more than the file.
        Bytes b = riffFile({{"fmt ", pcm16}, {"data", samples}});
        // Bytes 16 to 19 are the fmt chunk size, here 0xFFFFFFFF.
        b[16] = b[17] = b[18] = b[19] = 0xFF;
        cases.push_back({"format size beyond the file", b, false, 0});
    }
    {
        // A RIFF size that ends the walk before "data".
        Bytes b = riffFile({{"fmt ", pcm16}, {"JUNK", Bytes(8, 0)}, {"data", samples}});
        // A RIFF size of 36 ends the form at byte 44, just after the JUNK header, so the data
        // chunk at byte 52 lies outside it.
        b[4] = 36;
        b[5] = b[6] = b[7] = 0;
        cases.push_back({"RIFF size ends before data", b, false, 0});
    }
    {
        // Two hundred thousand empty chunks before the data.
        ByteWriter many;
        // Each empty chunk is an id and a zero size, 8 bytes, so 200000 of them add 1.6 MB.
        for (int i = 0; i < 200000; ++i) many.ascii("JUNK").u32(0);
        Bytes b = riffFile({{"fmt ", pcm16}});
        const Bytes tail = many.take();
        b.insert(b.end(), tail.begin(), tail.end());
        ByteWriter data;
        data.ascii("data").u32(static_cast<std::uint32_t>(samples.size())).bytes(samples);
        const Bytes d = data.take();
        b.insert(b.end(), d.begin(), d.end());
        // The RIFF size is the file length minus the 8 bytes of the RIFF id and size, written
        // little-endian over bytes 4 to 7.
        const auto riffSize = static_cast<std::uint32_t>(b.size() - 8);
        for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
        cases.push_back({"many empty chunks", b, true, 100});
    }
    return cases;
}

TEST(PlainWavFileReader, DamagedFilesOpenFalseOrReadOnlyTheirBytes) {
    TempDir dir;
    for (const Hostile& h : hostileFiles()) {
        SCOPED_TRACE(h.what);
        // Every case reuses the same path, overwriting the previous file.
        const std::string path = dir.file("hostile.wav");
        ASSERT_TRUE(writeAll(path, h.bytes));
        const auto begin = std::chrono::steady_clock::now();
        PlainWavFileReader reader;
        ASSERT_EQ(reader.open(wide(path)), h.opens);
        if (h.opens) {
            EXPECT_EQ(reader.length(), h.frames);
            const Bytes all = readToEnd(reader);
            // Whatever the header claimed, the reader may deliver only frames × blockAlign bytes.
            EXPECT_EQ(all.size(), std::size_t{h.frames} * reader.getFormat().blockAlign);
            EXPECT_TRUE(reader.isEnd());
        }
        // A walk that went back over the chunks before each one would take
        // minutes on the many empty chunks; this only guards against that.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
    }
}

TEST(PlainWavFileReader, AFileThatShrinksWhileOpenEndsWhereItsBytesEnd) {
    TempDir dir;
    const std::string path = dir.file("shrinks.wav");
    // 8-bit mono with 1-byte frames: 300000 data bytes after a 44-byte header.
    ASSERT_TRUE(writeAll(path, riffFile({{"fmt ", formatBlock(1, 1, 8000, 8, 1)}, {"data", Bytes(300000, 7)}})));
    PlainWavFileReader reader;
    ASSERT_TRUE(reader.open(wide(path)));
    // Cutting the file to 44 + 1000 bytes leaves 1000 data bytes while the header still states
    // 300000. Reading must stop after those 1000 and report the end.
    std::filesystem::resize_file(path, 44 + 1000);
    const Bytes all = readToEnd(reader, 4096);
    EXPECT_EQ(all.size(), 1000u);
    EXPECT_TRUE(reader.isEnd());
    std::size_t delivered = 1;
    std::uint8_t byte;
    // A read past the end still succeeds, delivering 0 bytes.
    EXPECT_TRUE(reader.read(&byte, 1, &delivered));
    EXPECT_EQ(delivered, 0u);
}

TEST(PlainWavFileReader, StreamsAboveThreeSecondsAt44100Frames) {
    expectStreamingAbove132300Frames<PlainWavFileReader>([](std::uint32_t frames) {
        // 8-bit mono at 22050 Hz, one byte a frame.
        return makeSweep("frames-" + std::to_string(frames) + ".wav", 22050, 1, std::to_string(frames) + "s", "-b 8");
    });
}

}  // namespace
}  // namespace velmarin::test

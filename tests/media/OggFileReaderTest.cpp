/*
 * Checks the Ogg Vorbis reader against oggdec's decoding of the same files, which oggenc makes at
 * test time from sox sweeps. It covers whole reads, reads after seeks, the bounds of seek and
 * tell, and behaviour once closed. Further cases check that a stream inside a WAR archive stops at
 * its own entry, and that OggFileRange keeps reads and seeks within a byte window of a file.
 * Others check that a chained stream continues across a link of the same format but stops at one
 * whose rate differs, and that missing, foreign or cut files are refused.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "media/audio/OggFileRange.h"
#include "media/audio/OggFileReader.h"
#include "media/audio/WarFileReader.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/WarWriter.h"

namespace velmarin::test {
namespace {

using lumo::audio::OggFileRange;
using lumo::audio::OggFileReader;

// Each file gets its own serial number, so that files joined into a chain
// make a valid chained stream.
std::string oggFile(const std::string& name, int rate, int channels, const std::string& seconds) {
    // Starts at 100 and is incremented before each use, so the first call passes -s 101 and every
    // later call a higher serial.
    static int serial = 100;
    const std::string source = makeSweep(name + ".wav", rate, channels, seconds);
    return makeSound(name,
                     std::string(kOggenc) + " -q 2 -s " + std::to_string(++serial) + " -o {out} '" + source + "'");
}

TEST(OggFileReader, DecodesAsOggdecDoesAlsoAfterASeek) {
    const std::string path = oggFile("stereo.ogg", 44100, 2, "0.6");
    const Bytes expected = oggdecDecode(path);
    ASSERT_FALSE(expected.empty());

    OggFileReader reader;
    ASSERT_TRUE(reader.open(wide(path)));
    // Oggdec gives 16-bit samples, so two channels make 4 bytes a frame, and 44100 frames a second
    // make 176400 bytes a second.
    const lumo::audio::WaveFormat pcm{1, 2, 44100, 176400, 4, 16};
    EXPECT_EQ(reader.getFormat(), pcm);
    // length() counts frames; at 4 bytes each it must match the byte count oggdec produced.
    EXPECT_EQ(std::size_t{reader.length()} * 4, expected.size());
    // A file without loop settings reports a loop over the whole sound, from frame 0 to length(),
    // with a count of 0.
    EXPECT_EQ(reader.loopStart(), 0u);
    EXPECT_EQ(reader.loopEnd(), reader.length());
    EXPECT_EQ(reader.loopCount(), 0);
    EXPECT_FALSE(reader.preferStreaming());
    EXPECT_TRUE(readToEnd(reader, 5000) == expected);
    EXPECT_TRUE(reader.isEnd());
    EXPECT_EQ(reader.tell(), reader.length());

    // length() - 3 leaves three frames to read. After each seek, the bytes from there must equal
    // oggdec's output from byte frame × 4; for example, frame 10007 starts at byte 40028.
    for (std::uint32_t frame : {10007u, 1u, reader.length() - 3}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(reader.seek(frame));
        EXPECT_FALSE(reader.isEnd());
        EXPECT_EQ(reader.tell(), frame);
        // 1234 is not a multiple of the 4-byte frame, so the pieces end in the middle of a frame.
        EXPECT_TRUE(readToEnd(reader, 1234) == slice(expected, std::size_t{frame} * 4));
    }
    // Seeking exactly to length() is allowed and leaves nothing to read; one frame further is
    // refused.
    ASSERT_TRUE(reader.seek(reader.length()));
    EXPECT_TRUE(readToEnd(reader).empty());
    EXPECT_TRUE(reader.isEnd());
    EXPECT_FALSE(reader.seek(reader.length() + 1));

    // After close, read and seek fail and tell falls back to 0.
    reader.close();
    std::uint8_t byte;
    EXPECT_FALSE(reader.read(&byte, 1, nullptr));
    EXPECT_FALSE(reader.seek(0));
    EXPECT_EQ(reader.tell(), 0u);
}

TEST(OggFileReader, AStreamInsideAnArchiveNeverReadsPastItsEntry) {
    const std::string path = oggFile("mono.ogg", 22050, 1, "0.4");
    const Bytes ogg = readAll(path);
    const Bytes expected = oggdecDecode(path);

    // The entry is followed by another Ogg stream, which a reader that ran
    // past its end would decode as a second link.
    WarWriter writer;
    // The same Ogg bytes are added twice as entries of type 2, and only entry 0 is opened.
    writer.add({.type = 2, .data = ogg});
    writer.add({.type = 2, .data = ogg});
    TempDir dir;
    const std::string archive = dir.file("sounds.war");
    ASSERT_TRUE(writeAll(archive, writer.buildWar2(Bytes(5000, 0x4F))));
    lumo::audio::WarFileReader reader;
    ASSERT_TRUE(reader.open(wide(archive), 0));
    // The sound is mono 16-bit, so each frame is 2 bytes of oggdec's output.
    EXPECT_EQ(std::size_t{reader.length()} * 2, expected.size());
    EXPECT_TRUE(readToEnd(reader) == expected);
    EXPECT_TRUE(reader.isEnd());
}

TEST(OggFileRange, StaysInsideItsRange) {
    TempDir dir;
    const std::string path = dir.file("bytes.bin");
    // Each byte equals its own offset, so a byte read shows where it came from. Opening at offset
    // 10 with length 50 covers file bytes 10 to 59.
    Bytes bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(writeAll(path, bytes));

    OggFileRange range;
    // A negative start offset is refused.
    EXPECT_FALSE(range.open(std::make_unique<lumo::io::FileInputStream>(wide(path)), -1, 10));
    ASSERT_TRUE(range.open(std::make_unique<lumo::io::FileInputStream>(wide(path)), 10, 50));
    std::uint8_t out[100] = {};
    ASSERT_EQ(range.read(out, 20), 20u);
    EXPECT_EQ(out[0], 10);
    // After 20 bytes, tell reports 20, counted from the range start rather than from the file
    // start.
    EXPECT_EQ(range.tell(), 20);

    // A read near the end delivers only the bytes up to the end.
    ASSERT_TRUE(range.seek(-5, SEEK_END));
    // From position 45 the range holds 5 bytes, file bytes 55 to 59, and the next read delivers
    // nothing.
    EXPECT_EQ(range.read(out, 100), 5u);
    EXPECT_EQ(out[0], 55);
    EXPECT_EQ(out[4], 59);
    EXPECT_EQ(range.read(out, 100), 0u);

    // Each case starts where the one before left the position, and a refused seek leaves it
    // unchanged. From 50, {-50, SEEK_END} gives 0, {-51, SEEK_END} fails and stays at 0, and {50,
    // SEEK_SET} returns to 50. Origin 3 is none of SEEK_SET, SEEK_CUR or SEEK_END, and the INT64
    // extremes must be refused too.
    struct SeekCase {
        std::int64_t offset;
        int origin;
        bool ok;
        std::int64_t position;  // afterwards
    } cases[] = {
        {0, SEEK_END, true, 50},          {1, SEEK_END, false, 50},  {-50, SEEK_END, true, 0},
        {-51, SEEK_END, false, 0},        {50, SEEK_SET, true, 50},  {51, SEEK_SET, false, 50},
        {-1, SEEK_SET, false, 50},        {-20, SEEK_CUR, true, 30}, {20, SEEK_CUR, true, 50},
        {1, SEEK_CUR, false, 50},         {0, 3, false, 50},         {INT64_MIN, SEEK_CUR, false, 50},
        {INT64_MAX, SEEK_SET, false, 50},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.origin));
        EXPECT_EQ(range.seek(c.offset, c.origin), c.ok);
        EXPECT_EQ(range.tell(), c.position);
    }
    ASSERT_TRUE(range.seek(0, SEEK_SET));
    // A read from 0 asking for 100 bytes gets the whole 50, the last of which is file byte 59.
    EXPECT_EQ(range.read(out, 100), 50u);
    EXPECT_EQ(out[49], 59);
    range.close();
    // Once closed, the range reports not open and reads give 0 bytes.
    EXPECT_FALSE(range.isOpen());
    EXPECT_EQ(range.read(out, 1), 0u);
}

TEST(OggFileReader, AChainedStreamEndsWhereItsFormatChanges) {
    const std::string first = oggFile("first.ogg", 22050, 1, "0.3");
    const std::string same = oggFile("same.ogg", 22050, 1, "0.2");
    const std::string other = oggFile("other.ogg", 44100, 1, "0.2");
    TempDir dir;
    // Joins two Ogg files byte for byte into chain.ogg; each call overwrites the same file.
    auto chain = [&](const std::string& a, const std::string& b) {
        Bytes bytes = readAll(a);
        const Bytes more = readAll(b);
        bytes.insert(bytes.end(), more.begin(), more.end());
        const std::string path = dir.file("chain.ogg");
        EXPECT_TRUE(writeAll(path, bytes));
        return path;
    };

    {
        // Same rate and channels, so the reader plays both links and its length covers both
        // decodings.
        const std::string path = chain(first, same);
        Bytes expected = oggdecDecode(first);
        const Bytes second = oggdecDecode(same);
        expected.insert(expected.end(), second.begin(), second.end());
        OggFileReader reader;
        ASSERT_TRUE(reader.open(wide(path)));
        EXPECT_EQ(std::size_t{reader.length()} * 2, expected.size());
        EXPECT_TRUE(readToEnd(reader) == expected);
    }
    {
        // The second link is at 44100 Hz, so the reader keeps the first link's 22050 Hz format and
        // ends after the first link's frames.
        const std::string path = chain(first, other);
        const Bytes expected = oggdecDecode(first);
        OggFileReader reader;
        ASSERT_TRUE(reader.open(wide(path)));
        EXPECT_EQ(reader.getFormat().samplesPerSec, 22050u);
        EXPECT_EQ(std::size_t{reader.length()} * 2, expected.size());
        EXPECT_TRUE(readToEnd(reader) == expected);
        EXPECT_TRUE(reader.isEnd());
        EXPECT_FALSE(reader.seek(reader.length() + 1));
    }
}

TEST(OggFileReader, RefusesWhatItCannotOpenOrDecode) {
    TempDir dir;
    OggFileReader reader;
    // A missing path, 3000 bytes that are not Ogg and a file cut to a quarter of its size must all
    // fail to open and leave the reader closed.
    EXPECT_FALSE(reader.open(wide(dir.file("missing.ogg"))));
    const std::string notOgg = dir.file("not.ogg");
    ASSERT_TRUE(writeAll(notOgg, Bytes(3000, 0x4F)));
    EXPECT_FALSE(reader.open(wide(notOgg)));
    // Only the first half of the headers.
    const Bytes ogg = readAll(oggFile("short.ogg", 8000, 1, "0.1"));
    const std::string cut = dir.file("cut.ogg");
    ASSERT_TRUE(writeAll(cut, Bytes(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(ogg.size() / 4))));
    EXPECT_FALSE(reader.open(wide(cut)));
    EXPECT_FALSE(reader.isOpen());
    // short.ogg is the file oggFile made in the sound folder above, and a reader that is already
    // open refuses a second open.
    EXPECT_TRUE(reader.open(wide(soundPath("short.ogg"))));
    EXPECT_FALSE(reader.open(wide(soundPath("short.ogg"))));
}

TEST(OggFileReader, StreamsAboveThreeSecondsAt44100Frames) {
    // Sizes are in samples at 22050 Hz mono. The helper checks that 132300 frames do not prefer
    // streaming and that 132301 frames do.
    expectStreamingAbove132300Frames<OggFileReader>([](std::uint32_t frames) {
        const std::string name = "frames-" + std::to_string(frames);
        const std::string source = makeSweep(name + ".wav", 22050, 1, std::to_string(frames) + "s");
        return makeSound(name + ".ogg", std::string(kOggenc) + " -q 0 -o {out} '" + source + "'");
    });
}

}  // namespace
}  // namespace velmarin::test

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "media/audio/FfmpegWavFileReader.h"
#include "media/audio/OggFileReader.h"
#include "media/audio/PlainWavFileReader.h"
#include "media/audio/WarArchive.h"
#include "media/audio/WarFileReader.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/RiffWriter.h"
#include "tests/support/WarWriter.h"

namespace velmarin::test {
namespace {

using lumo::audio::WarFileReader;
using lumo::audio::WaveReader;

// The stand-alone sounds the archive entries are made of.
struct Sources {
    std::string pcm = makeSweep("war-pcm.wav", 22050, 2, "0.3");
    std::string adpcm = makeSweep("war-adpcm.wav", 22050, 1, "0.3", "-e ima-adpcm");
    std::string ogg = makeSound("war.ogg", std::string(kOggenc) + " -q 1 -o {out} '" + pcm + "'");
};

Bytes waveDataOf(const std::string& path) {
    const Bytes file = readAll(path);
    return WarWriter::waveData(chunkBody(file, "fmt "), chunkBody(file, "data"));
}

struct Decoded {
    lumo::audio::WaveFormat format;
    std::uint32_t length = 0;
    Bytes bytes;
};

Decoded decode(WaveReader& reader) {
    Decoded d{reader.getFormat(), reader.length(), {}};
    d.bytes = readToEnd(reader);
    return d;
}

template <class Reader>
Decoded standAlone(const std::string& path) {
    Reader reader;
    EXPECT_TRUE(reader.open(wide(path))) << path;
    return decode(reader);
}

void expectSame(const Decoded& a, const Decoded& b) {
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.length, b.length);
    EXPECT_TRUE(a.bytes == b.bytes);
    EXPECT_GT(a.bytes.size(), 0u);
}

class WarLayouts : public ::testing::TestWithParam<bool> {
protected:
    Bytes build(const WarWriter& writer) const { return GetParam() ? writer.buildWar2() : writer.buildWar(32); }
};

TEST_P(WarLayouts, EveryEntryTypeReadsAsTheStandAloneFile) {
    const Sources s;
    TempDir dir;
    // Type-5 names point beside the archive, in other letter case and with "\" as separator.
    TempDir::makeFolder(dir.file("Voice"));
    ASSERT_TRUE(writeAll(dir.file("Voice/Line01.WAV"), readAll(s.pcm)));
    ASSERT_TRUE(writeAll(dir.file("adpcm.wav"), readAll(s.adpcm)));
    ASSERT_TRUE(writeAll(dir.file("Music.ogg"), readAll(s.ogg)));

    WarWriter writer;
    writer.add({.type = 0, .data = waveDataOf(s.pcm)});
    writer.add({.type = 1, .data = waveDataOf(s.adpcm)});
    writer.add({.type = 2, .data = readAll(s.ogg)});
    writer.add(WarWriter::fileReference("voice\\line01.wav"));
    writer.add(WarWriter::fileReference("adpcm.wav"));
    writer.add(WarWriter::fileReference("music.ogg"));
    const std::string archive = dir.file("sound.war");
    ASSERT_TRUE(writeAll(archive, build(writer)));

    const Decoded pcm = standAlone<lumo::audio::PlainWavFileReader>(s.pcm);
    const Decoded adpcm = standAlone<lumo::audio::FfmpegWavFileReader>(s.adpcm);
    const Decoded ogg = standAlone<lumo::audio::OggFileReader>(s.ogg);
    const Decoded* expected[] = {&pcm, &adpcm, &ogg, &pcm, &adpcm, &ogg};
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        WarFileReader reader;
        ASSERT_TRUE(reader.open(wide(archive), index));
        EXPECT_FALSE(reader.open(wide(archive), index));
        EXPECT_FALSE(reader.preferStreaming());
        EXPECT_EQ(reader.loopStart(), 0u);
        EXPECT_EQ(reader.loopEnd(), reader.length());
        EXPECT_EQ(reader.loopCount(), 0);
        expectSame(decode(reader), *expected[index]);
        EXPECT_TRUE(reader.isEnd());
        ASSERT_TRUE(reader.seek(100));
        EXPECT_EQ(reader.tell(), 100u);
        reader.close();
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST_P(WarLayouts, TheEntryCarriesLoopSettingsAndTheStreamingFlag) {
    const Bytes pcm = WarWriter::waveData(formatBlock(1, 1, 8000, 8, 1), Bytes(1000, 128));
    WarWriter writer;
    writer.add({.type = 0,
                .data = pcm,
                .streaming = true,
                .hasLoop = true,
                .loopStart = 100,
                .loopEnd = 700,
                .loopCount = -1});
    writer.add({.type = 0, .data = pcm, .hasLoop = true, .loopStart = 0, .loopEnd = 0, .loopCount = 2});
    writer.add({.type = 0, .data = pcm, .hasLoop = true, .loopStart = 500, .loopEnd = 500, .loopCount = 1});
    // Type 0 takes its data as PCM whatever the format tag says.
    writer.add({.type = 0, .data = WarWriter::waveData(formatBlock(0x55, 1, 8000, 8, 1), Bytes(1000, 128))});
    TempDir dir;
    const std::string archive = dir.file("loops.war");
    ASSERT_TRUE(writeAll(archive, build(writer)));

    struct Expected {
        std::uint32_t loopStart, loopEnd;
        std::int32_t loopCount;
        bool streaming;
    } expected[] = {{100, 700, -1, true}, {0, 1000, 2, false}, {500, 1000, 1, false}, {0, 1000, 0, false}};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        WarFileReader reader;
        ASSERT_TRUE(reader.open(wide(archive), index));
        EXPECT_EQ(reader.length(), 1000u);
        EXPECT_EQ(reader.loopStart(), expected[index].loopStart);
        EXPECT_EQ(reader.loopEnd(), expected[index].loopEnd);
        EXPECT_EQ(reader.loopCount(), expected[index].loopCount);
        EXPECT_EQ(reader.preferStreaming(), expected[index].streaming);
        EXPECT_EQ(reader.getFormat(), (lumo::audio::WaveFormat{1, 1, 8000, 8000, 1, 8}));
    }
}

TEST_P(WarLayouts, RefusesEntriesItCannotRead) {
    const Sources s;
    TempDir dir;
    ASSERT_TRUE(writeAll(dir.file("up.wav"), readAll(s.pcm)));
    TempDir::makeFolder(dir.file("pack"));
    ASSERT_TRUE(writeAll(dir.file("pack/Voice.WAV"), readAll(s.pcm)));
    ASSERT_TRUE(writeAll(dir.file("pack/voice.txt"), readAll(s.pcm)));
    const std::string absolute = dir.file("up.wav");

    WarWriter writer;
    const auto add = [&](std::uint8_t type, Bytes data) { writer.add({.type = type, .data = std::move(data)}); };
    writer.add(WarWriter::fileReference("voice.WAV"));   // 0: the extension is compared with its letter case
    writer.add(WarWriter::fileReference("..\\up.wav"));  // 1
    writer.add(WarWriter::fileReference(absolute));      // 2
    writer.add(WarWriter::fileReference(std::string(251, 'a') + ".wav"));              // 3: name too long
    writer.add(WarWriter::fileReference("voice.txt"));                                 // 4
    writer.add(WarWriter::fileReference("missing.wav"));                               // 5
    add(3, waveDataOf(s.pcm));                                                         // 6: no such type
    add(0, WarWriter::waveData({}, Bytes(100, 0)));                                    // 7: no format block
    add(0, WarWriter::waveData(Bytes(12, 1), Bytes(100, 0)));                          // 8: format block under 16 bytes
    add(0, WarWriter::waveData(formatBlock(1, 4, 8000, 16, 8), Bytes(100, 0)));        // 9: four channels
    add(1, WarWriter::waveData(formatBlock(0x1234, 1, 8000, 4, 256), Bytes(100, 0)));  // 10: unknown codec
    add(2, Bytes(300, 7));                                                             // 11: not Ogg
    add(1, [] {  // 12: a format block size far beyond the file
        ByteWriter w;
        w.u32(0xFFFFFFF0u).u32(10).zeros(40);
        return w.take();
    }());
    writer.add(WarWriter::fileReference("voice.wav"));  // 13: the one that opens
    const std::string archive = dir.file("pack/refused.war");
    ASSERT_TRUE(writeAll(archive, build(writer)));

    for (int index = -1; index <= 14; ++index) {
        SCOPED_TRACE(index);
        WarFileReader reader;
        EXPECT_EQ(reader.open(wide(archive), index), index == 13);
        if (index != 13) {
            EXPECT_FALSE(reader.isOpen());
            EXPECT_TRUE(reader.isEnd());
            EXPECT_EQ(reader.length(), 0u);
            EXPECT_EQ(reader.tell(), 0u);
            EXPECT_EQ(reader.getFormat(), lumo::audio::WaveFormat{});
            EXPECT_FALSE(reader.seek(0));
            std::uint8_t byte;
            EXPECT_FALSE(reader.read(&byte, 1, nullptr));
        }
    }
    // A name ending in a zero byte, as a C string would be stored.
    WarWriter terminated;
    terminated.add(WarWriter::fileReference(std::string("voice.wav") + '\0'));
    ASSERT_TRUE(writeAll(archive, build(terminated)));
    WarFileReader reader;
    EXPECT_TRUE(reader.open(wide(archive), 0));
}

INSTANTIATE_TEST_SUITE_P(Both, WarLayouts, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "war2" : "war"); });

// Hand-made tables around the edges of both layouts.
std::optional<lumo::audio::WarEntry> entryOf(const Bytes& archive, std::int32_t index) {
    static const TempDir dir;
    const std::string path = dir.file("table.war");
    EXPECT_TRUE(writeAll(path, archive));
    lumo::io::FileInputStream stream(wide(path));
    return lumo::audio::readWarEntry(stream, index);
}

// A "war2" archive whose table holds starts, given from the start of body,
// which follows the table.
Bytes war2(std::uint32_t count, const std::vector<std::uint32_t>& starts, const Bytes& body) {
    const auto bodyAt = static_cast<std::uint32_t>(16 + 8 + 4 * starts.size());
    ByteWriter w;
    w.ascii("war2").u32(16).u32(0).u32(count).zeros(8);
    for (std::uint32_t s : starts) w.u32(bodyAt + s);
    w.bytes(body);
    return w.take();
}

TEST(WarArchive, OffsetTableEdges) {
    // A 13-byte entry with loop settings: an empty data area.
    const Bytes loopHeader{0x40 | 0x80 | 2, 1, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    auto entry = entryOf(war2(1, {0, 13}, loopHeader), 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->dataOffset, 16u + 8 + 8 + 13);
    EXPECT_EQ(entry->dataSize, 0u);
    EXPECT_EQ(entry->loopStart, 1u);
    EXPECT_EQ(entry->loopEnd, 9u);
    EXPECT_EQ(entry->loopCount, -1);
    EXPECT_EQ(entry->type, 2);
    EXPECT_TRUE(entry->streaming);
    // 12 bytes cannot hold that header, even with the file going on after it.
    EXPECT_FALSE(entryOf(war2(1, {0, 12}, loopHeader), 0));
    // Without loop settings one byte is the whole header.
    entry = entryOf(war2(1, {0, 1}, Bytes{5}), 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->dataSize, 0u);
    EXPECT_EQ(entry->loopEnd, 0u);
    EXPECT_EQ(entry->type, 5);
    EXPECT_FALSE(entry->streaming);

    const Bytes body(20, 1);
    {
        // Entry data first, the table at the end of the file: the last entry
        // needs the start after it.
        ByteWriter w;
        w.ascii("war2").u32(36).u32(0).u32(1).bytes(body).zeros(8).u32(16);
        EXPECT_FALSE(entryOf(w.data(), 0));
        w.u32(36);
        EXPECT_TRUE(entryOf(w.take(), 0));
    }
    // An entry that ends before it starts, or where it starts.
    EXPECT_FALSE(entryOf(war2(1, {10, 0}, body), 0));
    EXPECT_FALSE(entryOf(war2(1, {0, 0}, body), 0));
    // Index N, a negative index, a start beyond the file.
    EXPECT_TRUE(entryOf(war2(1, {0, 20}, body), 0));
    EXPECT_FALSE(entryOf(war2(1, {0, 20}, body), 1));
    EXPECT_FALSE(entryOf(war2(1, {0, 20}, body), -1));
    EXPECT_FALSE(entryOf(war2(1, {0xFFFFFF00u, 0xFFFFFF10u}, body), 0));
    // A table offset whose items lie beyond 4 GiB in 64 bits, not back at the header.
    {
        ByteWriter w;
        w.ascii("war2").u32(0xFFFFFFFCu).u32(0).u32(0x7FFFFFFF).zeros(40);
        EXPECT_FALSE(entryOf(w.take(), 0x3FFFFFFF));
    }
}

TEST(WarArchive, FixedRecordEdges) {
    auto archive = [](std::uint32_t table, std::uint32_t count, std::uint32_t stride) {
        ByteWriter w;
        w.ascii("war ").u32(table).u32(count).u32(stride).zeros(8);
        w.u32(80).u32(4).u32(1).u32(2).i32(3).u32(0x102);
        w.zeros(64);
        return w.take();
    };
    auto entry = entryOf(archive(16, 1, 24), 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->dataOffset, 80u);
    EXPECT_EQ(entry->dataSize, 4u);
    EXPECT_EQ(entry->loopStart, 1u);
    EXPECT_EQ(entry->loopEnd, 2u);
    EXPECT_EQ(entry->loopCount, 3);
    EXPECT_EQ(entry->type, 2);
    EXPECT_TRUE(entry->streaming);
    EXPECT_FALSE(entryOf(archive(16, 1, 24), 1));
    EXPECT_FALSE(entryOf(archive(16, 1, 24), -1));
    // Records beyond the file, whatever the stride multiplies to.
    EXPECT_FALSE(entryOf(archive(16, 0x7FFFFFFF, 0xFFFFFFFFu), 0x7FFFFFFE));
    EXPECT_FALSE(entryOf(archive(0xFFFFFFFFu, 1, 24), 0));
    // A stride of 0 puts every record at the first one.
    entry = entryOf(archive(16, 5, 0), 4);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->dataOffset, 80u);
    // Another magic, or a header cut short.
    Bytes other = archive(16, 1, 24);
    other[3] = '3';
    EXPECT_FALSE(entryOf(other, 0));
    EXPECT_FALSE(entryOf(Bytes{'w', 'a', 'r', ' ', 16, 0}, 0));
}

}  // namespace
}  // namespace velmarin::test

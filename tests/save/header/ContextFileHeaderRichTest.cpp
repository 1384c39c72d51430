// The rich saved-game header: the identifier read from its text, the header
// in front of every game file, and the files it refuses.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextSummaryImage.h"
#include "image/ImageBRGB.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "save/header/ContextFileHeaderRich.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "save/summary/ContextSummarizerComment.h"
#include "tests/engine/context/ContextTestManager.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/GameContextFileBuilder.h"

namespace {

using tov::ContextFileHeaderRich;
using tov::GameGuid;
using velmarin::test::ByteWriter;
using velmarin::test::FixedSummarizer;
using velmarin::test::GameContextFileBuilder;

// Bytes of the identifier as the header stores it. The tests check that parsing kGuidText gives
// exactly these bytes.
constexpr GameGuid kGuid = {0x8F, 0x16, 0x11, 0x06, 0x1D, 0xAD, 0x56, 0x4D,
                            0x8C, 0x10, 0x4D, 0x2C, 0x0D, 0x11, 0x30, 0x49};
constexpr char16_t kGuidText[] = u"{0611168F-AD1D-4D56-8C10-4D2C0D113049}";

std::uint32_t readU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Reads four bytes little-endian. The top byte is cast first so that shifting a value of 0x80
    // or more by 24 does not overflow int.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::int64_t readI64(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The low word is read at `at` and the high word four bytes later, both little-endian.
    return static_cast<std::int64_t>(readU32(bytes, at) | (static_cast<std::uint64_t>(readU32(bytes, at + 4)) << 32));
}

// The expected bytes are Python's uuid.UUID(text).bytes_le, taken once for
// this table (for the texts Python refuses, of the digits Python reads).
TEST(GameGuidTest, TheHexDigitsOfTheTextGiveTheBytesInMemoryOrder) {
    // Each case pairs a text with the bytes expected from it. Separators and other characters
    // around the hex digits are skipped, and case does not matter.
    const struct {
        std::u16string text;
        const char* pythonText;
        GameGuid bytes;
    } cases[] = {
        {u"{0611168F-AD1D-4D56-8C10-4D2C0D113049}", "{0611168F-AD1D-4D56-8C10-4D2C0D113049}", kGuid},
        {u"0611168F-AD1D-4D56-8C10-4D2C0D113049", "0611168F-AD1D-4D56-8C10-4D2C0D113049", kGuid},
        {u"0611168fad1d4d568c104d2c0d113049", "0611168fad1d4d568c104d2c0d113049", kGuid},
        {u"<<0611168f ad1d 4d56 8c10 4d2c0d113049>>", "0611168fad1d4d568c104d2c0d113049", kGuid},
        {u"(6F9619FF.8B86.D011.B42D.00C04FC964FF)", "6F9619FF8B86D011B42D00C04FC964FF",
         {0xFF, 0x19, 0x96, 0x6F, 0x86, 0x8B, 0x11, 0xD0, 0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF}},
        // Digits after the 32nd are not read.
        {u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}77", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}",
         {0xFF, 0x19, 0x96, 0x6F, 0x86, 0x8B, 0x11, 0xD0, 0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF}},
        {u"00000000-0000-0000-0000-000000000001", "00000000-0000-0000-0000-000000000001",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tov::parseGameGuid(c.text), c.bytes) << c.pythonText;
        // None of these identifiers is zero. This includes the one whose only non-zero digit is
        // the last, which lands in byte 15.
        EXPECT_FALSE(tov::isZeroGuid(tov::parseGameGuid(c.text))) << c.pythonText;
    }
}

TEST(GameGuidTest, FewerThan32DigitsGiveTheZeroIdentifierAndNoHeader) {
    // Each text here yields the zero identifier: too few digits, no digits at all, or 32 zero
    // digits.
    for (const std::u16string text : {u"", u"{0611168F-AD1D-4D56-8C10-4D2C0D11304}", u"0611168fad1d4d568c104d2c0d11304",
                                      u"{not an identifier}", u"00000000-0000-0000-0000-000000000000"}) {
        EXPECT_TRUE(tov::isZeroGuid(tov::parseGameGuid(text)));
        // A header is made only for a non-zero identifier and, as the next line shows, a non-empty
        // game name.
        EXPECT_EQ(ContextFileHeaderRich::create(text, u"Tale", nullptr, nullptr, nullptr), nullptr);
    }
    EXPECT_EQ(ContextFileHeaderRich::create(kGuidText, u"", nullptr, nullptr, nullptr), nullptr);
    const auto header = ContextFileHeaderRich::create(kGuidText, u"Tale", nullptr, nullptr, nullptr);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getGameGuid(), kGuid);
    EXPECT_EQ(header->getGameName(), u"Tale");
}

// The header of a file another program wrote, field by field.
std::vector<std::uint8_t> foreignHeader(const GameGuid& guid, std::u16string_view gameName,
                                        std::u16string_view saveName = u"", std::int32_t version = 1,
                                        std::int32_t size = 8232, std::string_view magic = "RGMH") {
    ByteWriter out;
    // Fixed part: magic, version, size, a zero thumbnail offset and size, then the 16 identifier
    // bytes, 40 bytes in all. With the four 2048-byte text fields this gives the 8232 bytes of the
    // header.
    out.tag(magic).i32(version).i32(size).i64(0).u32(0).bytes(guid.data(), guid.size());
    // Texts written as a byte run over the fields: one that outgrows its
    // field goes on in the next.
    std::vector<std::uint8_t> fields(4 * 2048, 0);
    std::size_t at = 0;
    for (char16_t unit : gameName) {
        fields[at++] = static_cast<std::uint8_t>(unit);
        fields[at++] = static_cast<std::uint8_t>(unit >> 8);
    }
    // The save name starts at the second field or right after a game name that overflowed it. A
    // 1024-unit name therefore leaves no terminator before the save name.
    at = std::max<std::size_t>(at, 2048);
    for (char16_t unit : saveName) {
        fields[at++] = static_cast<std::uint8_t>(unit);
        fields[at++] = static_cast<std::uint8_t>(unit >> 8);
    }
    // Only the game name and save name are filled; the chapter and comment fields stay zero.
    return out.bytes(fields).take();
}

// The fixture is the context manager itself, so the manager and file() come from it. The header is
// installed in the constructor, so every save writes it first.
class RichHeaderTest : public testing::Test, public velmarin::test::ContextTestManager {
protected:
    RichHeaderTest() {
        manager.addSummarizer(chapter.get());
        manager.addSummarizer(comment.get());
        manager.addSummarizer(thumbnail.get());
        manager.setFileHeader(header);
    }

    std::shared_ptr<ContextFileHeaderRich> makeHeader(const GameGuid& guid, std::u16string name) {
        // The header shares the fixture's summarizers, so it reads the same chapter, comment and
        // thumbnail items that the manager saves.
        return std::make_shared<ContextFileHeaderRich>(guid, std::move(name), chapter, comment, thumbnail);
    }
    std::vector<std::uint8_t> save(const std::string& name) {
        EXPECT_TRUE(manager.saveCurrentGame(velmarin::test::wide(file(name))));
        return velmarin::test::readAll(file(name));
    }
    // Both readers are run because the header has to be checked by the summary reader and by the
    // loader alike.
    bool readable(const std::string& name) { return manager.readFileSummary(velmarin::test::wide(file(name)), nullptr) != nullptr; }
    bool loads(const std::string& name) { return manager.loadGame(velmarin::test::wide(file(name))); }
    // The file's game with another header (null: none) in the manager.
    bool readableWith(std::shared_ptr<tov::ContextFileHeaderProvider> other, const std::string& name) {
        // The fixture's header is put back before returning, so each check starts from the same
        // game. The summary and load results must agree for every file.
        manager.setFileHeader(std::move(other));
        const bool summary = readable(name);
        const bool load = loads(name);
        manager.setFileHeader(header);
        EXPECT_EQ(summary, load) << name;
        return summary && load;
    }

    std::shared_ptr<tov::ContextSummarizerChapter> chapter = std::make_shared<tov::ContextSummarizerChapter>();
    std::shared_ptr<tov::ContextSummarizerComment> comment = std::make_shared<tov::ContextSummarizerComment>();
    std::shared_ptr<FixedSummarizer> thumbnail = std::make_shared<FixedSummarizer>(
        "thumbnail", std::make_shared<tov::ContextSummaryImage>(
                         std::shared_ptr<lumo::image::ImageBRGB>(lumo::image::ImageBRGB::create(240, 180, 4, true))));
    // This header is the one kGuid and "Tale of the Bay" describe, and the other tests compare
    // files against it.
    std::shared_ptr<ContextFileHeaderRich> header = makeHeader(kGuid, u"Tale of the Bay");
};

TEST_F(RichHeaderTest, EveryGameFileStartsWithTheHeaderAndItsThumbnailPointsAtTheBmp) {
    chapter->setChapter(u"Chapter 2");
    comment->setComment(u"before the bridge");
    const std::vector<std::uint8_t> bytes = save("slot001.sdt");
    ASSERT_GT(bytes.size(), 8232u);
    // Fixed header layout: magic at 0, version at 4, header size at 8, thumbnail offset at 12,
    // thumbnail size at 20 and identifier at 24. Four 2048-byte text fields start at 40, 2088,
    // 4136 and 6184.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RGMH");
    EXPECT_EQ(readU32(bytes, 4), 1u);
    EXPECT_EQ(readU32(bytes, 8), 8232u);
    const std::int64_t offset = readI64(bytes, 12);
    EXPECT_EQ(readU32(bytes, 20), 129654u);
    ASSERT_GT(offset, 0);
    ASSERT_LT(8232 + offset + 2, static_cast<std::int64_t>(bytes.size()));
    // The offset counts from the end of the 8232-byte header, where the game data starts. The
    // bytes there are the start of the thumbnail's BMP data.
    EXPECT_EQ(bytes[8232 + offset], 'B');
    EXPECT_EQ(bytes[8233 + offset], 'M');
    // Title, version, count; date, chapter and comment; the thumbnail's key, size and tag.
    const std::int64_t title = 2 * (std::char_traits<char16_t>::length(velmarin::test::kTestContextTitle) + 1) + 8;
    // The chapter "Chapter 2" is 9 units plus a terminator, giving 2 * 10 bytes. The comment
    // "before the bridge" is 17 + 1 units, giving 2 * 18 bytes.
    const std::int64_t before = (5 + 8 + 8) + (8 + 8 + 2 * 10) + (8 + 8 + 2 * 18);
    EXPECT_EQ(offset, title + before + 10 + 8);
    EXPECT_TRUE(std::equal(kGuid.begin(), kGuid.end(), bytes.begin() + 24));
    const auto field = [&bytes](std::size_t at) {
        ContextFileHeaderRich::TextField text;
        std::memcpy(text.data(), bytes.data() + at, text.size());
        return ContextFileHeaderRich::decodeTextField(text);
    };
    EXPECT_EQ(field(40), u"Tale of the Bay");
    EXPECT_EQ(field(2088), u"");
    EXPECT_EQ(field(4136), u"Chapter 2");
    EXPECT_EQ(field(6184), u"before the bridge");
    // "Tale of the Bay" is 15 units, or 30 bytes. The rest of the name field up to the save name
    // field is zero.
    EXPECT_TRUE(std::all_of(bytes.begin() + 40 + 30, bytes.begin() + 2088, [](std::uint8_t b) { return b == 0; }));
    // The title follows the header.
    EXPECT_EQ(bytes[8232], 'T');
    EXPECT_TRUE(readable("slot001.sdt"));
    EXPECT_TRUE(loads("slot001.sdt"));
}

TEST_F(RichHeaderTest, ASaveWithoutThumbnailWritesZeroOffsetAndSizeAndKeepsTheLastTexts) {
    chapter->setChapter(u"Prologue");
    comment->setComment(u"first");
    save("first.sdt");
    // The header keeps the chapter and comment of the last save.
    EXPECT_EQ(header->getLevelName(), u"Prologue");
    EXPECT_EQ(header->getComments(), u"first");

    thumbnail->setItem(nullptr);
    const std::vector<std::uint8_t> bytes = save("second.sdt");
    EXPECT_EQ(readI64(bytes, 12), 0);
    EXPECT_EQ(readU32(bytes, 20), 0u);
    // An empty comment item in this save clears the stored comment. The thumbnail is gone and the
    // comment was used once, so the second save records none of them.
    EXPECT_EQ(header->getComments(), u"");  // the comment is used once: this save's item was empty
    EXPECT_TRUE(loads("second.sdt"));

    // A summary without the chapter item leaves the header's chapter as it was.
    ContextFileHeaderRich::TextField none{};
    lumo::io::ByteArrayOutputStream out;
    tov::ContextSummary empty;
    header->write(out, empty, manager);
    // Writing the header alone gives exactly the fixed 8232 bytes, with no game data.
    ASSERT_EQ(out.size(), 8232u);
    std::memcpy(none.data(), out.data() + 4136, none.size());
    EXPECT_EQ(ContextFileHeaderRich::decodeTextField(none), u"Prologue");
}

TEST_F(RichHeaderTest, FilesWithoutTheHeaderOrOfAnotherGameAreRefusedAndAFoldTwinIsAccepted) {
    save("game.sdt");
    // The same file without a header: refused by the game that has one, and
    // the file with the header by a game without one.
    const std::vector<std::uint8_t> bytes = velmarin::test::readAll(file("game.sdt"));
    // Dropping the first 8232 bytes leaves the same game without its header.
    velmarin::test::writeAll(file("plain.sdt"), std::vector<std::uint8_t>(bytes.begin() + 8232, bytes.end()));
    EXPECT_FALSE(readable("plain.sdt"));
    EXPECT_FALSE(loads("plain.sdt"));
    // Without a header the manager reads the headerless file. It refuses the file that has one, so
    // the two formats do not mix.
    EXPECT_TRUE(readableWith(nullptr, "plain.sdt"));
    EXPECT_FALSE(readableWith(nullptr, "game.sdt"));

    GameGuid twin = kGuid;  // another identifier with the same fold
    twin[0] ^= 0x01;
    // Flipping the same bit in bytes 0 and 6 keeps foldGameGuid unchanged, as the next assertion
    // checks. A byte-15 flip, which changes it, is refused.
    twin[6] ^= 0x01;
    ASSERT_NE(twin, kGuid);
    ASSERT_EQ(tov::foldGameGuid(twin), tov::foldGameGuid(kGuid));
    EXPECT_TRUE(readableWith(makeHeader(twin, u"Tale of the Bay"), "game.sdt"));
    GameGuid other = kGuid;
    other[15] ^= 0x01;
    EXPECT_FALSE(readableWith(makeHeader(other, u"Tale of the Bay"), "game.sdt"));
    // The game name must match exactly: shorter, longer or differing only in case are all refused.
    EXPECT_FALSE(readableWith(makeHeader(kGuid, u"Tale of the Ba"), "game.sdt"));
    EXPECT_FALSE(readableWith(makeHeader(kGuid, u"Tale of the Bay!"), "game.sdt"));
    EXPECT_FALSE(readableWith(makeHeader(kGuid, u"tale of the bay"), "game.sdt"));
}

TEST_F(RichHeaderTest, ForeignHeadersAreCheckedFieldByField) {
    const std::u16string title = velmarin::test::kTestContextTitle;
    const auto fileWith = [&](const std::vector<std::uint8_t>& head) {
        // The game file is built from the given header bytes and a body of two VALU entries, so
        // only the header varies between cases.
        return GameContextFileBuilder(title).header(head).body(ByteWriter().tag("VALU").i32(1).u32(0).tag("VALU").i32(2).u32(0).take()).endTag().build();
    };
    const std::u16string name = u"Tale of the Bay";
    const struct {
        const char* what;
        std::vector<std::uint8_t> header;
        bool accepted;
    } cases[] = {
        {"as the game writes it", foreignHeader(kGuid, name), true},
        {"another magic", foreignHeader(kGuid, name, u"", 1, 8232, "RGMh"), false},
        {"version 2", foreignHeader(kGuid, name, u"", 2), false},
        {"size 8231", foreignHeader(kGuid, name, u"", 1, 8231), false},
        {"a save name", foreignHeader(kGuid, name, u"anything"), true},
        {"cut in the comments", [&] {
             auto h = foreignHeader(kGuid, name);
             // 8000 bytes end inside the comment field, which runs from 6184 to 8232, so the
             // header is incomplete.
             h.resize(8000);
             return h;
         }(), false},
    };
    for (const auto& c : cases) {
        velmarin::test::writeAll(file("foreign.sdt"), fileWith(c.header));
        EXPECT_EQ(readable("foreign.sdt"), c.accepted) << c.what;
        EXPECT_EQ(loads("foreign.sdt"), c.accepted) << c.what;
    }
}

// The game name is read within its 2048 bytes: a name that fills the field
// has no terminator, and what follows in the next field is not part of it.
TEST_F(RichHeaderTest, AGameNameOf1024UnitsOrMoreIsComparedWithinItsField) {
    const std::u16string full(1024, u'N');
    const std::u16string title = velmarin::test::kTestContextTitle;
    const auto fileWith = [&](const std::vector<std::uint8_t>& head) {
        return GameContextFileBuilder(title).header(head).body(ByteWriter().tag("VALU").i32(1).u32(0).tag("VALU").i32(2).u32(0).take()).endTag().build();
    };
    // A full field followed by a save name: the name is the 1024 units alone.
    velmarin::test::writeAll(file("full.sdt"), fileWith(foreignHeader(kGuid, full, u"Saved")));
    // The 1024 units fill all 2048 bytes of the field. The "Saved" that follows in the next field
    // is not part of the name.
    EXPECT_TRUE(readableWith(makeHeader(kGuid, full), "full.sdt"));
    EXPECT_FALSE(readableWith(makeHeader(kGuid, full + u"Saved"), "full.sdt"));

    // A longer name is cut to the field; the game then compares the cut name
    // with its whole name, and only a game of exactly those 1024 units matches.
    const std::u16string longer = full + u"MORE";
    manager.setFileHeader(makeHeader(kGuid, longer));
    const std::vector<std::uint8_t> bytes = save("long.sdt");
    manager.setFileHeader(header);
    // The 1028-unit name is cut to 1024 units. Its last unit starts at byte 2086, so the field has
    // no terminator.
    EXPECT_TRUE(std::all_of(bytes.begin() + 40, bytes.begin() + 2088, [](std::uint8_t b) { return b == 'N' || b == 0; }));
    EXPECT_EQ(bytes[40 + 2046], 'N');
    // The cut units do not spill into the save name field, which stays zero.
    EXPECT_TRUE(std::all_of(bytes.begin() + 2088, bytes.begin() + 4136, [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(readableWith(makeHeader(kGuid, full), "long.sdt"));
    // Comparison is with the game's whole name, so the game that wrote this file does not accept
    // it.
    EXPECT_FALSE(readableWith(makeHeader(kGuid, longer), "long.sdt"));
}

TEST(RichHeaderTextTest, TextFieldsArePaddedOrCut) {
    // Units are stored low byte first: 'a' takes bytes 0 and 1, and U+3042 takes bytes 4 and 5 as
    // 0x42 and 0x30. The rest of the field is zero.
    const auto field = ContextFileHeaderRich::encodeTextField(u"ab\u3042");
    EXPECT_EQ(field[0], 'a');
    EXPECT_EQ(field[1], 0);
    EXPECT_EQ(field[4], 0x42);
    EXPECT_EQ(field[5], 0x30);
    EXPECT_TRUE(std::all_of(field.begin() + 6, field.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(ContextFileHeaderRich::decodeTextField(field), u"ab\u3042");
    // A field of 2048 bytes holds 1024 units, so 3000 units come back as 1024.
    EXPECT_EQ(ContextFileHeaderRich::decodeTextField(ContextFileHeaderRich::encodeTextField(std::u16string(3000, u'x'))),
              std::u16string(1024, u'x'));
}

}  // namespace

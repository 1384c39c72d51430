/*
 * Tests MessageCatalogue on catalogues that MoWriter builds in memory. load parses the bytes and
 * refuses damaged ones. lookup turns an id into an entry index, and translation turns that index
 * into UTF-16 text. codePage reports the charset named by the header entry stored under the empty
 * id. Lookups go through the hash table when one with more than three usable slots is present, and
 * otherwise through a binary search over the ids, so several tests run once for each table size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/i18n/MessageCatalogue.h"
#include "platform/text/SystemCodePage.h"
#include "platform/text/TextEncoding.h"
#include "tests/support/MoWriter.h"

using lumo::i18n::MessageCatalogue;
using velmarin::test::MoWriter;

namespace {

// Turns a failed lookup into the text "(missing)", so a missing id shows up in the failure message
// instead of stopping the test.
std::u16string translationOf(const MessageCatalogue& catalogue, std::string_view id) {
    const auto index = catalogue.lookup(id);
    return index ? catalogue.translation(*index) : u"(missing)";
}

// Builds a three-line header entry with the given Content-Type line in the middle and LF after
// each line; in the charset tests only this middle line varies.
std::string header(std::string_view contentType) {
    return "Project-Id-Version: x\n" + std::string(contentType) + "\nMIME-Version: 1.0\n";
}

}  // namespace

TEST(MessageCatalogueTest, HashTableIsUsedOnlyWithMoreThanThreeSlots) {
    // Ids out of order: a binary search misses "a" and "c", the hash finds them.
    for (std::uint32_t slots : {3u, 7u}) {
        // sorted(false) keeps the ids in insertion order c, b, a, which breaks the order a binary
        // search relies on.
        const auto bytes =
            MoWriter().sorted(false).hashSize(slots).add("c", "C").add("b", "B").add("a", "A").build();
        const auto catalogue = MessageCatalogue::load(bytes);
        ASSERT_TRUE(catalogue);
        // With 3 slots the table is ignored, and the binary search still lands on "b", the middle
        // of the three entries, so only that lookup succeeds in both rounds.
        const bool hashed = slots > 3;
        EXPECT_EQ(catalogue->lookup("a").has_value(), hashed) << slots;
        EXPECT_EQ(catalogue->lookup("c").has_value(), hashed) << slots;
        EXPECT_EQ(translationOf(*catalogue, "b"), u"B") << slots;
    }
}

TEST(MessageCatalogueTest, IdsMatchWholeWithOrWithoutHash) {
    // 0 slots is below the four the hash needs, so the same lookups run once by binary search and
    // once by hash.
    for (std::uint32_t slots : {0u, 11u}) {
        const auto bytes = MoWriter()
                               .hashSize(slots)
                               .add("Save data", "セーブデータ")
                               .add("Save", "セーブ")
                               .add("Saved", "済")
                               .add("apple\0apples", std::string("one\0many", 8))
                               .add("", header("Content-Type: text/plain; charset=UTF-8"))
                               .build();
        const auto catalogue = MessageCatalogue::load(bytes);
        ASSERT_TRUE(catalogue);
        EXPECT_EQ(translationOf(*catalogue, "Save"), u"セーブ") << slots;
        EXPECT_EQ(translationOf(*catalogue, "Save data"), u"セーブデータ") << slots;
        // Prefixes, longer ids and a different case of a stored id must all miss, because ids
        // match only as whole, case-sensitive strings.
        EXPECT_FALSE(catalogue->lookup("Sav")) << slots;
        EXPECT_FALSE(catalogue->lookup("Save dat")) << slots;
        EXPECT_FALSE(catalogue->lookup("save")) << slots;
        // A plural entry answers to its singular id with its first form.
        EXPECT_EQ(translationOf(*catalogue, "apple"), u"one") << slots;
        // The plural id after the NUL does not answer as an id of its own.
        EXPECT_FALSE(catalogue->lookup("apples")) << slots;
        const std::string headerText = header("Content-Type: text/plain; charset=UTF-8");
        // The header entry itself is found under the empty id, decoded with code page 65001
        // because its charset line names UTF-8.
        EXPECT_EQ(translationOf(*catalogue, ""), lumo::text::stringToWString(headerText, 65001));
    }
}

TEST(MessageCatalogueTest, CharsetComesFromTheContentTypeLine) {
    struct Case {
        std::string header;
        std::uint32_t codePage;
    };
    // The charset value is compared exactly against a few spellings. Shift_JIS, SHIFT_JIS,
    // shift_jis, CP932 and cp932 give 932, and UTF-8 and utf-8 give 65001. Anything else gives 0,
    // including Utf-8 and a charset followed by more parameters. The field must start the line as
    // "Content-Type:" in that exact case, with no blank before the colon.
    const Case cases[] = {
        {header("Content-Type: text/plain; charset=Shift_JIS"), 932},
        {header("Content-Type: text/plain; charset=SHIFT_JIS"), 932},
        {header("Content-Type: text/plain; charset=shift_jis"), 932},
        {header("Content-Type: text/plain; charset=CP932"), 932},
        {header("Content-Type: text/plain; charset=cp932"), 932},
        {header("Content-Type: text/plain; charset=UTF-8"), 65001},
        {header("Content-Type: text/plain; charset=utf-8"), 65001},
        {header("Content-Type: text/plain; charset=Utf-8"), 0},
        {header("Content-Type: text/plain; charset=EUC-JP"), 0},
        {header("Content-Type: text/plain; charset=UTF-8; format=flowed"), 0},
        {header("Content-Type: text/plain"), 0},
        {header("Content-Type : text/plain; charset=UTF-8"), 0},
        {header("content-type: text/plain; charset=UTF-8"), 0},
        // Written with CR LF: the CR stays part of the name.
        {"Content-Type: text/plain; charset=UTF-8\r\nMIME-Version: 1.0\r\n", 0},
        // The first line that begins with the field counts.
        {"X-Content-Type: charset=CP932\nContent-Type: charset=UTF-8\nContent-Type: charset=CP932\n", 65001},
        {"Content-Type: charset=UTF-8", 65001},
        {"", 0},
    };
    // Each header is stored under the empty id next to one ordinary entry.
    for (const Case& c : cases) {
        const auto bytes = MoWriter().add("", c.header).add("x", "y").build();
        const auto catalogue = MessageCatalogue::load(bytes);
        ASSERT_TRUE(catalogue) << c.header;
        EXPECT_EQ(catalogue->codePage(), c.codePage) << c.header;
    }
    // A catalogue with no header entry also reports code page 0.
    const auto noHeader = MoWriter().add("x", "y").build();
    EXPECT_EQ(MessageCatalogue::load(noHeader)->codePage(), 0u);
}

TEST(MessageCatalogueTest, TranslationsAreConvertedWithTheCharset) {
    // The ANSI code page is set to 932 so the CR LF case decodes in a known code page; the saved
    // value is put back at the end.
    const std::uint32_t saved = lumo::text::systemCodePage();
    ASSERT_TRUE(lumo::text::setSystemCodePage(932));
    // Each catalogue holds one non-ASCII translation: the two UTF-8 bytes of é, or a Shift_JIS
    // byte pair.
    const auto utf8 = MoWriter().add("", "Content-Type: text/plain; charset=UTF-8\n").add("e", "\xC3\xA9").build();
    const auto crlf = MoWriter().add("", "Content-Type: text/plain; charset=UTF-8\r\n").add("e", "\xC3\xA9").build();
    const auto sjis = MoWriter().add("", "Content-Type: text/plain; charset=Shift_JIS\n").add("a", "\x82\xA0").build();
    EXPECT_EQ(translationOf(*MessageCatalogue::load(utf8), "e"), u"é");
    // The CR LF header names no charset, so the ANSI code page (932) decodes.
    EXPECT_EQ(translationOf(*MessageCatalogue::load(crlf), "e"), u"ﾃｩ");
    EXPECT_EQ(translationOf(*MessageCatalogue::load(sjis), "a"), u"あ");
    lumo::text::setSystemCodePage(saved);
}

TEST(MessageCatalogueTest, DamagedCataloguesAreRefused) {
    MoWriter writer;
    writer.add("", header("Content-Type: text/plain; charset=UTF-8")).add("Load", "ロード").add("Save", "セーブ");
    const std::vector<std::uint8_t> good = writer.build();
    ASSERT_TRUE(MessageCatalogue::load(good));

    // Cut anywhere before the last translation's terminator.
    for (std::size_t size = 0; size + 1 < good.size(); ++size) {
        // Every prefix that drops at least the final byte is refused, from the empty span up to
        // one byte short.
        EXPECT_FALSE(MessageCatalogue::load(std::span(good.data(), size))) << size;
    }
    // The same entries written big-endian are refused as well.
    EXPECT_FALSE(MessageCatalogue::load(MoWriter(writer).bigEndian(true).build()));

    // Returns a copy of the good bytes with a little-endian 32-bit word at offset; for example,
    // 0x20000000 at offset 8 sets bytes 8 to 11 to 00 00 00 20.
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return bytes;
    };
    // A different word at offset 0 makes the whole file unacceptable.
    EXPECT_FALSE(MessageCatalogue::load(patched(0, 0x950412DF)));
    EXPECT_FALSE(MessageCatalogue::load(patched(8, 0x20000000)));  // count far beyond the data
    EXPECT_FALSE(MessageCatalogue::load(patched(8, 0xFFFFFFFF)));
    EXPECT_FALSE(MessageCatalogue::load(patched(12, 0xFFFFFFF0)));  // id table outside
    // Makes the translation table start exactly at the end of the data.
    EXPECT_FALSE(MessageCatalogue::load(patched(16, static_cast<std::uint32_t>(good.size()))));
    // The id table starts at 28 with 8-byte entries, length first and then offset, so 28 + 8 + 4
    // is the offset field of the second id, "Load", which here points at the end of the data.
    EXPECT_FALSE(MessageCatalogue::load(patched(28 + 8 + 4, static_cast<std::uint32_t>(good.size()))));  // id string
    // With three entries the id table covers 28 to 51, so 52 is the length field of the first
    // translation, the header's.
    EXPECT_FALSE(MessageCatalogue::load(patched(28 + 24, 0xFFFFFFFF)));  // translation length

    // Translations that overlap each other to claim more than the data holds.
    MoWriter overlapping;
    // Ids id100 to id163 all have three digits, so they sort in the order they are added.
    for (int i = 0; i < 64; ++i) overlapping.add("id" + std::to_string(100 + i), "t");
    std::vector<std::uint8_t> bytes = overlapping.build();
    // The translation table follows the 64 eight-byte id entries that start at 28: 28 + 512 = 540.
    const std::uint32_t translationTable = 28 + 8 * 64;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t entry = translationTable + 8 * i;
        // Every translation entry is rewritten to start at 28 and run to the very end of the data,
        // so the 64 entries together claim about 64 times the file's size.
        const std::uint32_t length = static_cast<std::uint32_t>(bytes.size()) - 28;
        for (int b = 0; b < 4; ++b) {
            bytes[entry + b] = static_cast<std::uint8_t>(length >> (8 * b));
            bytes[entry + 4 + b] = static_cast<std::uint8_t>(28u >> (8 * b));
        }
    }
    EXPECT_FALSE(MessageCatalogue::load(bytes));
}

TEST(MessageCatalogueTest, CorruptHashSlotsFallBackToBinarySearch) {
    // Each slot table is written exactly as given, whatever the entries; lookups must still find
    // a, b and c and reject d.
    const std::vector<std::vector<std::uint32_t>> slotTables = {
        {9, 9, 9, 9, 9},        // indices beyond the entries
        {2, 2, 2, 2, 2},        // every slot names the same entry
        {0, 0, 0, 0, 0},        // empty
        {1, 2, 3, 1, 2, 3, 1},  // names the wrong entries
    };
    for (const auto& slots : slotTables) {
        const auto bytes = MoWriter().hashSlots(slots).add("a", "A").add("b", "B").add("c", "C").build();
        const auto catalogue = MessageCatalogue::load(bytes);
        ASSERT_TRUE(catalogue);
        for (const char* id : {"a", "b", "c"}) {
            // The expected text is the id in upper case: 'a' is 97, and minus 32 gives 65, which
            // is 'A'.
            EXPECT_EQ(translationOf(*catalogue, id), lumo::text::stringToWString(std::string(1, *id - 32), 65001));
        }
        EXPECT_FALSE(catalogue->lookup("d"));
    }
    // A hash table that lies outside the data.
    std::vector<std::uint8_t> bytes = MoWriter().add("a", "A").add("b", "B").build();
    // Bytes 24 and 27 are the lowest and highest bytes of the little-endian word at offset 24, so
    // these two writes make it large.
    bytes[24] = 0xF0;
    bytes[27] = 0x7F;
    const auto catalogue = MessageCatalogue::load(bytes);
    ASSERT_TRUE(catalogue);
    // Load still succeeds, and lookups fall back to the binary search.
    EXPECT_EQ(translationOf(*catalogue, "b"), u"B");
}

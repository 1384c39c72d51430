/*
 * Builds GAR archives with GarWriter and ByteWriter and checks how gar::GarFile and the lumo::io
 * helpers read them. Entry bytes are compared twice: once as read through openGarEntryStream, and
 * once as cut by dd from the file and byte range that findGarEntryLocation reports, so the
 * location and the stream must agree. Damaged headers, block tables, property pools and collection
 * trees go through refusal, which returns the exception message. Further tests cover the
 * per-full-path archive cache, path syntax inside an archive, external files kept inside the
 * archive's folder, block ids near 2^32 and a chain of 100,000 nested collections.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/archive/GarEntry.h"
#include "platform/archive/GarFile.h"
#include "platform/archive/GarIOException.h"
#include "platform/text/Utf8.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/GarWriter.h"
#include "tests/support/TempDir.h"

using velmarin::test::ByteWriter;
using velmarin::test::GarWriter;
using velmarin::test::TempDir;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The fixed seed gives the same bytes on every run, so a failure can be repeated; each byte is the
// low eight bits of one 32-bit draw.
Bytes randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    return b;
}

// Replaces any earlier file and writes in binary mode, so no byte is translated.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::u16string garWide(const std::string& s) { return lumo::text::utf8ToUtf16(s); }

// Reads in chunks of 4096 bytes until read returns 0, which ends the entry.
Bytes readAll(lumo::io::InputStream& in) {
    Bytes out;
    std::uint8_t buffer[4096];
    while (std::size_t got = in.read(buffer, sizeof buffer)) out.insert(out.end(), buffer, buffer + got);
    return out;
}

// What dd extracts from the location's file.
Bytes ddExtract(const lumo::io::GarEntryLocation& location, const std::string& scratch) {
    // With skip_bytes and count_bytes, dd takes skip and count as byte counts, so bs=65536 only
    // sets the transfer size. A failing command gives an empty vector.
    const std::string command = "dd if='" + lumo::text::utf16ToUtf8(location.path) + "' of='" + scratch +
                                "' bs=65536 iflag=skip_bytes,count_bytes status=none skip=" +
                                std::to_string(location.position) + " count=" + std::to_string(location.size);
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(scratch, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens the archive whole and, when path is given, locates it; the message of
// the refusal, or "" when everything was accepted.
std::string refusal(const Bytes& archive, const std::string& path = "") {
    // Each call writes the archive as a.gar in a new TempDir.
    TempDir dir;
    const std::string file = dir.file("a.gar");
    writeFile(file, archive);
    try {
        gar::GarFile gar;
        gar.open(garWide(file));
        // Loading the whole tree finds damage in sub-collections even when no path is looked up.
        gar.loadAllCollections();
        if (!path.empty()) {
            lumo::io::GarEntryLocation location;
            // A failed lookup throws the same exception type as a failed load, so both reach the
            // one catch below.
            gar.getEntryLocation(path, location);
        }
    } catch (const gar::IOException& e) {
        return e.message();
    }
    return "";
}

// A file child is a NAME string plus the BID of the block that holds its bytes.
GarWriter::GarChild fileChild(const std::string& name, std::uint32_t block) {
    return {{"NAME", GarWriter::stringValue(name)}, {"BID", GarWriter::int32Value(block)}};
}

// An archive whose root (block 1) holds the given children, with block 2 as a
// small data block.
Bytes rootWith(const std::vector<GarWriter::GarChild>& children, const GarWriter::TableEdit& edit = {}) {
    // The root is block 1 and block 2 holds three bytes, so fileChild("f", 2) names real data. The
    // edit hook can change the block table before it is written.
    return GarWriter::assemble({{1, GarWriter::collectionBody(children)}, {2, Bytes{1, 2, 3}}}, 1, edit);
}

// A root body written by hand: pool bytes and one child of raw properties.
Bytes rootWithPool(const std::string& pool, const std::vector<std::pair<std::uint32_t, std::string>>& properties) {
    ByteWriter w;
    // The words are laid out in this order: a zero word, then the pool length and its bytes, then
    // another zero word, then a child count of 1. The single child follows as a property count
    // and, for each property, its pool position, value length and value.
    w.u32(0).u32(static_cast<std::uint32_t>(pool.size())).ascii(pool).u32(0).u32(1);
    w.u32(static_cast<std::uint32_t>(properties.size()));
    for (const auto& [position, value] : properties)
        w.u32(position).u32(static_cast<std::uint32_t>(value.size())).ascii(value);
    return GarWriter::assemble({{1, w.take()}, {2, Bytes{9}}}, 1);
}

}  // namespace

TEST(GarFileTest, EntriesReadBackAsDdExtractsThem) {
    TempDir dir;
    const Bytes top = randomBytes(1000, 1);
    const Bytes movie = randomBytes(70000, 2);
    const Bytes empty;
    const Bytes external = randomBytes(3000, 3);
    // On disk the file is Data/Ext.bin, while the archive names it data\\ext.bin, so the lookup
    // must fold case and accept a backslash.
    TempDir::makeFolder(dir.file("Data"));
    writeFile(dir.file("Data/Ext.bin"), external);

    GarWriter writer;
    writer.root().file("top.bin", top);
    auto& movies = writer.root().folder("movies");
    movies.folder("op").file("intro.mpg", movie);
    movies.file("empty", empty);
    writer.root().external("ext", "data\\ext.bin", 100, 500);  // other case and separator than on disk
    writeFile(dir.file("pack.gar"), writer.build());
    const std::u16string archive = garWide(dir.file("pack.gar"));

    struct Case {
        const char* path;
        Bytes expected;
    };
    // A path may start with either separator. The external entry is bytes 100 to 599 of Ext.bin
    // (offset 100, size 500). The 70,000-byte movie needs more than one 65,536-byte dd transfer.
    const Case cases[] = {{"/top.bin", top},
                          {"\\movies\\op\\intro.mpg", movie},
                          {"/movies/op/intro.mpg", movie},
                          {"/movies/empty", empty},
                          {"/ext", Bytes(external.begin() + 100, external.begin() + 600)}};
    for (const Case& c : cases) {
        const auto location = lumo::io::findGarEntryLocation(archive, c.path);
        // An empty location path means the entry was not found, and dd would then have no file to
        // read.
        ASSERT_FALSE(location.path.empty()) << c.path;
        EXPECT_EQ(ddExtract(location, dir.file("dd.out")), c.expected) << c.path;
        const auto stream = lumo::io::openGarEntryStream(archive, c.path);
        ASSERT_TRUE(stream) << c.path;
        EXPECT_EQ(readAll(*stream), c.expected) << c.path;
    }
    // The location of an external entry names the file as it exists on disk, with its real case
    // and '/'.
    EXPECT_EQ(lumo::io::findGarEntryLocation(archive, "/ext").path, garWide(dir.file("Data/Ext.bin")));

    // Two entry streams at once share nothing.
    const auto a = lumo::io::openGarEntryStream(archive, "/top.bin");
    const auto b = lumo::io::openGarEntryStream(archive, "/movies/op/intro.mpg");
    // Reads alternate between the streams, yet a's second byte still follows its first, so each
    // stream keeps its own position.
    EXPECT_EQ(a->read(), top[0]);
    EXPECT_EQ(b->read(), movie[0]);
    EXPECT_EQ(a->read(), top[1]);
}

TEST(GarFileTest, CacheReturnsOneArchivePerFullPath) {
    TempDir dir;
    TempDir::makeFolder(dir.file("sub"));
    GarWriter writer;
    writer.root().file("x", Bytes{1});
    writeFile(dir.file("x.gar"), writer.build());

    // The cache gives one shared archive per full path. Spellings that resolve to the same full
    // path, through ".." or ".", get the same pointer back.
    const auto first = lumo::io::getCachedGarFile(garWide(dir.file("x.gar")));
    ASSERT_TRUE(first);
    EXPECT_EQ(lumo::io::getCachedGarFile(garWide(dir.file("x.gar"))), first);
    EXPECT_EQ(lumo::io::getCachedGarFile(garWide(dir.path() + "/sub/../x.gar")), first);
    EXPECT_EQ(lumo::io::getCachedGarFile(garWide(dir.path() + "/./x.gar")), first);
    // An empty or missing path gives null rather than throwing.
    EXPECT_EQ(lumo::io::getCachedGarFile(u""), nullptr);
    EXPECT_EQ(lumo::io::getCachedGarFile(garWide(dir.file("missing.gar"))), nullptr);

    // A damaged archive is not cached: once repaired, it opens.
    writeFile(dir.file("late.gar"), Bytes{'G', 'A', 'R'});
    // Three bytes are too short for a header, so the open fails and nothing is kept; the next call
    // opens the rewritten file.
    EXPECT_EQ(lumo::io::getCachedGarFile(garWide(dir.file("late.gar"))), nullptr);
    writeFile(dir.file("late.gar"), writer.build());
    EXPECT_TRUE(lumo::io::getCachedGarFile(garWide(dir.file("late.gar"))));
}

TEST(GarFileTest, RefusedArchives) {
    using Entries = std::vector<GarWriter::TableEntry>;
    // edit only gives the lambda the std::function type that GarWriter::TableEdit expects, taking
    // the block count, the end position and the table entries by reference.
    auto edit = [](std::function<void(std::uint32_t&, std::uint64_t&, Entries&)> f) { return f; };
    // Single header bytes are changed by hand: byte 3 inside the magic, byte 4 the version, and
    // byte 7 inside the word at offset 6, which must be zero.
    const Bytes good = rootWith({fileChild("f", 2)});
    Bytes badMagic = good;
    badMagic[3] = 'X';
    Bytes badVersion = good;
    badVersion[4] = 2;
    Bytes badZero = good;
    badZero[7] = 1;
    GarWriter::GarChild manyProperties;
    // 1,022 NAME properties plus one BID make 1,023, the largest count accepted; the copy with one
    // more is refused.
    for (int i = 0; i < 1022; ++i) manyProperties.emplace_back("NAME", GarWriter::stringValue("x"));
    manyProperties.emplace_back("BID", GarWriter::int32Value(2));
    GarWriter::GarChild tooManyProperties = manyProperties;
    tooManyProperties.emplace_back("NAME", GarWriter::stringValue("y"));

    struct Case {
        const char* what;
        Bytes archive;
        std::string message;
    };
    // Id 0xFFFFFFFF may repeat in the table. Root id 0x7FFFFFFF is found but 0x80000000 is not,
    // matching the case name about signed numbers. A collection whose BID is its own block is
    // refused.
    const Case cases[] = {
        {"a good archive", good, ""},
        {"wrong magic", badMagic, "ファイルヘッダーの識別子が合っていません。"},
        {"version 2", badVersion, "ファイルヘッダーのバージョンが合っていません。"},
        {"non-zero word at 6", badZero, "ファイルヘッダーのバージョンが合っていません。"},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 20), "ファイルの読み込みに失敗しました。"},
        {"one block", rootWith({fileChild("f", 2)}, edit([](auto& count, auto& end, Entries& e) {
             // The table is cut to one entry, with the end position set to that entry's size, and
             // this case expects the block-count message.
             e.resize(1);
             count = 1;
             end = e[0].size;
         })),
         "ファイル内のブロック数が正しくありません。"},
        {"2^24 blocks", rootWith({}, edit([](auto& count, auto&, Entries&) { count = 0x1000000; })),
         "ファイル内のブロック数が正しくありません。"},
        {"more blocks than the file holds", rootWith({}, edit([](auto& count, auto&, Entries&) { count = 0xFFFFFF; })),
         "ファイルの読み込みに失敗しました。"},
        {"a gap of one byte", rootWith({}, edit([](auto&, auto&, Entries& e) { e[1].position += 1; })),
         "ブロックの読み込み・登録に失敗しました。"},
        {"two blocks of one id", rootWith({}, edit([](auto&, auto&, Entries& e) { e[2].id = 1; })),
         "ブロックの読み込み・登録に失敗しました。"},
        {"a size past the limit", rootWith({}, edit([](auto&, auto&, Entries& e) { e[2].size = ~0ull; })),
         "ブロックの読み込み・登録に失敗しました。"},
        {"sizes summing past the limit", rootWith({}, edit([](auto& count, auto&, Entries& e) {
             // An extra entry with id 7 starts where the third ends and has a size near 2^64, so
             // the sizes summed overflow 64 bits; the count is raised to match the grown table.
             e.push_back({7, e[2].position + e[2].size, 0xFFFFFFFFFFFFFFF0ull});
             count = static_cast<std::uint32_t>(e.size());
         })),
         "ブロックの読み込み・登録に失敗しました。"},
        {"wrong end position", rootWith({}, edit([](auto&, auto& end, Entries&) { end += 1; })),
         "全ブロック末尾位置が合っていません。"},
        {"blocks without id repeat",
         rootWith({}, edit([](auto&, auto&, Entries& e) { e[2].id = 0xFFFFFFFF; })), ""},
        {"root id not in the table", GarWriter::assemble({{1, GarWriter::collectionBody({})}}, 5),
         "コレクションデータのブロック情報を取得できませんでした。"},
        {"root id negative as a signed number",
         GarWriter::assemble({{0x80000000u, GarWriter::collectionBody({})}}, 0x80000000u),
         "コレクションデータのブロック情報を取得できませんでした。"},
        {"root id 0x7FFFFFFF", GarWriter::assemble({{0x7FFFFFFFu, GarWriter::collectionBody({})}}, 0x7FFFFFFFu), ""},
        {"1,023 properties", rootWith({manyProperties}), ""},
        {"1,024 properties", rootWith({tooManyProperties}), "プロパティ数が多すぎます。"},
        {"name length byte 0", rootWithPool(std::string("\0NAME", 5), {{0, GarWriter::stringValue("n")}}),
         "プロパティ名の位置が正しくありません。"},
        {"name length byte 128", rootWithPool("\x80NAME", {{0, GarWriter::stringValue("n")}}),
         "プロパティ名の位置が正しくありません。"},
        {"name running past the pool", rootWithPool("\x05NAME", {{0, GarWriter::stringValue("n")}}),
         "プロパティ名の位置が正しくありません。"},
        {"name position past the pool", rootWithPool("\x04NAME", {{5, GarWriter::stringValue("n")}}),
         "プロパティ名の位置が正しくありません。"},
        {"a 4 GiB property length",
         GarWriter::assemble({{1, ByteWriter().u32(0).u32(5).ascii("\x04NAME").u32(0).u32(1).u32(1).u32(0)
                                       .u32(0xFFFFFFFF).take()}},
                             1),
         "ファイルの読み込みに失敗しました。"},
        {"a pool of 4 GiB", GarWriter::assemble({{1, ByteWriter().u32(0).u32(0xFFFFFFF0).take()}}, 1),
         "ファイルの読み込みに失敗しました。"},
        {"2^20 children", GarWriter::assemble({{1, ByteWriter().u32(0).u32(0).u32(0).u32(0x100000).take()}}, 1),
         "コレクション内の子要素数が大きすぎます。"},
        {"a child without a name", rootWith({{{"BID", GarWriter::int32Value(2)}}}),
         "読み込んだ子要素をコレクションへ追加できませんでした。"},
        {"a file without a block", rootWith({{{"NAME", GarWriter::stringValue("f")}}}),
         "読み込んだ子要素をコレクションへ追加できませんでした。"},
        {"a collection without a block",
         rootWith({{{"NAME", GarWriter::stringValue("c")}, {"CTYPE", GarWriter::int32Value(1)}}}),
         "読み込んだ子要素をコレクションへ追加できませんでした。"},
        {"kind 3", rootWith({{{"NAME", GarWriter::stringValue("c")}, {"CTYPE", GarWriter::int32Value(3)}}}),
         "読み込んだ子要素をコレクションへ追加できませんでした。"},
        {"two children of one name", rootWith({fileChild("f", 2), fileChild("f", 2)}),
         "読み込んだ子要素をコレクションへ追加できませんでした。"},
        {"a collection that contains itself",
         rootWith({{{"NAME", GarWriter::stringValue("me")},
                    {"CTYPE", GarWriter::int32Value(1)},
                    {"BID", GarWriter::int32Value(1)}}}),
         "コレクションの読み取りに失敗しました。"},
        {"a sub-collection in a missing block",
         rootWith({{{"NAME", GarWriter::stringValue("c")},
                    {"CTYPE", GarWriter::int32Value(1)},
                    {"BID", GarWriter::int32Value(9)}}}),
         "コレクションデータのブロック情報を取得できませんでした。"},
        {"a sub-collection whose block id is a string",
         rootWith({{{"NAME", GarWriter::stringValue("c")},
                    {"CTYPE", GarWriter::int32Value(1)},
                    {"BID", GarWriter::stringValue("2")}}}),
         "読み込んだ子要素をコレクションへ追加できませんでした。"},
    };
    // No path is given, so only opening and loading the tree are checked; an empty message means
    // the archive was accepted.
    for (const Case& c : cases) EXPECT_EQ(refusal(c.archive), c.message) << c.what;
}

TEST(GarFileTest, PathsInsideTheArchive) {
    GarWriter writer;
    writer.root().file("a.bin", Bytes{1, 2});
    writer.root().folder("movies").file("m", Bytes{3});
    // BID 77 names no block. The archive still loads, and only looking up /lost fails.
    writer.root().child({{"NAME", GarWriter::stringValue("lost")}, {"BID", GarWriter::int32Value(77)}});
    const Bytes archive = writer.build();

    struct Case {
        std::string path;
        std::string message;
    };
    // A path must start with '/' or '\\', its last part must name a file, a file cannot be walked
    // into, and a tab or the bytes \x82\xA0 are refused as characters not allowed.
    const Case cases[] = {
        {"/a.bin", ""},
        {"\\movies/m", ""},
        {"/", "リソース名'/'が無効です。"},
        {"/movies/", "リソース名'/movies/'が無効です。"},
        {"a.bin", "アーカイブ内パス指定は必ず/や\\で始まらなければなりません。"},
        {"/a.bin/x", "アーカイブ内パス指定'/a.bin/x'が無効です。"},
        {"/missing", "リソース'/missing'が見つかりません。"},
        {"/missing/m", "アーカイブ内パス指定'/missing/m'が無効です。"},
        // A path naming a collection walks into it and ends with an empty leaf.
        {"/movies", "リソース名'/movies'が無効です。"},
        {"/movies/\x82\xA0", "パス名に使用できない文字が含まれています。"},
        {"/\x82\xA0", "パス名に使用できない文字が含まれています。"},
        {"/a\tb", "パス名に使用できない文字が含まれています。"},
        {"/lost", "ブロック情報を取得できませんでした。"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(archive, c.path), c.message) << c.path;

    TempDir dir;
    writeFile(dir.file("p.gar"), archive);
    gar::GarFile gar;
    gar.open(garWide(dir.file("p.gar")));
    try {
        lumo::io::GarEntryLocation location;
        // An empty path throws rather than leaving location unset.
        gar.getEntryLocation("", location);
        ADD_FAILURE() << "an empty path was accepted";
    } catch (const gar::IOException& e) {
        EXPECT_EQ(e.message(), "アーカイブ内パス指定が空です。");
    }
    // Sub-collections load on demand when the tree was not loaded whole.
    const auto [collection, rest] = gar.findCollection("/movies/m");
    EXPECT_EQ(rest, "m");
    EXPECT_NE(collection->parent(), nullptr);
}

TEST(GarFileTest, OpenFailures) {
    // Returns an empty string when open succeeds.
    auto message = [](const std::u16string& path) {
        try {
            gar::GarFile gar;
            gar.open(path);
        } catch (const gar::IOException& e) {
            return e.message();
        }
        return std::string();
    };
    EXPECT_EQ(message(u""), "ファイル名が空です。");
    EXPECT_EQ(message(u"/nonexistent/folder/a.gar"), "アーカイブファイルが開けませんでした。");

    // A GarFile that was never opened has no root collection, so loading the tree throws.
    gar::GarFile unopened;
    try {
        unopened.loadAllCollections();
        ADD_FAILURE();
    } catch (const gar::IOException& e) {
        EXPECT_EQ(e.message(), "ルートコレクションが読み込まれていません。");
    }
}

TEST(GarFileTest, ExternalRangesStayInsideTheFolder) {
    TempDir dir;
    TempDir::makeFolder(dir.file("inner"));
    writeFile(dir.file("outside.bin"), Bytes(100, 7));
    writeFile(dir.file("inner/in.bin"), Bytes(100, 8));

    GarWriter writer;
    // External paths are taken relative to the archive's folder, inner. "../", a ".." after a
    // subfolder, and an absolute path all reach outside it, so those entries are refused.
    writer.root().external("up", "../outside.bin", 0, 10);
    writer.root().external("up-hidden", "x/../../outside.bin", 0, 10);
    writer.root().external("absolute", dir.file("outside.bin"), 0, 10);
    writer.root().external("fine", "in.bin", 5, 10);
    writer.root().external("missing-file", "nothing.bin", 0, 10);
    // These two children show that an external entry needs EXTF-SIZE as a 64-bit value: without
    // it, or with a 32-bit one, the entry cannot be used.
    writer.root().child({{"NAME", GarWriter::stringValue("no-size")},
                         {"CTYPE", GarWriter::int32Value(2)},
                         {"EXTF-PATH", GarWriter::stringValue("in.bin")},
                         {"EXTF-OFF", GarWriter::int64Value(0)}});
    writer.root().child({{"NAME", GarWriter::stringValue("size-as-int32")},
                         {"CTYPE", GarWriter::int32Value(2)},
                         {"EXTF-PATH", GarWriter::stringValue("in.bin")},
                         {"EXTF-OFF", GarWriter::int64Value(0)},
                         {"EXTF-SIZE", GarWriter::int32Value(4)}});
    writeFile(dir.file("inner/x.gar"), writer.build());
    const std::u16string archive = garWide(dir.file("inner/x.gar"));

    // Every refused entry gives an empty location path and a null stream, with no exception
    // escaping.
    for (const char* path : {"/up", "/up-hidden", "/absolute", "/missing-file", "/no-size", "/size-as-int32"}) {
        EXPECT_TRUE(lumo::io::findGarEntryLocation(archive, path).path.empty()) << path;
        EXPECT_EQ(lumo::io::openGarEntryStream(archive, path), nullptr) << path;
    }
    const auto fine = lumo::io::openGarEntryStream(archive, "/fine");
    ASSERT_TRUE(fine);
    // fine covers bytes 5 to 14 of in.bin, every one of them 8.
    EXPECT_EQ(readAll(*fine), Bytes(10, 8));
}

TEST(GarFileTest, HugeBlockIdNeedsNoHugeTable) {
    TempDir dir;
    const Bytes data{5, 6, 7};
    // Block id 0xFFFFFFFE is only the second of two blocks in the table, and its three bytes must
    // still be found and read.
    writeFile(dir.file("h.gar"),
              GarWriter::assemble(
                  {{1, GarWriter::collectionBody({fileChild("f", 0xFFFFFFFE)})}, {0xFFFFFFFE, data}}, 1));
    const auto stream = lumo::io::openGarEntryStream(garWide(dir.file("h.gar")), "/f");
    ASSERT_TRUE(stream);
    EXPECT_EQ(readAll(*stream), data);
}

TEST(GarFileTest, DeepNestingNeedsNoDeepRecursion) {
    // 100,000 collections, each the only child of the one before.
    constexpr std::uint32_t kDepth = 100000;
    const auto folderChild = [](std::uint32_t block) {
        return GarWriter::GarChild{{"NAME", GarWriter::stringValue("d")},
                                   {"CTYPE", GarWriter::int32Value(1)},
                                   {"BID", GarWriter::int32Value(block)}};
    };
    // The bodies differ only in the block the child names, whose four bytes
    // end the body: one is written out and the rest are copies of it.
    const Bytes folder = GarWriter::collectionBody({folderChild(0)});
    const auto folderBody = [&folder](std::uint32_t block) {
        Bytes body = folder;
        // Writes block as four little-endian bytes over the last four bytes of the body.
        for (std::size_t i = 0; i < 4; ++i) body[body.size() - 4 + i] = static_cast<std::uint8_t>(block >> (8 * i));
        return body;
    };
    // Checks the shortcut against a full collectionBody for a small id and a large one.
    for (std::uint32_t block : {2u, 0x12345678u})
        ASSERT_EQ(folderBody(block), GarWriter::collectionBody({folderChild(block)})) << block;
    std::vector<GarWriter::Block> blocks;
    blocks.reserve(kDepth);
    // Block id holds a collection whose only child lives in block id + 1, so the chain runs from
    // the root, block 1, down to block 100,000.
    for (std::uint32_t id = 1; id < kDepth; ++id) blocks.push_back({id, folderBody(id + 1)});
    // The deepest block holds a file whose data is block 1; only loading is checked, not the
    // file's bytes.
    blocks.push_back({kDepth, GarWriter::collectionBody({fileChild("leaf", 1)})});
    // Loading must accept the whole chain; a loader recursing once per level would go 100,000
    // calls deep.
    EXPECT_EQ(refusal(GarWriter::assemble(blocks, 1)), "");
}

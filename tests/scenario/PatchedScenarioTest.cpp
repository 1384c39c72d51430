/*
 * Checks that SecReader opening a patch file reads it as the scenario the patch produces. Two
 * versions of a scenario are built, written to a temporary folder and split into chunks. A patch
 * is then made that keeps the equal chunks and either differences or replaces the rest. Reading
 * the patch must give the same options, required files, code and code page as reading the new file
 * directly. The second test builds patches that cannot be matched to base.sec5 and expects open to
 * return false.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "scenario/file/CodeScrambling.h"
#include "scenario/file/SecReader.h"
#include "tests/support/PatchWriter.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TempDir.h"

using velmarin::test::PatchWriter;
using velmarin::test::ScenarioBuilder;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Chunk {
    std::string tag;
    Bytes body;  // the code chunk descrambled
};

// Splits a built scenario into its chunks, "ENDS" excluded.
std::vector<Chunk> chunksOf(const Bytes& file) {
    std::vector<Chunk> out;
    // Chunks start after the 8-byte header, and each has a 4-character tag and a little-endian u32
    // length. Nothing here checks bounds, so the input must be a complete built file ending in
    // ENDS.
    std::size_t at = 8;
    for (;;) {
        std::string tag(file.begin() + at, file.begin() + at + 4);
        const std::uint32_t length = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | file[at + 7] << 24;
        at += 8;
        if (tag == "ENDS") return out;
        Bytes body(file.begin() + at, file.begin() + at + length);
        // CODE is descrambled so that the patch writer compares and differences plain code.
        if (tag == "CODE") tov::descrambleCode(body.data(), body.size());
        out.push_back({tag, std::move(body)});
        at += length;
    }
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

ScenarioBuilder scenario(int version) {
    ScenarioBuilder b;
    b.codePages(932, 932, 932);
    b.options(velmarin::test::OptionNode::map({
        {"Title", velmarin::test::OptionNode::text(version == 1 ? u"First" : u"Second edition")},
        {"Version", velmarin::test::OptionNode::integer(version)},
        {"Manufacturer", velmarin::test::OptionNode::text(u"Maker")},
    }));
    b.requiredFiles(version == 1 ? std::vector<std::u16string>{u"a.gar"} : std::vector<std::u16string>{u"a.gar", u"b.gar"});
    Bytes code(3000);
    // Bytes follow i * 7 truncated to 8 bits. Version 2 adds 1 at every 500th index and then
    // inserts five bytes at 100, so most of its code is shifted rather than equal.
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(i * 7 + (version == 2 && i % 500 == 0));
    if (version == 2) code.insert(code.begin() + 100, {1, 2, 3, 4, 5});
    b.code(code);
    return b;
}

TEST(PatchedScenarioTest, APatchReadsAsTheNewScenario) {
    velmarin::test::TempDir dir;
    const Bytes base = scenario(1).build();
    const Bytes wanted = scenario(2).build();
    writeFile(dir.file("base.sec5"), base);
    writeFile(dir.file("new.sec5"), wanted);

    const auto oldChunks = chunksOf(base);
    const auto newChunks = chunksOf(wanted);
    ASSERT_EQ(oldChunks.size(), newChunks.size());
    for (int variant = 0; variant < 2; ++variant) {
        PatchWriter patch("BASE.SEC5");  // found without regard to case
        // chunksOf hands the writer descrambled bodies, so the writer needs the real scrambler to
        // store CODE the way the reader expects it.
        patch.setCodeScrambler([](Bytes& b) { tov::scrambleCode(b.data(), b.size()); });
        for (std::size_t i = 0; i < oldChunks.size(); ++i) {
            ASSERT_EQ(oldChunks[i].tag, newChunks[i].tag);
            // Equal chunks are kept. Variant 0 encodes changed chunks as differences with flag
            // value 7, and variant 1 stores them whole.
            if (oldChunks[i].body == newChunks[i].body) {
                patch.keep(oldChunks[i].tag);
            } else if (variant == 0) {
                patch.difference(oldChunks[i].tag, oldChunks[i].body, newChunks[i].body, 7);
            } else {
                patch.replace(oldChunks[i].tag, newChunks[i].body);
            }
        }
        writeFile(dir.file("update.sec5"), patch.build());

        tov::SecReader patched, direct;
        // Opening the patch has to find base.sec5 next to it and rebuild every chunk from it.
        ASSERT_TRUE(patched.open(lumo::text::utf8ToUtf16(dir.file("update.sec5")))) << variant;
        ASSERT_TRUE(direct.open(lumo::text::utf8ToUtf16(dir.file("new.sec5"))));
        EXPECT_EQ(patched.getOptionString("Title", u""), u"Second edition");
        EXPECT_EQ(patched.getOptionInt("Version", 0), 2);
        EXPECT_EQ(patched.requiredFiles(), direct.requiredFiles());
        ASSERT_TRUE(patched.code());
        EXPECT_EQ(Bytes(patched.code()->data(), patched.code()->data() + patched.code()->size()),
                  Bytes(direct.code()->data(), direct.code()->data() + direct.code()->size()));
        // The code page was never changed, so the rebuilt file must still give the value passed to
        // codePages.
        EXPECT_EQ(patched.optionCodePage(), 932);
    }
}

TEST(PatchedScenarioTest, PatchesThatDoNotFitTheirBaseAreRefused) {
    velmarin::test::TempDir dir;
    const Bytes base = scenario(1).build();
    writeFile(dir.file("base.sec5"), base);
    const auto chunks = chunksOf(base);

    struct Case {
        const char* name;
        std::function<void(PatchWriter&)> fill;
        const char* baseName;
    };
    // The base stays valid throughout, so each refusal comes from the patch alone: a base name
    // that is missing or leads out of the folder, a first chunk with another tag, a kind-0 chunk
    // carrying a body, an unknown kind, or a patch that stops after one chunk.
    const Case cases[] = {
        {"missing base file", [&](PatchWriter& p) { for (const auto& c : chunks) p.keep(c.tag); }, "absent.sec5"},
        {"base outside the folder", [&](PatchWriter& p) { for (const auto& c : chunks) p.keep(c.tag); }, "../base.sec5"},
        {"tag mismatch", [&](PatchWriter& p) {
             // Picks a tag that is sure to differ from the first chunk's tag.
             p.keep(chunks[0].tag == "CODE" ? "OPTN" : "CODE");
             for (std::size_t i = 1; i < chunks.size(); ++i) p.keep(chunks[i].tag);
         }, "base.sec5"},
        {"kind 0 with a body", [&](PatchWriter& p) {
             p.rawChunk(chunks[0].tag, Bytes{0, 0});
             for (std::size_t i = 1; i < chunks.size(); ++i) p.keep(chunks[i].tag);
         }, "base.sec5"},
        {"unknown kind", [&](PatchWriter& p) {
             p.rawChunk(chunks[0].tag, Bytes{3});
             for (std::size_t i = 1; i < chunks.size(); ++i) p.keep(chunks[i].tag);
         }, "base.sec5"},
        {"too few chunks", [&](PatchWriter& p) { p.keep(chunks[0].tag); }, "base.sec5"},
    };
    for (const Case& c : cases) {
        PatchWriter patch(c.baseName);
        c.fill(patch);
        writeFile(dir.file("update.sec5"), patch.build());
        tov::SecReader reader;
        // The refusal is expected as a false return from open; each case overwrites the previous
        // update.sec5.
        EXPECT_FALSE(reader.open(lumo::text::utf8ToUtf16(dir.file("update.sec5")))) << c.name;
    }
}

}  // namespace

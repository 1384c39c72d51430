#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "image/text/Font.h"
#include "image/text/GlyphCache.h"
#include "tests/support/FakeFontBackend.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelfRun.h"

namespace lumo::image {
namespace {

GlyphKey keyOf(char32_t ch, std::int32_t size = 16) {
    FontDesc desc;
    desc.face = u"F";
    desc.size = size;
    desc.blurDivisor = 1;
    return GlyphKey{desc, static_cast<std::int32_t>(ch)};
}

GlyphInfo infoOf(std::int32_t w, std::int32_t h) {
    GlyphInfo info;
    info.width = w;
    info.height = h;
    return info;
}

TEST(GlyphCacheTest, KeyHashFoldsFaceBytesThenEachNumber) {
    // Worked out by hand from the FNV-1a definition.
    struct Case {
        std::u16string face;
        std::int32_t values[8];  // width, size, weight, flags, blurX, blurY, divisor, character
        std::uint32_t hash;
    };
    const Case cases[] = {
        {u"", {0, 16, 400, 0, 0, 0, 1, 0x41}, 0x2cf907deu},
        {u"MS Gothic", {0, 16, 400, 0, 0, 0, 1, 0x3042}, 0xe9d9b71du},
        {u"@\u6f22", {-5, -16, 700, 7, 2, 3, 9, 0x1F600}, 0xd3979401u},
    };
    for (const Case& c : cases) {
        GlyphKey key;
        key.desc =
            FontDesc{c.face, c.values[0], c.values[1], c.values[2], c.values[3], c.values[4], c.values[5], c.values[6]};
        key.character = c.values[7];
        EXPECT_EQ(hashGlyphKey(key), c.hash);
    }
}

TEST(GlyphCacheTest, InsertKeepsTheFirstRecordAndCountsItsArea) {
    GlyphCache cache;
    GlyphInfo* a = cache.insert(keyOf(u'a'), infoOf(3, 4));
    GlyphInfo* again = cache.insert(keyOf(u'a'), infoOf(10, 10));
    EXPECT_EQ(a, again);
    EXPECT_EQ(a->width, 3);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.area(), 12);
    EXPECT_EQ(cache.find(keyOf(u'a')), a);
    EXPECT_EQ(cache.find(keyOf(u'a', 17)), nullptr);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.area(), 0);
}

TEST(GlyphCacheTest, TrimsTheLeastRecentlyUsedToTheEntryLimit) {
    GlyphCache cache;
    for (char32_t c = 0; c < GlyphCache::kMaxEntries; ++c) cache.insert(keyOf(0x10000 + c), infoOf(1, 1));
    // Looked up, the oldest entry becomes the newest.
    ASSERT_NE(cache.find(keyOf(0x10000)), nullptr);
    cache.insert(keyOf(0x20000), infoOf(1, 1));
    EXPECT_EQ(cache.size(), GlyphCache::kMaxEntries);
    EXPECT_TRUE(cache.contains(keyOf(0x10000)));
    EXPECT_FALSE(cache.contains(keyOf(0x10001)));
    EXPECT_TRUE(cache.contains(keyOf(0x10002)));
    EXPECT_TRUE(cache.contains(keyOf(0x20000)));
}

TEST(GlyphCacheTest, TrimsToTheAreaLimitAndNeverTheHead) {
    GlyphCache cache;
    cache.insert(keyOf(u'a'), infoOf(512, 1024));  // half the area
    cache.insert(keyOf(u'b'), infoOf(512, 1023));
    EXPECT_EQ(cache.size(), 2u);
    cache.insert(keyOf(u'c'), infoOf(1, 1025));  // over by 513: the oldest goes
    EXPECT_FALSE(cache.contains(keyOf(u'a')));
    EXPECT_EQ(cache.area(), 512 * 1023 + 1025);
    // A record larger than the limit alone stays while it is the newest.
    cache.insert(keyOf(u'd'), infoOf(2048, 1024));
    EXPECT_TRUE(cache.contains(keyOf(u'd')));
    EXPECT_EQ(cache.size(), 1u);
}

TEST(GlyphCacheTest, RecordsHeldByAFontAreNotTrimmed) {
    GlyphCache cache;
    GlyphInfo* held = cache.insert(keyOf(u'a'), infoOf(1024, 1024));
    held->references = 1;
    cache.insert(keyOf(u'b'), infoOf(1, 1));
    EXPECT_TRUE(cache.contains(keyOf(u'a')));
    EXPECT_GT(cache.area(), GlyphCache::kMaxArea);
    held->references = 0;
    cache.insert(keyOf(u'c'), infoOf(1, 1));
    EXPECT_FALSE(cache.contains(keyOf(u'a')));
}

TEST(GlyphCacheTest, EqualDescriptionsShareOneRecord) {
    GlyphCache cache;
    auto state = std::make_shared<test::FakeFontState>();
    Font first(std::make_unique<test::FakeFontBackend>(state), cache);
    Font second(std::make_unique<test::FakeFontBackend>(state), cache);
    FontDesc desc;
    desc.face = u"Fake";
    ASSERT_TRUE(first.setDesc(desc));
    ASSERT_TRUE(second.setDesc(desc));
    ASSERT_TRUE(first.selectGlyph(u'x'));
    ASSERT_TRUE(second.selectGlyph(u'x'));
    EXPECT_EQ(state->glyphLoads, 1);
    GlyphKey key{first.getDesc(), u'x'};
    GlyphInfo* info = cache.find(key);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->references, 2);
    ASSERT_TRUE(second.selectGlyph(u'y'));
    EXPECT_EQ(info->references, 1);
    EXPECT_EQ(first.getGlyphImage(), (second.selectGlyph(u'x'), second.getGlyphImage()));
    EXPECT_EQ(state->bitmapLoads, 1);
}

TEST(GlyphCacheTest, TwoThousandAndOneGlyphsOfAFontTrimToTheLimit) {
    GlyphCache cache;
    Font font(std::make_unique<test::FakeFontBackend>(), cache);
    FontDesc desc;
    desc.face = u"Fake";
    desc.size = 4;  // small glyphs: the entry limit bites first
    ASSERT_TRUE(font.setDesc(desc));
    for (char32_t c = 0x4E00; c < 0x4E00 + 2001; ++c) ASSERT_TRUE(font.selectGlyph(c));
    // The last one is still selected and pinned; the first went.
    EXPECT_EQ(cache.size(), GlyphCache::kMaxEntries);
    EXPECT_FALSE(cache.contains(GlyphKey{font.getDesc(), 0x4E00}));
    ASSERT_TRUE(font.selectGlyph(0x4E01));  // looked up again: now the newest
    ASSERT_TRUE(font.selectGlyph(0x9000));  // one more
    EXPECT_EQ(cache.size(), GlyphCache::kMaxEntries);
    EXPECT_TRUE(cache.contains(GlyphKey{font.getDesc(), 0x4E01}));
    EXPECT_FALSE(cache.contains(GlyphKey{font.getDesc(), 0x4E02}));
}

// Run by the test below in a process of its own, where nothing has made the
// shared cache yet: a font made for an object of static duration before the
// cache (as the toolkit's style sheet keeps its text renderers) still holds
// a glyph when the exit releases it.
Font* fontReleasedAtExit = nullptr;

TEST(GlyphCacheAtExit, DISABLED_AFontReleasedAfterTheSharedCacheWasMade) {
    std::atexit([] {
        // A cache already destroyed has been emptied (status 3); releasing the
        // glyph then writes into freed memory.
        const bool alive = GlyphCache::instance().size() > 0;
        delete fontReleasedAtExit;
        if (!alive) std::_Exit(3);
    });
    fontReleasedAtExit = new Font(std::make_unique<test::FakeFontBackend>());
    FontDesc desc;
    desc.face = u"Fake";
    desc.size = 8;
    ASSERT_TRUE(fontReleasedAtExit->setDesc(desc));
    ASSERT_TRUE(fontReleasedAtExit->selectGlyph(u'a'));
}

TEST(GlyphCacheTest, TheSharedCacheOutlivesFontsReleasedAtExit) {
    // This test program again, quiet on its standard output.
    velmarin::test::ChildProgram child(
        "/bin/sh",
        {"-c", velmarin::test::selfRunCommand("GlyphCacheAtExit.*") + " >/dev/null", velmarin::test::selfPath()}, {});
    const velmarin::test::ProgramRun run = child.finish(60);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

}  // namespace
}  // namespace lumo::image

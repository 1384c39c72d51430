// The geometry, drawing and properties of a text area's backgrounds.

#include <climits>

#include "image/ClipRectScope.h"
#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using Background = tov::textarealayer::TextAreaLayerBackground;

// Lists each tile of an axis, in order, as its [begin, end) range.
std::vector<std::pair<std::int64_t, std::int64_t>> tilesOf(const Background::Axis& axis) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (std::int64_t k = 0; k < axis.count; ++k) out.push_back(axis.tileAt(k));
    return out;
}

TEST(TextAreaBackgroundAxis, CornersBandAndTileCounts) {
    struct Case {
        std::int64_t start, end, lead, tile, trail;
        std::int32_t mode;
        std::int64_t c0, c1, count, first;
    };
    // In mode 0, span 68 and tile 8 give 9 tiles starting at 16 + (68 - 72) / 2 = 14. With no
    // tile, first is the band's middle, (16 + 84) / 2 = 50. The last case is 4 tiles of 30 over
    // 100 pixels, starting at -50 - 10 = -60.
    const Case cases[] = {
        {0, 100, 16, 8, 16, 0, 16, 84, 9, 14},    // natural tiles centred, overhanging by 2
        {0, 100, 16, 8, 16, 1, 16, 84, 9, 16},    // (68 + 4) / 8 fitted tiles
        {0, 100, 16, 8, 16, 2, 16, 84, 1, 16},    // one stretched image
        {0, 100, 16, 8, 16, 3, 16, 84, 0, 16},    // other modes: nothing
        {0, 20, 16, 8, 16, 0, 10, 10, 0, 10},     // corners meet in the middle
        {5, 25, 16, 8, 16, 1, 15, 15, 0, 15},
        {0, 100, 16, 0, 16, 0, 16, 84, 0, 50},    // no band image
        {0, 100, 16, 0, 16, 1, 16, 84, 0, 16},
        {0, 100, 16, 0, 16, 2, 16, 84, 1, 16},
        {0, 30, 10, 16, 10, 1, 10, 20, 1, 10},    // a band shorter than a tile
        {-50, 50, 0, 30, 0, 0, -50, 50, 4, -60},
    };
    for (const Case& c : cases) {
        const Background::Axis a = Background::computeAxis(c.start, c.end, c.lead, c.tile, c.trail, c.mode);
        EXPECT_EQ(a.c0, c.c0) << c.end << " mode " << c.mode;
        EXPECT_EQ(a.c1, c.c1) << c.end << " mode " << c.mode;
        EXPECT_EQ(a.count, c.count) << c.end << " mode " << c.mode;
        EXPECT_EQ(a.first, c.first) << c.end << " mode " << c.mode;
    }
}

TEST(TextAreaBackgroundAxis, TilesOfEachMode) {
    const auto natural = tilesOf(Background::computeAxis(0, 100, 16, 8, 16, 0));
    ASSERT_EQ(natural.size(), 9u);
    // The 2 pixels of overhang fall at each end: 14 to 22 up to 78 to 86.
    EXPECT_EQ(natural.front(), (std::pair<std::int64_t, std::int64_t>{14, 22}));
    EXPECT_EQ(natural.back(), (std::pair<std::int64_t, std::int64_t>{78, 86}));
    // Fitted tiles of 7 or 8 pixels fill the band exactly, one after another.
    const auto fitted = tilesOf(Background::computeAxis(0, 100, 16, 8, 16, 1));
    ASSERT_EQ(fitted.size(), 9u);
    // Fitted tiles begin at c0 and each one starts where the previous ended.
    std::int64_t at = 16;
    for (const auto& [a, b] : fitted) {
        EXPECT_EQ(a, at);
        EXPECT_TRUE(b - a == 7 || b - a == 8);
        at = b;
    }
    EXPECT_EQ(at, 84);
    EXPECT_EQ(tilesOf(Background::computeAxis(0, 100, 16, 8, 16, 2)),
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{16, 84}}));
}

TEST(TextAreaBackgroundAxis, OnlyTilesMeetingARangeAreFound) {
    // A 1-pixel tile over a band of 10^9 pixels.
    const Background::Axis natural = Background::computeAxis(0, 1000000000, 0, 1, 0, 0);
    // One tile per pixel, which is a billion tiles.
    EXPECT_EQ(natural.count, 1000000000);
    EXPECT_EQ(natural.tilesMeeting(500, 510), (std::pair<std::int64_t, std::int64_t>{500, 510}));
    // A range reaching before the band starts at tile 0 and is cut there.
    EXPECT_EQ(natural.tilesMeeting(-20, 3), (std::pair<std::int64_t, std::int64_t>{0, 3}));
    // A range past the band yields an empty index range.
    EXPECT_EQ(natural.tilesMeeting(2000000000, 2000000010).first, natural.tilesMeeting(2000000000, 2000000010).second);
    // This gives (1000000007 + 1) / 3 = 333333336 fitted tiles of uneven width.
    const Background::Axis fitted = Background::computeAxis(0, 1000000007, 0, 3, 0, 1);
    const auto [from, to] = fitted.tilesMeeting(700000000, 700000040);
    ASSERT_LT(from, to);
    // from must be the first tile ending after lo, and to the first tile starting at or after hi.
    EXPECT_GT(fitted.tileAt(from).second, 700000000);
    EXPECT_LE(fitted.tileAt(from - 1).second, 700000000);
    EXPECT_LT(fitted.tileAt(to - 1).first, 700000040);
    EXPECT_GE(fitted.tileAt(to).first, 700000040);
    // Every case agrees with a scan over all tiles.
    for (std::int32_t mode = 0; mode <= 2; ++mode) {
        const Background::Axis a = Background::computeAxis(3, 140, 11, 7, 5, mode);
        for (std::int64_t lo = -5; lo < 150; lo += 3) {
            for (std::int64_t hi = lo + 1; hi < 150; hi += 7) {
                // If no tile meets the range, first stays at count and last at 0, and only
                // emptiness is required of the result.
                std::int64_t first = a.count, last = 0;
                for (std::int64_t k = 0; k < a.count; ++k) {
                    if (a.tileAt(k).first < hi && a.tileAt(k).second > lo) {
                        first = std::min(first, k);
                        last = k + 1;
                    }
                }
                const auto got = a.tilesMeeting(lo, hi);
                if (first >= last) {
                    EXPECT_EQ(got.first, got.second) << mode << " " << lo << " " << hi;
                } else {
                    EXPECT_EQ(got, (std::pair<std::int64_t, std::int64_t>{first, last}))
                        << mode << " " << lo << " " << hi;
                }
            }
        }
    }
}

TEST_F(TextAreaTest, FrameSumsSaturate) {
    Background backgrounds;
    const std::int32_t images[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Every image index is -1, and each padding is INT_MAX.
    backgrounds.setTile(0, true, 80, images, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0);
    backgrounds.applyChanged(reader_);
    const lumo::Rect content{INT_MIN + 10, INT_MIN + 10, 100, 100};
    const lumo::Rect frame = backgrounds.getBounds(content);
    // The frame's origin and extent are held at the int limits rather than wrapping.
    EXPECT_EQ(frame.x, INT_MIN);
    EXPECT_EQ(frame.y, INT_MIN);
    EXPECT_EQ(frame.width, INT_MAX);
    EXPECT_EQ(frame.height, INT_MAX);
    // Indexes 90 and 92 are the left and right padding; values far below the int range must still
    // leave an empty frame.
    backgrounds.setProperty(90, -2147483648.0);
    backgrounds.setProperty(92, -1e300);
    EXPECT_TRUE(backgrounds.getBounds(content).isEmpty());
    auto canvas = canvas32(16, 16);
    // Drawing must cope with these extremes while painting nothing.
    backgrounds.draw(*canvas, content);  // nothing to draw, nothing overflows
}

TEST_F(TextAreaTest, ATinyTileOverAHugeFrameVisitsOnlyWhatShows) {
    Background backgrounds;
    std::int32_t images[9];
    std::copy(std::begin(kNinePatch), std::end(kNinePatch), images);
    // Images 1, 3 and 4 are CT, LM and CM.
    images[1] = kDot;  // CT: 1 pixel wide
    images[3] = kDot;  // LM: 14 high
    images[4] = kDot;
    backgrounds.setTile(0, false, 80, images, 0, 0, 0, 0, 0, 0);
    backgrounds.applyChanged(reader_);
    auto canvas = canvas32(64, 64);
    // The canvas shows only a 64 x 64 corner of a frame a billion pixels square.
    backgrounds.draw(*canvas, lumo::Rect{0, 0, 1000000000, 1000000000});
    // The centre shows the dot's pixels at (40, 40).
    auto dot = picture(kDot);
    const auto px = pixelsOf(*canvas);
    // Only the low byte is compared.
    EXPECT_EQ(px[40 * 64 + 40] & 0xFF, pixelsOf(*dot)[0] & 0xFF);
}

TEST_F(TextAreaTest, ASingleBackgroundLiesWhereItsImageSays) {
    Background backgrounds;
    backgrounds.setSingle(0, true, 80, kSingle);
    backgrounds.applyChanged(reader_);
    for (const lumo::Rect& content : {lumo::Rect{0, 0, 10, 10}, lumo::Rect{-300, 500, 4000, 2}}) {
        // The single's bounds are the same for both contents, so they do not follow the content
        // rectangle.
        EXPECT_EQ(backgrounds.getBounds(content), (lumo::Rect{10, 20, 64, 32}));
    }
    auto canvas = canvas32(100, 80, 0);
    backgrounds.draw(*canvas, lumo::Rect{50, 50, 10, 10});
    const auto px = pixelsOf(*canvas);
    for (std::int32_t y = 0; y < 80; ++y)
        for (std::int32_t x = 0; x < 100; ++x)
            EXPECT_EQ(px[y * 100 + x] != 0, x >= 10 && x < 74 && y >= 20 && y < 52) << x << "," << y;
}

TEST_F(TextAreaTest, OpacityDrawsAsEveryLayerTakesIt) {
    // value x 255 + 0.5 rounded down, held to 0..255 (toOpacityByte).
    constexpr struct {
        double value;
        std::int32_t drawn;
    } kCases[] = {{0.5, 128}, {0.499, 127}, {1.0, 255}, {1.5, 255}, {-0.25, 0}, {0.0, 0}};
    const auto white = picture(kWhite);
    for (const auto& c : kCases) {
        Background backgrounds;
        backgrounds.setSingle(0, true, 80, kWhite);
        backgrounds.setProperty(80, c.value);
        backgrounds.applyChanged(reader_);
        auto canvas = canvas24(16, 16);
        // The single ignores the content, so an empty rectangle is enough.
        backgrounds.draw(*canvas, lumo::Rect{});
        auto reference = canvas24(16, 16);
        // The reference paints the white picture over the whole 16 x 16 canvas at the expected
        // opacity byte.
        reference->drawImageOpacity(white.get(), 0, 0, 0, 0, 16, 16, c.drawn);
        EXPECT_EQ(pixelsOf(*canvas), pixelsOf(*reference)) << c.value;
    }
}

TEST_F(TextAreaTest, SlotsDrawInAscendingOrder) {
    Background backgrounds;
    backgrounds.setSingle(1, false, 80, kWhite);  // (0, 0, 16, 16)
    backgrounds.setSingle(0, false, 90, kIcon);   // (-2, -4, 20, 24)
    backgrounds.applyChanged(reader_);
    auto canvas = canvas32(32, 32, 0);
    backgrounds.draw(*canvas, lumo::Rect{});
    // At (5, 5) both images overlap; slot 1 is drawn last, so its white wins there.
    EXPECT_EQ(pixelsOf(*canvas)[5 * 32 + 5], 0xFFFFFFFFu);
    // The bounds are the union of both images' rectangles.
    EXPECT_EQ(backgrounds.getBounds(lumo::Rect{}), (lumo::Rect{-2, -4, 20, 24}));
}

TEST_F(TextAreaTest, RepeatModeThreeDrawsOnlyTheCorners) {
    Background backgrounds;
    backgrounds.setTile(0, false, 80, kNinePatch, 20, 16, 14, 12, 3, 3);
    backgrounds.applyChanged(reader_);
    const lumo::Rect content{30, 26, 60, 40};
    auto canvas = canvas32(120, 100);
    backgrounds.draw(*canvas, content);
    auto reference = canvas32(120, 100);
    const auto& tile = static_cast<const Background::BackgroundTile&>(*backgrounds.slots().at(0));
    // The reference takes its edges from the tile's own axes, so only the four corners appear.
    const Background::Axis x = tile.horizontalAxis(content), y = tile.verticalAxis(content);
    Background::drawStretched(*reference, picture(kLT).get(), x.start, y.start, x.c0, y.c0, 255);
    Background::drawStretched(*reference, picture(kRT).get(), x.c1, y.start, x.end, y.c0, 255);
    Background::drawStretched(*reference, picture(kLB).get(), x.start, y.c1, x.c0, y.end, 255);
    Background::drawStretched(*reference, picture(kRB).get(), x.c1, y.c1, x.end, y.end, 255);
    EXPECT_EQ(pixelsOf(*canvas), pixelsOf(*reference));
}

TEST_F(TextAreaTest, BandsStayInsideANarrowedClip) {
    Background backgrounds;
    backgrounds.setTile(0, false, 80, kNinePatch, 16, 14, 12, 10, 0, 0);
    backgrounds.applyChanged(reader_);
    auto canvas = canvas32(100, 80, 0);
    // With an offset set, the painted pixels must still match the clip rectangle as given.
    canvas->setOffset(-5, -5);
    {
        lumo::image::ClipRectScope clip(*canvas, lumo::Rect{30, 20, 30, 30});
        backgrounds.draw(*canvas, lumo::Rect{16, 14, 60, 40});
        // The clip in force after drawing is the same as before it.
        EXPECT_EQ(canvas->getClipRect(), (lumo::Rect{30, 20, 30, 30}));
    }
    // Leaving the scope restores the full canvas clip.
    EXPECT_EQ(canvas->getClipRect(), (lumo::Rect{0, 0, 100, 80}));
    const auto px = pixelsOf(*canvas);
    for (std::int32_t y = 0; y < 80; ++y)
        for (std::int32_t x = 0; x < 100; ++x)
            EXPECT_EQ(px[y * 100 + x] != 0, x >= 30 && x < 60 && y >= 20 && y < 50) << x << "," << y;
}

TEST_F(TextAreaTest, PropertiesAreFoundByIndexInSlotOrder) {
    Background backgrounds;
    // This tile exposes 16 values at 80 to 95, with padding 1, 2, 3, 4 and modes 0 and 1.
    backgrounds.setTile(2, true, 80, kNinePatch, 1, 2, 3, 4, 0, 1);
    backgrounds.setSingle(1, false, 80, kSingle);  // hides nothing: it does not expose
    // Slot 2 comes before slot 5, so 94 and 95 resolve to the tile, and the single claims nothing.
    backgrounds.setSingle(5, true, 94, kWhite);    // overlaps the tile's last two
    backgrounds.applyChanged(reader_);
    EXPECT_EQ(backgrounds.findByProperty(79), nullptr);
    EXPECT_EQ(backgrounds.findByProperty(80), backgrounds.slots().at(2).get());
    EXPECT_EQ(backgrounds.findByProperty(95), backgrounds.slots().at(2).get());
    // 96 is past both ranges; unclaimed indexes read as 0.0, as at 200.
    EXPECT_EQ(backgrounds.findByProperty(96), nullptr);
    EXPECT_EQ(backgrounds.getProperty(80), 1.0);
    EXPECT_EQ(backgrounds.getProperty(81), kLT);
    EXPECT_EQ(backgrounds.getProperty(92), 3.0);
    EXPECT_EQ(backgrounds.getProperty(95), 1.0);
    EXPECT_EQ(backgrounds.getProperty(200), 0.0);
    const char* names[] = {"BG_OPACITY", "BG_TILE_IMAGE_LT", "BG_TILE_IMAGE_CT", "BG_TILE_IMAGE_RT",
                           "BG_TILE_IMAGE_LM", "BG_TILE_IMAGE_CM", "BG_TILE_IMAGE_RM", "BG_TILE_IMAGE_LB",
                           "BG_TILE_IMAGE_CB", "BG_TILE_IMAGE_RB", "BG_TILE_PADDING_L", "BG_TILE_PADDING_T",
                           "BG_TILE_PADDING_R", "BG_TILE_PADDING_B", "BG_TILE_REPEAT_H", "BG_TILE_REPEAT_V"};
    for (int r = 0; r < 16; ++r) {
        const tov::LayerPropertyInfo* info = backgrounds.propertyInfo(80 + r);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, names[r]);
        // Only the nine image indexes are discrete and typed as images.
        EXPECT_EQ(info->discrete, r >= 1 && r <= 9);
        const bool image = r >= 1 && r <= 9;
        EXPECT_EQ(info->resourceKind, image ? tov::LayerPropertyInfo::kImage : tov::LayerPropertyInfo::kNumber);
    }
    Background single;
    single.setSingle(0, true, 10, kSingle);
    // A single exposes two values: its opacity at the base and its image one index later.
    EXPECT_STREQ(single.propertyInfo(11)->name, "BG_SINGLE_IMAGE");
    EXPECT_EQ(single.propertyInfo(12), nullptr);
}

TEST_F(TextAreaTest, AnUnchangedValueSetsNoChangedBit) {
    Background backgrounds;
    backgrounds.setSingle(0, true, 80, kSingle);
    Background::Background& single = *backgrounds.slots().at(0);
    // A new background marks every value as changed until applyChanged clears the marks.
    EXPECT_TRUE(single.isChanged(0));
    EXPECT_TRUE(single.isChanged(1));
    backgrounds.applyChanged(reader_);
    EXPECT_FALSE(single.isChanged(0));
    EXPECT_FALSE(single.isChanged(1));
    // Setting a value equal to the current one leaves its changed bit clear.
    backgrounds.setProperty(80, 1.0);
    backgrounds.setProperty(81, kSingle);
    EXPECT_FALSE(single.isChanged(0));
    EXPECT_FALSE(single.isChanged(1));
    backgrounds.setProperty(81, kWhite);
    EXPECT_TRUE(single.isChanged(1));
    backgrounds.applyChanged(reader_);
    EXPECT_EQ(static_cast<Background::BackgroundSingle&>(single).image(), picture(kWhite));
    // An index that names no image clears it.
    backgrounds.setProperty(81, -1);
    backgrounds.applyChanged(reader_);
    EXPECT_EQ(static_cast<Background::BackgroundSingle&>(single).image(), nullptr);
}

TEST_F(TextAreaTest, TheLayerRoutesBackgroundPropertiesAndRepaintsThem) {
    layer_->setContentRect(lumo::Rect{40, 30, 100, 50});
    layer_->dirty() = lumo::Rect{};
    layer_->setTileBackground(0, true, 80, kNinePatch, 10, 10, 10, 10, 0, 0);
    // The repainted area is the frame: content {40, 30, 100, 50} grown by 10 on each side.
    EXPECT_EQ(layer_->dirty(), (lumo::Rect{30, 20, 120, 70}));
    EXPECT_EQ(layer_->getProperty(80), 1.0);
    EXPECT_STREQ(layer_->propertyInfo(91)->name, "BG_TILE_PADDING_T");
    layer_->dirty() = lumo::Rect{};
    layer_->setProperty(91, 30);
    EXPECT_EQ(layer_->getProperty(91), 30.0);
    // A top padding of 30 moves the frame to y = 0 and makes it 50 + 30 + 10 = 90 pixels high.
    EXPECT_EQ(layer_->dirty(), (lumo::Rect{30, 0, 120, 90}));
    // Indexes no background holds are the image layer's.
    EXPECT_EQ(layer_->propertyInfo(24), tov::imageLayerPropertyInfo(24));
    // Index 1 is claimed by no background, so the layer handles it.
    layer_->setProperty(1, 12);
    EXPECT_EQ(layer_->getProperty(1), 12.0);
    layer_->dirty() = lumo::Rect{};
    layer_->removeBackground(0, false);
    EXPECT_TRUE(layer_->backgrounds().empty());
    // Removing a background repaints the area of the frame it covered.
    EXPECT_EQ(layer_->dirty(), (lumo::Rect{30, 0, 120, 90}));
    layer_->setSingleBackground(0, false, 80, kSingle);
    layer_->setSingleBackground(1, false, 80, kWhite);
    // With true, slot 1 is removed as well as slot 0, which leaves no backgrounds.
    layer_->removeBackground(0, true);
    EXPECT_TRUE(layer_->backgrounds().empty());
}

}  // namespace
}  // namespace velmarin::test

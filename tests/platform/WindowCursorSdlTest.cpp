// Cursors through SDL on the headless driver, and the game's own cursor art.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ResourceTable.h"
#include "platform/core/WindowCursor.h"
#include "platform/io/LittleEndian.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/WindowCursorSdl.h"
#include "tests/support/LogCapture.h"
#include "tests/support/X11Tools.h"

namespace {

using lumo::core::SystemCursor;
using lumo::core::WindowCursorSdl;

// A 32-bit BMP of w x h opaque pixels whose reserved words hold the hot spot.
std::vector<std::uint8_t> cursorBmp(int w, int h, int hotX, int hotY) {
    // Builds the 14-byte file header and the 40-byte info header, 54 bytes in all, then w*h pixels
    // of one colour. The hot spot goes in the 16-bit fields at offsets 6 and 8, where the art test
    // below also reads it.
    std::vector<std::uint8_t> out;
    // Appends the low `bytes` bytes of v, least significant first, which is the byte order BMP
    // uses.
    const auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::uint32_t pixels = static_cast<std::uint32_t>(w * h * 4);
    out.push_back('B');
    out.push_back('M');
    put(54 + pixels, 4);
    put(static_cast<std::uint32_t>(hotX), 2);
    put(static_cast<std::uint32_t>(hotY), 2);
    put(54, 4);
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)}) put(v, 4);
    put(1, 2);
    put(32, 2);
    for (std::uint32_t v : {0u, pixels, 2835u, 2835u, 0u, 0u}) put(v, 4);
    // Each pixel value has 0xFF in its top byte. Stored little-endian, that byte lands last, in
    // the alpha position the art test reads as px[3].
    for (std::uint32_t i = 0; i < pixels / 4; ++i) put(0xFF336699u, 4);
    return out;
}

// An 8x8 cursor with its hot spot at (7,0), the last column and still inside the image.
// kHotOutside puts x at 8, one past the edge. kTruncated keeps only the headers plus 6 pixel
// bytes, and kNotBmp has the same length but is filled with one byte value.
const std::vector<std::uint8_t> kGood = cursorBmp(8, 8, 7, 0);
const std::vector<std::uint8_t> kHotOutside = cursorBmp(8, 8, 8, 2);
const std::vector<std::uint8_t> kTruncated(kGood.begin(), kGood.begin() + 60);
const std::vector<std::uint8_t> kNotBmp(kGood.size(), 0x42);

// Entries are found by type and name, and the all-null row ends the table. The table points into
// the vectors above, which are defined earlier in this file and so are built first. The registrar
// makes the entries visible to findResource and loadResourceCursor.
const lumo::core::EmbeddedResource kTable[] = {
    {"CURSOR", "ID_TEST_GOOD", kGood.data(), kGood.data() + kGood.size()},
    {"CURSOR", "ID_TEST_HOT_OUTSIDE", kHotOutside.data(), kHotOutside.data() + kHotOutside.size()},
    {"CURSOR", "ID_TEST_TRUNCATED", kTruncated.data(), kTruncated.data() + kTruncated.size()},
    {"CURSOR", "ID_TEST_NOT_BMP", kNotBmp.data(), kNotBmp.data() + kNotBmp.size()},
    {nullptr, nullptr, nullptr, nullptr}};
const lumo::core::ResourceTableRegistrar kCursorRegistrar(kTable);

// Cursor art the game itself ships. It is reached through the same resource lookup as the test
// entries.
const char* const kGameCursors[] = {"ID_CURSOR_20", "ID_CURSOR_21", "ID_CURSOR_HAND", "ID_CURSOR_DEFAULT"};

class WindowCursorSdlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(lumo::core::initSdlVideo()); }
};

// Each unusable resource must give null with exactly one log line. Because a second request
// neither reads nor logs, failures must be remembered per name.
TEST_F(WindowCursorSdlTest, UnusableResourcesGiveNoCursorAndAreReadOnce) {
    WindowCursorSdl cursors;
    const auto log = velmarin::test::captureLog(u"cursor-test", 3);
    for (const char* bad : {"ID_TEST_HOT_OUTSIDE", "ID_TEST_TRUNCATED", "ID_TEST_NOT_BMP"}) {
        log->lines.clear();
        EXPECT_EQ(cursors.loadResourceCursor(bad), nullptr) << bad;
        ASSERT_EQ(log->lines.size(), 1u) << bad;
        EXPECT_NE(log->lines[0].find(u"cannot be used"), std::u16string::npos) << bad;
        EXPECT_EQ(cursors.loadResourceCursor(bad), nullptr) << bad;
        EXPECT_EQ(log->lines.size(), 1u) << bad << ": asked again, it is neither read nor logged again";
    }
    log->lines.clear();
    EXPECT_EQ(cursors.loadResourceCursor("ID_CURSOR_MISSING"), nullptr);
    EXPECT_TRUE(log->lines.empty()) << "a cursor the program does not have is no fault";
    EXPECT_EQ(cursors.loadSystemCursor(SystemCursor::kHelp), nullptr) << "SDL has no help shape";
    // Showing no cursor (the default) works on any driver.
    cursors.setCursor(nullptr);
}

// Reads the headers directly. Width sits at offset 18 and height at 22, the bit depth at 28 must
// be 32, and the hot spot at 6 and 8 must lie inside the image. The size must equal the headers
// plus 4 bytes per pixel, which leaves no room for a palette.
TEST(GameCursorArtTest, ColourCursorsWithAHotSpotInside) {
    for (const char* name : kGameCursors) {
        const auto data = lumo::core::findResource("CURSOR", name);
        ASSERT_TRUE(data) << name;
        const std::uint8_t* p = data->data();
        ASSERT_GT(data->size(), 54u) << name;
        const std::int32_t width = lumo::io::readI32Le(p + 18), height = lumo::io::readI32Le(p + 22);
        EXPECT_EQ(lumo::io::readU16Le(p + 28), 32) << name;
        EXPECT_LT(lumo::io::readU16Le(p + 6), width) << name;
        EXPECT_LT(lumo::io::readU16Le(p + 8), height) << name;
        ASSERT_EQ(data->size(), 54u + static_cast<std::size_t>(width * height * 4)) << name;
        // Clear around the shape; every partly covered pixel is black, so the
        // cursor looks the same to systems that take the colours premultiplied.
        int clear = 0, opaque = 0;
        // In each 4-byte pixel, px[3] is alpha and px[0] to px[2] are the colour channels.
        for (const std::uint8_t* px = p + 54; px < p + data->size(); px += 4) {
            clear += px[3] == 0;
            opaque += px[3] == 255;
            if (px[3] != 255) { EXPECT_EQ(px[0] | px[1] | px[2], 0) << name; }
        }
        EXPECT_GT(clear, 0) << name;
        EXPECT_GT(opaque, 0) << name;
    }
}

// The headless drivers have no cursors at all; these run under Xvfb
// (XvfbWindowCheck.sh) and fail elsewhere.
TEST(X11CursorTest, SystemShapesButHelpAndTheGamesCursorsLoad) {
    ASSERT_TRUE(velmarin::test::onX11()) << velmarin::test::kNeedsX11;
    ASSERT_TRUE(lumo::core::initSdlVideo());
    WindowCursorSdl cursors;
    // Walks the enum values 0 to 10 and requires every one except kHelp to load.
    for (int shape = 0; shape <= 10; ++shape) {
        const lumo::core::Cursor* cursor = cursors.loadSystemCursor(static_cast<SystemCursor>(shape));
        EXPECT_EQ(cursor == nullptr, shape == static_cast<int>(SystemCursor::kHelp)) << shape;
    }
    for (const char* name : kGameCursors) EXPECT_NE(cursors.loadResourceCursor(name), nullptr) << name;
}

TEST(X11CursorTest, ACursorLoadsOnceAndTheChosenOneIsSdlsCurrent) {
    ASSERT_TRUE(velmarin::test::onX11()) << velmarin::test::kNeedsX11;
    ASSERT_TRUE(lumo::core::initSdlVideo());
    WindowCursorSdl cursors;
    // Asking again in a different letter case returns the same object, so names match without
    // regard to case and loaded cursors are cached.
    const auto* good = dynamic_cast<const lumo::core::CursorSdl*>(cursors.loadResourceCursor("ID_TEST_GOOD"));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(cursors.loadResourceCursor("id_test_good"), good);
    cursors.setCursor(good);
    // Choosing a cursor makes its SDL handle current, and choosing none puts back SDL's default
    // cursor.
    EXPECT_EQ(SDL_GetCursor(), good->sdl());
    cursors.setCursor(nullptr);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
}

}  // namespace

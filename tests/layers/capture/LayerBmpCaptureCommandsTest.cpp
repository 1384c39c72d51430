/*
 * Tests the layer bitmap capture command end to end. Colour layers are created through
 * ColorLayerCmdExecutor, the capture command asks where to save through a callback that records
 * the four question strings and returns answer_, and the written file is checked by its header
 * bytes, by the `file` tool and by Pillow's decoding. Other tests cover layers with nothing to
 * capture, a cancelled question, a failed write and the size limit, checking the error log and
 * that commands after the capture still run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/Image.h"
#include "layers/color/ColorLayer.h"
#include "layers/commands/ColorLayerCmdExecutor.h"
#include "layers/commands/LayerBmpCaptureCmdExecutor.h"
#include "layers/manager/CommonLayerProperties.h"
#include "platform/text/Utf8.h"
#include "tests/image/ExternalTools.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::ColorLayer;
using tov5ext::LayerBmpCaptureCmdExecutor;
using velmarin::test::pillowToRgb;
using velmarin::test::readAll;
using velmarin::test::runTool;
using velmarin::test::TempDir;
using velmarin::test::ToolResult;

constexpr std::int32_t kCapture = LayerBmpCaptureCmdExecutor::kCapture;
constexpr std::uint8_t kColorKey = 2;
// Layer property p is set through operand key 16 + p.
constexpr std::uint8_t key(int property) { return static_cast<std::uint8_t>(16 + property); }

std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Reads a little-endian 32-bit value; the top byte is widened before the shift by 24 so the
    // arithmetic stays unsigned.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A registered layer that shows nothing on screen.
class InvisibleLayer : public tov::ManagedLayer {
public:
    // Registered under the name FakeLayer but with no component, so there is nothing to capture.
    const char* typeName() const override { return "FakeLayer"; }
    lumo::imagecompo::Component* component() override { return nullptr; }
    lumo::animation::AnimationTargetElement* animationTarget() override { return nullptr; }
    void save(lumo::io::OutputStream&) override {}
};

class LayerBmpCaptureCommandsTest : public velmarin::test::LayerCommandRunner {
protected:
    LayerBmpCaptureCommandsTest() {
        // The graph area is 640x480, the size of the full-screen layer below.
        tree.graphArea()->setBounds(0, 0, 640, 480);
        manager.registerLayerType(std::make_shared<tov::ColorLayerType>());
        addExecutor(&colors_);
        addExecutor(&capture_);
    }

    // A colour layer of the given place, size and 0xRRGGBB under parent.
    static Stream& colorLayer(Stream& s, std::int32_t id, std::int32_t parent, std::int32_t x, std::int32_t y,
                              std::int32_t width, std::int32_t height, std::int32_t rgb) {
        // Key 0 is the new layer's id and key 1 its parent.
        return s.command(tov::ColorLayerCmdExecutor::kCreate).intOperand(0, id).intOperand(1, parent)
            .intOperand(key(tov::kPropX), x).intOperand(key(tov::kPropY), y)
            .intOperand(key(ColorLayer::kWidth), width).intOperand(key(ColorLayer::kHeight), height)
            .intOperand(kColorKey, rgb).end();
    }

    // What the player answers in the dialog; every question is kept.
    std::u16string answer_;
    std::vector<std::array<std::u16string, 4>> questions_;
    TempDir dir_;

private:
    tov::ColorLayerCmdExecutor colors_{manager};
    LayerBmpCaptureCmdExecutor capture_{manager, [this](const std::u16string& name, const std::u16string& title,
                                                        const std::u16string& description,
                                                        const std::u16string& extension) {
                                            // The empty answer_ a test starts with acts as a
                                            // cancel.
                                            questions_.push_back({name, title, description, extension});
                                            return answer_;
                                        }};
};

// A full-screen layer placed off the origin, with a child: the file holds the
// layer in its own coordinates, and other readers see the same pixels.
TEST_F(LayerBmpCaptureCommandsTest, AConfirmedPathReceivesTheLayerAsABitmap) {
    const std::string path = dir_.file("picture.bmp");
    answer_ = lumo::text::utf8ToUtf16(path);
    Stream s;
    // Layer 7 sits at (100, 50) on screen; child 8 covers (10, 20) to (40, 60) in layer 7's
    // coordinates.
    colorLayer(s, 7, tov::LayerManager::kGraphAreaId, 100, 50, 640, 480, 0x204060);
    colorLayer(s, 8, 7, 10, 20, 30, 40, 0xFF0000);
    run(s.command(kCapture).intOperand(0, 7).end());

    ASSERT_EQ(questions_.size(), 1u);
    const std::array<std::u16string, 4> texts = {u"picture.bmp", u"画像ファイルの保存先を指定してください。",
                                                 u"ビットマップファイル(*.bmp)", u"bmp"};
    EXPECT_EQ(questions_[0], texts);
    const std::vector<std::uint8_t> bytes = readAll(path);
    // A 54-byte header, then 480 rows of 640 * 3 = 1920 bytes, already a multiple of 4 so with no
    // padding; offsets 18 and 22 hold width and height.
    ASSERT_EQ(bytes.size(), 54u + 480 * 1920);
    EXPECT_EQ(u32At(bytes, 18), 640u);
    EXPECT_EQ(u32At(bytes, 22), 480u);

    const ToolResult file = runTool("file -b '" + path + "'");
    ASSERT_EQ(file.status, 0) << file.output;
    EXPECT_NE(file.output.find("PC bitmap"), std::string::npos) << file.output;

    std::vector<std::uint8_t> expected;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The child is expected at its own place inside the layer, not shifted by the layer's
            // screen position.
            const bool child = x >= 10 && x < 40 && y >= 20 && y < 60;
            expected.insert(expected.end(), child ? std::initializer_list<std::uint8_t>{0xFF, 0x00, 0x00}
                                                  : std::initializer_list<std::uint8_t>{0x20, 0x40, 0x60});
        }
    }
    const std::string pillow = dir_.file("pillow.rgb");
    // Pillow decodes the file to raw RGB, top row first, for comparison with the expected pixels.
    const ToolResult python = pillowToRgb(path, pillow);
    ASSERT_EQ(python.status, 0) << python.output;
    EXPECT_TRUE(readAll(pillow) == expected);  // no dump of a million bytes on failure
}

// Three pixels wide: 9 bytes a row and 3 bytes of padding; rows bottom-up;
// what the layer leaves undrawn is black.
TEST_F(LayerBmpCaptureCommandsTest, ANarrowLayerHasPaddedRowsAndBlackWhereNothingIsDrawn) {
    const std::string path = dir_.file("narrow.bmp");
    answer_ = lumo::text::utf8ToUtf16(path);
    auto host = addFake(11);  // draws nothing itself
    // Layer 11 is 3x2 and sits at (200, 100) on screen, which does not shift the captured pixels.
    host->component()->setBounds(0, 0, 3, 2);
    host->component()->setPosition(200, 100);
    Stream s;
    colorLayer(s, 12, 11, 1, 0, 1, 1, 0x010203);
    run(s.command(kCapture).intOperand(0, 11).end());

    const std::vector<std::uint8_t> bytes = readAll(path);
    // Each row is 3 * 3 = 9 bytes padded to 12, so two rows take 24.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    EXPECT_EQ(u32At(bytes, 18), 3u);
    EXPECT_EQ(u32At(bytes, 22), 2u);
    // Offset 34 holds the size of the pixel data, 2 * 12 = 24.
    EXPECT_EQ(u32At(bytes, 34), 24u);
    const std::vector<std::uint8_t> rows(bytes.begin() + 54, bytes.end());
    // The top row holds the 0x010203 pixel at x = 1, written in blue, green, red order as 3, 2, 1.
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // the bottom row first
                                               0, 0, 0, 3, 2, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LayerBmpCaptureCommandsTest, NothingIsAskedOrWrittenWithoutAPictureOrAPath) {
    // Layer 20 has no width, 21 a negative height and 22 no component.
    addFake(20)->component()->setBounds(0, 0, 0, 5);
    addFake(21)->component()->setBounds(0, 0, 5, -1);
    EXPECT_TRUE(manager.addLayerNoFlag(22, std::make_shared<InvisibleLayer>()));
    addFake(23)->component()->setBounds(0, 0, 4, 4);
    const auto log = velmarin::test::captureLog(u"LayerBmpCaptureTest", lumo::log::kLevelError);
    struct Case {
        const char* what;
        Stream stream;
        std::size_t questions;
    };
    // The "no key 0" case names layer 23 under key 1 only, which is not read as the layer to
    // capture.
    const Case cases[] = {
        {"no key 0", Stream().command(kCapture).intOperand(1, 23).end(), 0},
        {"no such layer", Stream().command(kCapture).intOperand(0, 99).end(), 0},
        {"no width", Stream().command(kCapture).intOperand(0, 20).end(), 0},
        {"negative height", Stream().command(kCapture).intOperand(0, 21).end(), 0},
        {"no component", Stream().command(kCapture).intOperand(0, 22).end(), 0},
        // The last key 0 counts, other keys are read past.
        {"cancelled", Stream().command(kCapture).intOperand(0, 99).intOperand(3, 1).intOperand(0, -3).end(), 1},
    };
    for (const Case& c : cases) {
        questions_.clear();
        Stream s = c.stream;
        // Each case is followed by colour layer 30; finding it afterwards shows the stream went
        // on, and it is removed so the next case can make it again.
        colorLayer(s, 30, tov::LayerManager::kGraphAreaId, 0, 0, 4, 4, 0xFFFFFF);
        run(s);
        EXPECT_EQ(questions_.size(), c.questions) << c.what;
        EXPECT_NE(manager.findLayer(30), nullptr) << c.what;  // the scenario went on
        manager.removeLayer(30);
    }
    // A write attempted after the cancel (to an empty path) would have been logged.
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(LayerBmpCaptureCommandsTest, AFailedWriteIsLoggedAndTheScenarioGoesOn) {
    const auto log = velmarin::test::captureLog(u"LayerBmpCaptureTest", lumo::log::kLevelError);
    // /dev/full accepts the open but fails writes for lack of space.
    answer_ = u"/dev/full";
    Stream s;
    colorLayer(s, 7, tov::LayerManager::kGraphAreaId, 0, 0, 64, 64, 0x808080);
    s.command(kCapture).intOperand(0, 7).end();
    colorLayer(s, 9, tov::LayerManager::kGraphAreaId, 0, 0, 4, 4, 0xFFFFFF);
    run(s);
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_EQ(log->lines, std::vector<std::u16string>{u"The picture could not be saved to /dev/full."});
    EXPECT_NE(manager.findLayer(9), nullptr);

    // A layer over the image-size limit is refused before anything is asked.
    log->lines.clear();
    questions_.clear();
    // One pixel wider than kMaxImageSide is over the limit.
    addFake(10)->component()->setBounds(0, 0, lumo::image::kMaxImageSide + 1, 1);
    run(Stream().command(kCapture).intOperand(0, 10).end());
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(log->lines, std::vector<std::u16string>{u"The layer 10 is too large to be captured."});
}

}  // namespace

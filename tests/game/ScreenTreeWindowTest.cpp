// The system object over a real window (offscreen driver): what a scenario
// draws through the graph commands reaches the window.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "game/AppSystem.h"
#include "image/Image.h"
#include "image/cache/ImageResourceCache.h"
#include "layers/area/GraphArea.h"
#include "layers/commands/GraphCmdExecutor.h"
#include "layers/effect/ImageEffector.h"
#include "platform/core/App.h"
#include "platform/core/Window.h"
#include "platform/sdl/WindowSdl.h"
#include "scenario/decoder/Decoder.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/GameWindowApp.h"
#include "tests/support/CodeStream.h"
#include "tests/support/SgfWriter.h"

namespace {

using velmarin::test::CodeStream;
using G = tov::GraphCmdExecutor;

constexpr std::int32_t kWidth = gametest::WindowApp::kWidth;
constexpr std::int32_t kHeight = gametest::WindowApp::kHeight;
// The picture sits in the window's top-left corner, and every sampled window pixel outside it is
// expected to be zero.
constexpr std::int32_t kPictureWidth = 64;
constexpr std::int32_t kPictureHeight = 48;

class ScreenTreeWindowTest : public gametest::SystemFixture {};

TEST_F(ScreenTreeWindowTest, ACrossFadedImageIsPresentedInTheWindow) {
    // One opaque picture, its rows in three colours.
    std::vector<std::uint8_t> bytes;
    for (std::int32_t y = 0; y < kPictureHeight; ++y)
        for (std::int32_t x = 0; x < kPictureWidth; ++x) {
            // With 16 rows per band, rows 0–15, 16–31 and 32–47 give a first byte of 40, 120 and
            // 200. The second byte runs from 200 down to 137 across the 64 columns, and the third
            // from 30 to 77 down the rows, so every value fits in a byte.
            const std::uint8_t band = static_cast<std::uint8_t>(y / 16);
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(40 + 80 * band), static_cast<std::uint8_t>(200 - x),
                                       static_cast<std::uint8_t>(30 + y)});
        }
    velmarin::test::SgfWriter sgf;
    // The 3 matches the three bytes inserted for each pixel above.
    sgf.add(velmarin::test::makeSgfBitmap(2, kPictureWidth, kPictureHeight, 3, bytes));
    const std::vector<std::uint8_t> container = sgf.build();
    std::ofstream(root_.file("pics.sgf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(container.data()), static_cast<std::streamsize>(container.size()));
    using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
    auto builder = gametest::scenarioBuilder();
    // The resource named "room" is the first entry (arc-index 0) of the container written just
    // above.
    builder.resources({{"room", "image", "file-sgf", P{{"path", std::string("pics.sgf")}, {"arc-index", 0}}}});
    // The area is set to the whole window before the scene replacement; unit 26 ends the code.
    builder.code(CodeStream()
                     .command(G::kSetArea).intOperand(0, 0).intOperand(1, 0).intOperand(2, kWidth)
                     .intOperand(3, kHeight).end()
                     .command(G::kReplaceScene).intOperand(0, 0).intOperand(1, 4).intOperand(6, 10).end()
                     .unit(26)
                     .bytes);
    builder.writeTo(scenarioPath());

    gametest::WindowApp app;
    auto system = std::make_unique<tov::AppSystem>();
    system->setApplication(&app);
    ASSERT_TRUE(system->openSecReader(gametest::u16(scenarioPath())));
    ASSERT_TRUE(system->init());
    ASSERT_TRUE(system->startScenario());

    // The real clock: the fade takes 100 ms. Once the scenario has ended and
    // the screen has shown everything, the loop would sleep.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool faded = false;
    tov::Decoder* const decoder = system->getDecoder().get();
    const auto effector = system->getImageEffector();
    const auto root = system->getScreenInputComponent();
    // Once kind 4 has been seen, faded stays true. The loop ends when the decoder has stopped, the
    // effector is idle and the screen has no paint work left, or when the deadline passes.
    while (std::chrono::steady_clock::now() < deadline) {
        app.getMainLoop().runPass();
        if (!faded) faded = effector->getKind() == 4;
        if (decoder->state() == tov::Decoder::kStopped && effector->getState() == tov::ImageEffector::kIdle &&
            !root->hasPaintWork())
            break;
    }
    EXPECT_TRUE(faded) << "the picture came in through the cross-fade";
    ASSERT_EQ(decoder->state(), tov::Decoder::kStopped);
    // After the fade, the graph area must no longer be the effector's target.
    EXPECT_FALSE(system->getGraphArea()->isEffectorTarget());

    const std::vector<std::uint32_t> pixels = app.shown();
    // There is one 32-bit value per window pixel, stored row by row.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    const std::shared_ptr<lumo::image::Image> picture = tov::getImageResource(0, system->getSecReader().get());
    ASSERT_NE(picture, nullptr);
    // Only every 7th row and every 5th column is checked.
    for (std::int32_t y = 0; y < kHeight; y += 7)
        for (std::int32_t x = 0; x < kWidth; x += 5) {
            std::uint32_t expected = 0;
            if (x < kPictureWidth && y < kPictureHeight) {
                const std::uint8_t* p = picture->getPixelAddress(x, y);
                // The picture's first byte goes in the lowest byte, the second in the next and the
                // third above it; the top byte stays zero.
                expected = p[0] | (p[1] << 8) | (p[2] << 16);
            }
            ASSERT_EQ(pixels[static_cast<std::size_t>(y) * kWidth + x], expected) << x << "," << y;
        }
    // The system is destroyed while app, which it was given as a raw pointer, still exists.
    system.reset();
}

}  // namespace

/*
 * Checks the scoring and the choice of a display mode for an 800x600 game on a 1920x1080 desktop.
 * The expected scores are written out as formulas. Each starts with 1e5 times the game area times
 * the square of desktop height over mode height, divided by the desktop area. It then adds ten
 * times one minus the aspect gap to the desktop, and one more for 32 bits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/DisplayMode.h"

using namespace lumo::core;

namespace {

const DisplayMode kDesktop{1920, 1080, 60, 32};

TEST(DisplayModeTest, ScoresOfTheWorkedExample) {
    struct Case {
        DisplayMode mode;
        double score;
    };
    // For 1024x768 the height ratio is 1080/768 = 1.40625. For 800x600 it is 1.8, and 1e5 * 480000
    // * 3.24 / 2073600 gives the 75000 written directly.
    const Case cases[] = {
        {{800, 600, 60, 32}, 75000.0 + 10.0 * (1.0 - (16.0 / 9.0 - 4.0 / 3.0)) + 1.0},
        {{1024, 768, 60, 32}, 1e5 * 480000.0 * 1.40625 * 1.40625 / 2073600.0 + 10.0 * (1.0 - (16.0 / 9.0 - 4.0 / 3.0)) + 1.0},
        {{1280, 720, 60, 32}, 1e5 * 480000.0 * 1.5 * 1.5 / 2073600.0 + 10.0 + 1.0},
        {{640, 480, 60, 32}, 0.0},      // smaller than the game
        {{800, 600, 60, 8}, 0.0},       // 8 bits per pixel
        {{800, 600, 60, 16}, 75000.0 + 10.0 * (1.0 - (16.0 / 9.0 - 4.0 / 3.0))},  // one point below true colour
    };
    for (const Case& c : cases)
        EXPECT_NEAR(scoreDisplayMode(c.mode, kDesktop, 800, 600), c.score, 1e-6) << c.mode.width << "x" << c.mode.height;
}

TEST(DisplayModeTest, ChoosesTheBestAndTheFirstOfEqualScores) {
    const std::vector<DisplayMode> modes = {
        {1024, 768, 60, 32}, {800, 600, 60, 32}, {800, 600, 75, 32}, {1280, 720, 60, 32}};
    // The 800x600 modes score about 75007, which beats 1024x768 at about 45783 and 1280x720 at
    // about 52094. Their 60 and 75 Hz rates tie, so the earlier one is expected.
    const auto chosen = chooseDisplayModeFrom(kDesktop, modes, 800, 600);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (DisplayMode{800, 600, 60, 32}));
}

TEST(DisplayModeTest, NothingSuitable) {
    const std::vector<DisplayMode> eightBit = {{800, 600, 60, 8}, {1920, 1080, 60, 8}};
    EXPECT_FALSE(chooseDisplayModeFrom(kDesktop, eightBit, 800, 600));
    const std::vector<DisplayMode> small = {{640, 480, 60, 32}};
    EXPECT_FALSE(chooseDisplayModeFrom(kDesktop, small, 800, 600));
    const std::vector<DisplayMode> fine = {{800, 600, 60, 32}};
    // A desktop of zero width is expected to leave no choice, even with a mode that fits.
    EXPECT_FALSE(chooseDisplayModeFrom(DisplayMode{0, 1080, 60, 32}, fine, 800, 600));
    const std::vector<DisplayMode> empty = {{0, 0, 0, 32}};
    EXPECT_FALSE(chooseDisplayModeFrom(kDesktop, empty, 0, 0));
}

TEST(DisplayModeTest, SixteenBitsLoseToTrueColourOfTheSameSize) {
    const std::vector<DisplayMode> modes = {{800, 600, 60, 16}, {800, 600, 60, 24}};
    EXPECT_EQ(chooseDisplayModeFrom(kDesktop, modes, 800, 600)->bitsPerPixel, 24u);
}

}  // namespace

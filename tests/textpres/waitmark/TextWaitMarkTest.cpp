// The animated mark on its own: frame stepping on the 33 ms timer, frames
// that follow a progress source, its bounds and its picture.

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "image/ImageBRGB.h"
#include "screen/screen2d/Canvas.h"
#include "tests/textpres/textarea/TextAreaRevealFixture.h"
#include "textpres/waitmark/TextWaitMark.h"
#include "textpres/waitmark/TextWaitMarkProgress.h"

namespace velmarin::test {
namespace {

// A progress source whose value the test sets directly; getProgress returns it unchanged on each
// call.
class SetProgress : public tov::TextWaitMarkProgress {
public:
    std::int32_t getProgress() override { return value; }
    std::int32_t value = 0;
};

// A root that counts the rectangles that reach it.
class CountingRoot : public lumo::imagecompo::Component {
public:
    CountingRoot() {
        setBounds(0, 0, 100, 100);
        setVisible(true);
    }
    void invalidateRect(const lumo::Rect&) override { ++invalidations; }
    int invalidations = 0;
};

class TextWaitMarkTest : public TextAreaRevealTest {
protected:
    // One frame per duration, each with the kDot picture, so the frames differ only in timing.
    std::shared_ptr<tov::TextWaitMark> markWith(const std::vector<std::int32_t>& durations) {
        std::shared_ptr<tov::TextWaitMark> mark = tov::TextWaitMark::create();
        for (const std::int32_t duration : durations) mark->addFrame(duration, picture(kDot));
        return mark;
    }
    // (frame, elapsed) after each of n ticks of the timer.
    std::vector<std::pair<std::uint32_t, std::int32_t>> ticks(const tov::TextWaitMark& mark, int n) {
        std::vector<std::pair<std::uint32_t, std::int32_t>> seen;
        for (int i = 0; i < n; ++i) {
            // One timer period per step, so each entry records the state after exactly one tick.
            advanceMs(tov::TextWaitMark::kTickMs);
            seen.emplace_back(mark.frameIndex(), mark.elapsed());
        }
        return seen;
    }
};

TEST_F(TextWaitMarkTest, FramesAdvanceOnceTheirDurationHasElapsedAndCarryTheRest) {
    const auto mark = markWith({100, 200});
    mark->start();
    ASSERT_TRUE(mark->isScheduled());
    // Nothing runs before the first 33 ms.
    advanceMs(32);
    EXPECT_EQ(mark->elapsed(), 0);
    // The 33rd millisecond fires the first tick, and elapsed grows by 33 on each tick.
    advanceMs(1);
    EXPECT_EQ(mark->elapsed(), 33);
    // Tick 13: the 30 carried into frame 0 plus 99 is 129, which is past 100, so frame 1 starts
    // with 29.
    const std::vector<std::pair<std::uint32_t, std::int32_t>> want = {
        {0, 66}, {0, 99}, {1, 32},                                  // tick 4: 132 - 100
        {1, 65}, {1, 98}, {1, 131}, {1, 164}, {1, 197}, {0, 30},    // tick 10: 230 - 200
        {0, 63}, {0, 96}, {1, 29}};
    EXPECT_EQ(ticks(*mark, 12), want);
    mark->stop();
    EXPECT_FALSE(mark->isScheduled());
    // start() begins again at the first frame.
    mark->start();
    EXPECT_EQ(mark->frameIndex(), 0u);
    EXPECT_EQ(mark->elapsed(), 0);
}

TEST_F(TextWaitMarkTest, AtMostOneFrameAdvancesPerTickAndOddDurationsStaySafe) {
    // Durations of 0 and below show each frame for one tick.
    const auto mark = markWith({0, -1000, std::numeric_limits<std::int32_t>::max()});
    mark->start();
    // Elapsed keeps rising by 33 per tick, to 33, 66 and 99, while the frame moves at most one
    // step per tick; frame 2's INT32_MAX duration then holds it.
    const std::vector<std::pair<std::uint32_t, std::int32_t>> want = {{1, 33}, {2, 66}, {2, 99}};
    EXPECT_EQ(ticks(*mark, 3), want);
}

TEST_F(TextWaitMarkTest, ASingleFrameNeverRunsATimer) {
    const auto one = markWith({100});
    // With fewer than two frames there is nothing to animate, so start() schedules no timer.
    one->start();
    EXPECT_FALSE(one->isScheduled());
    const auto none = markWith({});
    none->start();
    EXPECT_FALSE(none->isScheduled());
    // A timer that finds one frame left stops itself.
    const auto two = markWith({100, 100});
    two->start();
    // clearFrames empties the list here as it does in the bounds test, and one frame is added
    // back, so the running timer next finds a single frame.
    two->clearFrames(1);
    two->addFrame(100, picture(kDot));
    advanceMs(33);
    EXPECT_FALSE(two->isScheduled());
    // The tick that stops the timer leaves elapsed at 0 rather than 33.
    EXPECT_EQ(two->elapsed(), 0);
}

TEST_F(TextWaitMarkTest, FramesFollowTheProgressSourceWhileItLives) {
    auto progress = std::make_shared<SetProgress>();
    const auto mark = markWith({100, 100, 100, 100});
    // Frames come from the progress value rather than from time, which is why elapsed stays 0 on
    // every tick below.
    mark->followProgress(progress);
    EXPECT_TRUE(mark->followsProgress());
    mark->start();
    // Progress runs over 0 to 10000: with four frames each spans 2500, so 2499 stays on frame 0
    // and 5000 gives frame 2; 10000 or more clamps to frame 3, and negative values clamp to 0.
    const std::vector<std::pair<std::int32_t, std::uint32_t>> cases = {
        {0, 0}, {2499, 0}, {2500, 1}, {5000, 2}, {9999, 3}, {10000, 3}, {-7, 0}, {20000, 3}};
    for (const auto& [value, frame] : cases) {
        progress->value = value;
        advanceMs(33);
        EXPECT_EQ(mark->frameIndex(), frame) << value;
        EXPECT_EQ(mark->elapsed(), 0) << value;
    }
    progress->value = 5000;
    advanceMs(33);
    ASSERT_EQ(mark->frameIndex(), 2u);
    // The mark does not keep the source: once it is gone the frame stays.
    progress.reset();
    for (int tick = 0; tick < 10; ++tick) advanceMs(33);
    EXPECT_EQ(mark->frameIndex(), 2u);
    // The timer keeps running without a source; it just stops changing the frame.
    EXPECT_TRUE(mark->isScheduled());
}

TEST_F(TextWaitMarkTest, AnAnimatedMarkRepaintsOnlyWhenItsFrameChanges) {
    CountingRoot root;
    const auto mark = markWith({100, 100});
    mark->setVisible(true);
    root.addChild(mark.get());
    mark->start();
    std::vector<int> repaints;
    for (int tick = 0; tick < 8; ++tick) {
        // Reset before each tick, so each entry counts the invalidations of that one tick.
        root.invalidations = 0;
        advanceMs(33);
        repaints.push_back(root.invalidations);
    }
    EXPECT_EQ(repaints, (std::vector<int>{0, 0, 0, 1, 0, 0, 1, 0}));  // 132, then 32 + 99

    // Following a progress source repaints on every tick.
    const auto progress = std::make_shared<SetProgress>();
    // The value stays 0, so the frame never changes, yet every tick still repaints.
    mark->followProgress(progress);
    root.invalidations = 0;
    for (int tick = 0; tick < 3; ++tick) advanceMs(33);
    EXPECT_EQ(root.invalidations, 3);
    // mark is declared after root and so is destroyed first; detaching it here keeps root from
    // holding a destroyed child.
    root.removeChild(mark.get());
}

TEST_F(TextWaitMarkTest, BoundsUniteTheFrameImagesRectangles) {
    const auto mark = tov::TextWaitMark::create();
    mark->clearFrames(3);
    // A frame without a picture adds nothing to the bounds.
    mark->addFrame(100, nullptr);
    EXPECT_TRUE(mark->getBounds().isEmpty());
    mark->addFrame(100, picture(kIcon));  // (-2, -4, 20, 24)
    EXPECT_EQ(mark->getBounds(), (lumo::Rect{-2, -4, 20, 24}));
    mark->addFrame(100, picture(kSingle));  // (10, 20, 64, 32)
    // kSingle reaches x 74 and y 52, so the union runs from (-2, -4) to (74, 52): width 74 + 2 =
    // 76, height 52 + 4 = 56.
    EXPECT_EQ(mark->getBounds(), (lumo::Rect{-2, -4, 76, 56}));
    EXPECT_EQ(mark->frames().size(), 3u);
    mark->clearFrames(0);
    EXPECT_TRUE(mark->frames().empty());
    // With no frames left, the bounds are the zero rectangle at the origin.
    EXPECT_EQ(mark->getBounds(), (lumo::Rect{0, 0, 0, 0}));
}

TEST_F(TextWaitMarkTest, PaintsTheCurrentFramesImageAtItsOrigin) {
    lumo::imagecompo::Component root;
    root.setBounds(0, 0, 100, 100);
    root.setVisible(true);
    const auto mark = tov::TextWaitMark::create();
    mark->addFrame(100, picture(kIcon));
    mark->addFrame(100, nullptr);
    // Position (40, 50) plus kIcon's offset (-2, -4) puts the icon's top-left corner at (38, 46).
    mark->setPosition(40, 50);
    mark->setVisible(true);
    root.addChild(mark.get());

    // Paints the whole tree onto a fresh 100 x 100 24-bit image cleared to 0 and returns its
    // pixels.
    const auto paint = [&] {
        std::shared_ptr<lumo::image::ImageBRGB> image = canvas24(100, 100);
        image->setRect(0, 0, 100, 100, 0);
        lumo::screen2d::Canvas canvas(image);
        root.paintArea(canvas);
        return pixelsOf(*image);
    };
    const std::vector<std::uint32_t> icon = pixelsOf(*picture(kIcon));
    std::vector<std::uint32_t> want(100 * 100, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 20; ++x) want[(46 + y) * 100 + 38 + x] = icon[y * 20 + x] & 0xFFFFFF;
    EXPECT_EQ(paint(), want);

    // The second frame has no picture: nothing is drawn.
    mark->start();
    // Four ticks come to 132 ms, past the first frame's 100, so frame 1 is current.
    for (int tick = 0; tick < 4; ++tick) advanceMs(33);
    ASSERT_EQ(mark->frameIndex(), 1u);
    EXPECT_EQ(paint(), std::vector<std::uint32_t>(100 * 100, 0));
    root.removeChild(mark.get());
}

}  // namespace
}  // namespace velmarin::test

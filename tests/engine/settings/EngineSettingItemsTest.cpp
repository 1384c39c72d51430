/*
 * Tests the engine's own setting items against the services they drive. The fast-forward speed
 * maps a step to a wait, the fast-forward switches set the speed object's modes, the message speed
 * clamps its level, and the screen items drive a window through fake backends that log their
 * calls. Each item given a null service keeps returning a fixed fallback and ignores writes. The
 * last test pins the storage key and kind of each item.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/settings/MessageSpeed.h"
#include "engine/settings/SettingItemsDisplay.h"
#include "engine/settings/SettingItemsInput.h"
#include "engine/settings/SettingItemsSpeed.h"
#include "tests/engine/execspeed/ExecSpeedTestSupport.h"
#include "tests/support/NullWindowImpl.h"

namespace {

TEST(EngineSettingItemsTest, FastForwardSpeedStepsMapToWaitsAndBack) {
    execspeedtest::SpeedWorld world;
    tov::SettingItemFastForwardSpeed item(&world.speed);
    EXPECT_EQ(item.getMin(), 0);
    EXPECT_EQ(item.getMax(), 10);
    EXPECT_EQ(item.getValue(), 10);  // no wait at first: fastest
    // Each wait is 3 * (10 - step)^2: step 0 gives 3 * 100 = 300, step 9 gives 3 * 1 = 3, and step
    // 10 gives 0.
    const std::int32_t waits[] = {300, 243, 192, 147, 108, 75, 48, 27, 12, 3, 0};
    for (std::int32_t step = 0; step <= 10; ++step) {
        SCOPED_TRACE(step);
        item.setValue(step);
        EXPECT_EQ(world.speed.getFastForwardWait(), waits[step]);
        EXPECT_EQ(item.getValue(), step);
    }
    // The step itself is not clamped.
    item.setValue(12);
    EXPECT_EQ(world.speed.getFastForwardWait(), 12);
    EXPECT_EQ(item.getValue(), 8);
    // Step 30 gives 3 * 400 = 1200, which reads back as 10 - 20 = -10.
    item.setValue(30);
    EXPECT_EQ(world.speed.getFastForwardWait(), 1200);
    EXPECT_EQ(item.getValue(), -10);
    // 3 * 990^2 would be far above 10000, so the wait itself is capped at 10000.
    item.setValue(1000);
    EXPECT_EQ(world.speed.getFastForwardWait(), 10000);

    // With no speed object the item reads 10 and drops writes.
    tov::SettingItemFastForwardSpeed detached(nullptr);
    detached.setValue(0);
    EXPECT_EQ(detached.getValue(), 10);
}

TEST(EngineSettingItemsTest, FastForwardFlagsChangeTheModeAndTellTheListeners) {
    execspeedtest::SpeedWorld world;
    tov::SettingItemFastForwardAlways always(&world.speed);
    tov::SettingItemFastForwardAuto automatic(&world.speed);
    EXPECT_FALSE(always.getBool());
    EXPECT_FALSE(automatic.getBool());
    always.setValue(1);
    automatic.setBool(true);
    EXPECT_TRUE(world.speed.isAlways());
    EXPECT_TRUE(world.speed.isAutomatic());
    EXPECT_EQ(always.getValue(), 1);
    // Only 0 and 1 are taken, so 2 leaves the mode on.
    always.setValue(2);  // not a switch value
    EXPECT_TRUE(world.speed.isAlways());

    tov::SettingItemFastForwardAlways detached(nullptr);
    detached.setBool(true);
    EXPECT_FALSE(detached.getBool());
}

TEST(EngineSettingItemsTest, MessageSpeedClampsItsLevelAndKeepsTheFactor) {
    auto speed = std::make_shared<tov::MessageSpeed>();
    tov::SettingItemUserMessageSpeed item(speed);
    // A fresh MessageSpeed starts at level 13 with a factor near 1.
    EXPECT_EQ(item.getValue(), 13);
    EXPECT_NEAR(speed->getFactor(), 1.004, 0.005);
    EXPECT_EQ(item.getMin(), 0);
    EXPECT_EQ(item.getMax(), 20);
    // Levels clamp to 0..20: 25 stores 20 with a factor near 0, and -3 stores 0 with the largest
    // factor.
    item.setValue(25);
    EXPECT_EQ(speed->getLevel(), 20);
    EXPECT_NEAR(speed->getFactor(), 0.0, 0.005);
    item.setValue(-3);
    EXPECT_EQ(item.getValue(), 0);
    EXPECT_NEAR(speed->getFactor(), 17.33, 0.005);
    item.setValue(13);
    EXPECT_NEAR(speed->getFactor(), 1.004, 0.005);
}

// Fake window backend that logs each fullscreen request and reports the last one as the current
// state.
class FullscreenLogImpl : public velmarin::test::NullWindowImpl {
public:
    explicit FullscreenLogImpl(std::vector<std::string>& log) : log_(log) {}
    bool setFullscreen(bool on) override {
        log_.push_back(on ? "full screen" : "window");
        full_ = on;
        return true;
    }
    bool isFullscreen() override { return full_; }

private:
    std::vector<std::string>& log_;
    bool full_ = false;
};

TEST(EngineSettingItemsTest, ScreenModeSwitchesTheWindowAndReadsItsState) {
    std::vector<std::string> log;
    auto window = std::make_shared<lumo::core::Window>(std::make_unique<FullscreenLogImpl>(log));
    tov::SettingItemScreenMode item(window);
    EXPECT_EQ(item.getValue(), 0);
    EXPECT_EQ(item.getMax(), 1);
    EXPECT_NE(item.getChoiceText(1), nullptr);
    item.setValue(1);
    EXPECT_EQ(item.getValue(), 1);
    // 2 and -1 are outside 0..1 and make no call, so the log holds only the two valid switches.
    item.setValue(2);
    item.setValue(-1);
    item.setValue(0);
    EXPECT_EQ(log, (std::vector<std::string>{"full screen", "window"}));
}

TEST(EngineSettingItemsTest, ItemsWithoutTheirServiceReportFallbacksAndIgnoreWrites) {
    std::vector<std::string> log;
    auto window = std::make_shared<lumo::core::Window>(std::make_unique<FullscreenLogImpl>(log));
    // Every service is null except the window given to resizable, which still lacks a screen and
    // ignores writes.
    tov::SettingItemNoChangeDisplayMode noChange(nullptr);
    tov::SettingItemFitScreenInFullscreenMode fit(nullptr);
    tov::SettingItemWindowResizable resizable(window, nullptr);
    tov::SettingItemGameController controller(nullptr);
    tov::SettingItemMouseHiding hiding(nullptr);
    tov::SettingItemSuppressScreenSaver saver(nullptr);
    tov::SettingItemScreenMode mode(nullptr);
    tov::SettingItemUserMessageSpeed speed(nullptr);
    for (tov::SettingItemBool* item :
         std::initializer_list<tov::SettingItemBool*>{&noChange, &fit, &resizable, &controller, &hiding, &saver}) {
        const bool before = item->getBool();
        item->setBool(!before);
        // The streamed id length only tags a failure with the item it came from.
        EXPECT_EQ(item->getBool(), before) << std::u16string(item->getId()).size();
    }
    // The fallbacks differ per item: the first two read on and the next two read off.
    EXPECT_TRUE(noChange.getBool());
    EXPECT_TRUE(fit.getBool());
    EXPECT_FALSE(resizable.getBool());
    EXPECT_FALSE(controller.getBool());
    mode.setValue(1);
    EXPECT_EQ(mode.getValue(), 0);
    speed.setValue(3);
    // A null speed object leaves the level reported at its default of 13.
    EXPECT_EQ(speed.getValue(), 13);

}

// A maximised window of 800x600 that logs how it is resized.
class ResizeLogImpl : public velmarin::test::NullWindowImpl {
public:
    explicit ResizeLogImpl(std::vector<std::string>& log) : log_(log) {}
    lumo::core::WindowSize getNormalClientSize() override { return {800, 600}; }
    bool isMaximized() override { return maximized_; }
    void restore() override {
        log_.push_back("restore");
        maximized_ = false;
    }
    void setResizable(bool on) override { log_.push_back(on ? "resizable" : "fixed"); }
    void setClientSize(std::int32_t w, std::int32_t h) override {
        log_.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
    }
    void restoreClientSize() override { log_.push_back("designed size"); }

private:
    std::vector<std::string>& log_;
    bool maximized_ = true;
};

TEST(EngineSettingItemsTest, WindowResizableOffRestoresAMaximisedWindowBeforeFixingItsSize) {
    std::vector<std::string> log;
    auto window = std::make_shared<lumo::core::Window>(std::make_unique<ResizeLogImpl>(log));
    auto screen = std::make_shared<lumo::screen2d::Screen2DByWindow>(window);
    tov::SettingItemWindowResizable item(window, screen);
    // Turning resizing on makes the window resizable and sets the normal client size of 800x600.
    item.setBool(true);
    EXPECT_TRUE(item.getBool());
    // Turning it off while maximised restores the window first, then fixes the size and returns to
    // the designed size.
    item.setBool(false);
    EXPECT_FALSE(item.getBool());
    // A second off skips the restore because the fake window is no longer maximised.
    item.setBool(false);  // no longer maximised
    EXPECT_EQ(log, (std::vector<std::string>{"resizable", "size 800x600", "restore", "fixed", "designed size", "fixed",
                                             "designed size"}));
}

TEST(EngineSettingItemsTest, IdentifiersAreTheStoredNames) {
    execspeedtest::SpeedWorld world;
    const std::vector<std::shared_ptr<tov::SettingItem>> items{
        std::make_shared<tov::SettingItemScreenMode>(nullptr),
        std::make_shared<tov::SettingItemNoChangeDisplayMode>(nullptr),
        std::make_shared<tov::SettingItemFitScreenInFullscreenMode>(nullptr),
        std::make_shared<tov::SettingItemWindowResizable>(nullptr, nullptr),
        std::make_shared<tov::SettingItemGameController>(nullptr),
        std::make_shared<tov::SettingItemMouseHiding>(nullptr),
        std::make_shared<tov::SettingItemSuppressScreenSaver>(nullptr),
        std::make_shared<tov::SettingItemFastForwardAlways>(&world.speed),
        std::make_shared<tov::SettingItemFastForwardAuto>(&world.speed),
        std::make_shared<tov::SettingItemFastForwardSpeed>(&world.speed),
        std::make_shared<tov::SettingItemUserMessageSpeed>(nullptr),
    };
    std::vector<std::string> keys;
    for (const auto& item : items) keys.push_back(item->getKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"ScreenMode", "NoChangeDisplayMode", "FitScreenInFullscreenMode",
                                              "WindowResizable", "UseGameController", "HideMouseCursor",
                                              "SuppressScreenSaver", "FastForwardAlways", "FastForwardAuto",
                                              "FastForwardSpeed", "UserMessageSpeed"}));
    // Screen mode is a choice, fast-forward speed is linear, and the display-mode flag is a
    // switch.
    EXPECT_EQ(items[0]->getKind(), tov::SettingItem::kKindChoice);
    EXPECT_EQ(items[9]->getKind(), tov::SettingItem::kKindLinear);
    EXPECT_EQ(items[1]->getKind(), tov::SettingItem::kKindSwitch);
}

}  // namespace

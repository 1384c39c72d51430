// Boxes come from the main thread only: GTK, which draws them, may be used
// from one thread. A box stands in for the desktop's here, so that a box
// asked for anywhere can be counted without a display.

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/log/Log.h"
#include "tests/support/CountedBoxes.h"
#include "tests/support/SdlVideoStop.h"

namespace {

using velmarin::test::CountedBoxes;

lumo::util::TimeStamp reportBoxTime() { return {1709622489}; }  // 24-03-05 07:08:09 UTC

// The desktop's boxes counted; the log with its built-in outputs, the box
// alone taking errors.
class MessageBoxThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedOutputs_ = lumo::log::getOutputs();
        lumo::log::getOutputs() = {
            {u"MessageBox", std::make_shared<lumo::log::OutputToMessageBox>(), lumo::log::kLevelError},
            {u"DebugString", std::make_shared<lumo::log::OutputToDebugString>(), lumo::log::kLevelError - 1}};
        lumo::log::setWallClock(reportBoxTime);
    }
    void TearDown() override {
        lumo::log::setWallClock(nullptr);
        lumo::log::getOutputs() = savedOutputs_;
    }

private:
    // Boxes asked for before any window, where SDL's video has not started;
    // a window test before this one leaves it running, as the game does for
    // its whole run.
    velmarin::test::SdlVideoOnDriver video_{"x11"};
    CountedBoxes boxes_;
    std::vector<lumo::log::OutputEntry> savedOutputs_;
};

void logDiskFull() { lumo::log::write(lumo::log::kLevelError, u"Disk %s", u"full"); }

void runOnSecondThread(void (*work)()) {
    std::thread worker(work);
    worker.join();
}

}  // namespace

TEST_F(MessageBoxThreadTest, AnErrorLoggedOnAnotherThreadGoesToStandardErrorInsteadOfABox) {
    ::testing::internal::CaptureStderr();
    runOnSecondThread(logDiskFull);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "24-03-05 07:08:09 Disk full\n");
    EXPECT_TRUE(CountedBoxes::shown.empty());

    // The same error on the main thread is the report box.
    ::testing::internal::CaptureStderr();
    logDiskFull();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(CountedBoxes::shown.size(), 1u);
    EXPECT_EQ(CountedBoxes::shown[0].caption, u"Report");
    EXPECT_EQ(CountedBoxes::shown[0].text, u"Disk full");
}

TEST_F(MessageBoxThreadTest, BoxesAskedForOnAnotherThreadAreNotShown) {
    static const std::array<std::u16string, 2> buttons = {u"Yes", u"No"};
    static bool shown = true;
    static std::optional<int> chosen = 0;
    runOnSecondThread([] {
        shown = lumo::core::showMessageBox(u"Caption", u"Text");
        chosen = lumo::core::showChoiceBox(u"Caption", u"Text", buttons, 1);
    });
    EXPECT_FALSE(shown);
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_TRUE(CountedBoxes::shown.empty());

    EXPECT_TRUE(lumo::core::showMessageBox(u"Caption", u"Text"));
    EXPECT_EQ(lumo::core::showChoiceBox(u"Caption", u"Text", buttons, 1), 1);
    EXPECT_EQ(CountedBoxes::shown.size(), 2u);
}

// The report box holds the main thread until the player closes it; a worker
// that logs meanwhile goes on at once, its entry written.
TEST_F(MessageBoxThreadTest, AWorkerLogsWhileTheReportBoxWaitsForThePlayer) {
    static std::future<void> worker;
    static bool workerWentOn = false;
    CountedBoxes::whileOpen = [] {
        CountedBoxes::whileOpen = nullptr;
        worker = std::async(std::launch::async, [] { lumo::log::write(lumo::log::kLevelError, u"Worker %d", 1); });
        // A wait a player would notice; the worker takes no time.
        workerWentOn = worker.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    };
    ::testing::internal::CaptureStderr();
    logDiskFull();
    worker.get();
    EXPECT_TRUE(workerWentOn);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "24-03-05 07:08:09 Worker 1\n");
    ASSERT_EQ(CountedBoxes::shown.size(), 1u);
    EXPECT_EQ(CountedBoxes::shown[0].text, u"Disk full");
}

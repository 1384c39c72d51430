/*
 * Checks how the main window's size, position and maximised state are read from, and saved to, the
 * per-user settings file, a registry-style text file under config()/Maker. Each test writes that
 * file by hand or through saveMainWindowPlacement. It then reads the file back through
 * getInitialClientSize, readMainWindowPosition and readMainWindowMaximized, against the single
 * 1920x1080 monitor that SetUp lays out. Fake window implementations supply the placement to save.
 * The numbered fake lets a stored placement tell which save it came from, so forked savers killed
 * mid-save can show that the file is replaced whole, never mixed.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/shell/AppSettingsBase.h"
#include "engine/shell/MainWindowPlacement.h"
#include "tests/engine/shell/ShellTestSupport.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/FileReplaceCounter.h"
#include "tests/support/NullWindowImpl.h"

using lumo::core::MonitorLayout;
using lumo::core::WindowPoint;
using lumo::core::WindowSize;
using shelltest::OptionNode;

namespace {

// Reports a maximised, resizable window whose normal client size is 800x600 at (-20, 35); the
// golden-file test expects exactly these as dwords, with -20 written as ffffffec.
class PlacementWindowImpl : public velmarin::test::NullWindowImpl {
public:
    WindowSize getNormalClientSize() override { return {800, 600}; }
    WindowPoint getNormalPosition() override { return {-20, 35}; }
    bool isResizable() override { return true; }
    bool isMaximized() override { return true; }
};

// First lines of every settings file the tests write or expect; the game section's values follow
// it directly.
const char kRegistryHeader[] = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n";

class MainWindowPlacementTest : public velmarin::test::SettingsFolderFixture {
protected:
    // Gives each test a Maker folder for Game.reg and a layout with one monitor at the origin,
    // 1920 wide and 1080 high, which every position check is measured against.
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
        layout_.monitors.push_back({0, 0, 1920, 1080});
    }
    // Replaces the whole file; the values already end in a newline, so the extra one leaves the
    // same blank last line that a save writes.
    void store(const std::string& values) { writeText(file(), kRegistryHeader + values + "\n"); }
    std::string file() const { return config() + "/Maker/Game.reg"; }

    // A scenario designed for a 1280x720 client area, which is the size expected whenever no
    // usable stored size is found.
    std::unique_ptr<tov::SecReader> reader_ = shelltest::gameScenario(
        {{"MainWindow", OptionNode::map({{"ClientWidth", OptionNode::integer(1280)},
                                         {"ClientHeight", OptionNode::integer(720)}})}});
    MonitorLayout layout_;
};

TEST_F(MainWindowPlacementTest, FirstRunUsesTheDesignedSizeAndNoStoredPlacement) {
    EXPECT_EQ(tov::getInitialClientSize(*reader_), (WindowSize{1280, 720}));
    EXPECT_FALSE(tov::readMainWindowPosition(*reader_, 1280, 720, layout_));
    EXPECT_FALSE(tov::readMainWindowMaximized(*reader_));
    // A scenario without a MainWindow entry falls back to 640x480.
    EXPECT_EQ(tov::getDefaultClientSize(*shelltest::gameScenario()), (WindowSize{640, 480}));
}

TEST_F(MainWindowPlacementTest, StoredSizeCountsOnlyWhenItWasResizable) {
    // Each stored file gives one expected size. The stored 800x600 (dwords 320 and 258) counts
    // only when MainWindowResizable is 1 and both sides are present and in range. Zero, a negative
    // side such as fffffda8 (-600), 16385 (4001) and 8389248 (800280) all fall back to the
    // designed 1280x720, while 16384 (4000) is kept as the largest allowed side.
    struct Case {
        const char* values;
        WindowSize expected;
    } cases[] = {
        {"\"MainWindowResizable\"=dword:00000001\n\"MainWindowClientSizeX\"=dword:00000320\n"
         "\"MainWindowClientSizeY\"=dword:00000258\n",
         {800, 600}},
        {"\"MainWindowResizable\"=dword:00000000\n\"MainWindowClientSizeX\"=dword:00000320\n"
         "\"MainWindowClientSizeY\"=dword:00000258\n",
         {1280, 720}},
        {"\"MainWindowResizable\"=dword:00000001\n\"MainWindowClientSizeX\"=dword:00000320\n", {1280, 720}},
        // Sizes no screen can have, as a damaged file gives them: the designed size.
        {"\"MainWindowResizable\"=dword:00000001\n\"MainWindowClientSizeX\"=dword:00800280\n"
         "\"MainWindowClientSizeY\"=dword:00000258\n",
         {1280, 720}},
        {"\"MainWindowResizable\"=dword:00000001\n\"MainWindowClientSizeX\"=dword:00004000\n"
         "\"MainWindowClientSizeY\"=dword:00004001\n",
         {1280, 720}},
        {"\"MainWindowResizable\"=dword:00000001\n\"MainWindowClientSizeX\"=dword:00000320\n"
         "\"MainWindowClientSizeY\"=dword:fffffda8\n",
         {1280, 720}},
        {"\"MainWindowResizable\"=dword:00000001\n\"MainWindowClientSizeX\"=dword:00000000\n"
         "\"MainWindowClientSizeY\"=dword:00000258\n",
         {1280, 720}},
        // The largest a side may be.
        {"\"MainWindowResizable\"=dword:00000001\n\"MainWindowClientSizeX\"=dword:00004000\n"
         "\"MainWindowClientSizeY\"=dword:00000258\n",
         {16384, 600}},
    };
    for (const Case& c : cases) {
        // Each case overwrites the whole file, so no value carries over from the case before.
        store(c.values);
        EXPECT_EQ(tov::getInitialClientSize(*reader_), c.expected) << c.values;
    }
}

TEST_F(MainWindowPlacementTest, StoredPositionNeedsBothValuesAndAVisibleCaptionAndCentre) {
    // For a 640x480 window, dwords 64 and 32 place it at (100, 50). A lone value drops the
    // position, as do x = -4096 (fffff000), which is left of the monitor, and y = -512 (fffffe00),
    // which is above it. With both at 7fffffff, adding the window size would pass the int32 range,
    // and the case must come back rejected rather than wrapped onto the screen.
    struct Case {
        const char* values;
        bool kept;
    } cases[] = {
        {"\"MainWindowPosX\"=dword:00000064\n\"MainWindowPosY\"=dword:00000032\n", true},
        {"\"MainWindowPosX\"=dword:00000064\n", false},
        {"\"MainWindowPosY\"=dword:00000032\n", false},
        // Left of every monitor: caption strip and centre off screen.
        {"\"MainWindowPosX\"=dword:fffff000\n\"MainWindowPosY\"=dword:00000032\n", false},
        // Caption and centre above the top edge.
        {"\"MainWindowPosX\"=dword:00000064\n\"MainWindowPosY\"=dword:fffffe00\n", false},
        // Extreme values must not overflow.
        {"\"MainWindowPosX\"=dword:7fffffff\n\"MainWindowPosY\"=dword:7fffffff\n", false},
    };
    for (const Case& c : cases) {
        store(c.values);
        const auto position = tov::readMainWindowPosition(*reader_, 640, 480, layout_);
        EXPECT_EQ(position.has_value(), c.kept) << c.values;
        // has_value is checked again so that a wrong answer fails the expectation above instead of
        // dereferencing an empty optional.
        if (c.kept && position) {
            EXPECT_EQ(*position, (WindowPoint{100, 50}));
        }
    }
    store("\"MainWindowPosX\"=dword:00000064\n\"MainWindowPosY\"=dword:00000032\n");
    // The same good values are dropped once the layout says stored positions do not apply.
    layout_.positionsApply = false;
    EXPECT_FALSE(tov::readMainWindowPosition(*reader_, 640, 480, layout_));
}

TEST_F(MainWindowPlacementTest, SavedValuesMatchTheGoldenFileAndComeBackMaximisedWithTheirSize) {
    lumo::core::Window window(std::make_unique<PlacementWindowImpl>());
    // Saves the normal size and position of a maximised window, so the file keeps the size to
    // return to; the golden text fixes the order of the six values.
    tov::saveMainWindowPlacement(*reader_, &window);
    EXPECT_EQ(readText(file()), std::string(kRegistryHeader) +
                                    "\"MainWindowPosX\"=dword:ffffffec\n"
                                    "\"MainWindowPosY\"=dword:00000023\n"
                                    "\"MainWindowClientSizeX\"=dword:00000320\n"
                                    "\"MainWindowClientSizeY\"=dword:00000258\n"
                                    "\"MainWindowResizable\"=dword:00000001\n"
                                    "\"MainWindowMaximized\"=dword:00000001\n"
                                    "\n");
    EXPECT_TRUE(tov::readMainWindowMaximized(*reader_));
    EXPECT_EQ(tov::getInitialClientSize(*reader_), (WindowSize{800, 600}));
    // A position 20 pixels past the left edge still leaves enough of an 800x600 window on the
    // monitor, so it is kept as stored.
    EXPECT_EQ(tov::readMainWindowPosition(*reader_, 800, 600, layout_), (WindowPoint{-20, 35}));
    // This call passes no window, and nothing is checked after it, so the test requires only that
    // it returns.
    tov::saveMainWindowPlacement(*reader_, nullptr);
}

// A window whose whole placement follows from one number, so a placement
// read back tells which save it came from and whether it is whole.
class NumberedWindowImpl : public velmarin::test::NullWindowImpl {
public:
    // With number 7 the window is 107x207 at (7, -7), resizable because 7 is odd, and not
    // maximised because 7 is not a multiple of 3.
    explicit NumberedWindowImpl(std::int32_t number) : number_(number) {}
    // Lets the forked saver change the placement after the impl has been handed over to
    // lumo::core::Window.
    void setNumber(std::int32_t number) { number_ = number; }
    WindowSize getNormalClientSize() override { return {100 + number_, 200 + number_}; }
    WindowPoint getNormalPosition() override { return {number_, -number_}; }
    bool isResizable() override { return number_ % 2 != 0; }
    bool isMaximized() override { return number_ % 3 == 0; }

private:
    std::int32_t number_;
};

// The number of the save the stored placement came from; -1 when its values
// come from different saves or some are missing.
std::int32_t storedPlacementNumber(const tov::SecReader& reader) {
    tov::AppSettingsReader settings(reader);
    // Takes PosX as the number and checks that every other value is the one NumberedWindowImpl
    // gives for it. When PosX is missing, the number is -1, and ClientSizeX would then have to be
    // 99, which its default of -1 is not, so a partial file also gives -1. A read error gives -1
    // as well.
    const std::int32_t number = settings.readInt("MainWindowPosX", -1);
    const bool whole = settings.readInt("MainWindowPosY", 1) == -number &&
                       settings.readInt("MainWindowClientSizeX", -1) == 100 + number &&
                       settings.readInt("MainWindowClientSizeY", -1) == 200 + number &&
                       settings.readInt("MainWindowResizable", -1) == (number % 2 != 0 ? 1 : 0) &&
                       settings.readInt("MainWindowMaximized", -1) == (number % 3 == 0 ? 1 : 0);
    return whole && !settings.hasError() ? number : -1;
}

TEST_F(MainWindowPlacementTest, ThePlacementIsOneReplacementOfTheFile) {
    // An unrelated value is stored first so that the file already exists when the counted save
    // begins.
    store("\"Other\"=dword:00000001\n");
    velmarin::test::FileReplaceCounter renames(config() + "/Maker");
    ASSERT_TRUE(renames.valid());
    lumo::core::Window window(std::make_unique<NumberedWindowImpl>(7));
    tov::saveMainWindowPlacement(*reader_, &window);
    // A single rename in the folder carries all six values, so a reader sees either the old file
    // or the new one.
    EXPECT_EQ(renames.take(), 1);
    EXPECT_EQ(storedPlacementNumber(*reader_), 7);
}

// Kills a process that saves placement after placement at random moments.
// Each time the next run finds the placement it had, or one the killed
// process saved, and never one mixed from two saves. The number of kills comes
// from VELMARIN_PLACEMENT_KILLS (default 25).
TEST_F(MainWindowPlacementTest, AKillWhileSavingLeavesTheOldPlacementOrTheNewOneWhole) {
    int kills = 25;
    // A value that is not a number, or one below 1, gives a single kill, because std::max raises
    // atoi's 0 or a negative result to 1.
    if (const char* wanted = std::getenv("VELMARIN_PLACEMENT_KILLS")) kills = std::max(1, std::atoi(wanted));
    lumo::core::Window first(std::make_unique<NumberedWindowImpl>(1));
    tov::saveMainWindowPlacement(*reader_, &first);
    // Seeded afresh on every run, so each kill lands somewhere between 0 and 15 ms into the saving
    // loop.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> wait(0, 15000);
    std::int32_t found = storedPlacementNumber(*reader_);
    ASSERT_EQ(found, 1);
    for (int attempt = 0; attempt < kills; ++attempt) {
        // Every process saves numbers of its own, above all earlier ones.
        const std::int32_t start = (attempt + 1) * 100000;
        const pid_t pid = fork();
        // The child inherits the reader through fork and saves forever from start upward; only
        // SIGKILL ends it, so it never returns into the test body.
        if (pid == 0) {
            auto impl = std::make_unique<NumberedWindowImpl>(start);
            NumberedWindowImpl* numbered = impl.get();
            lumo::core::Window window(std::move(impl));
            for (std::int32_t number = start;; ++number) {
                numbered->setNumber(number);
                tov::saveMainWindowPlacement(*reader_, &window);
            }
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const std::int32_t now = storedPlacementNumber(*reader_);
        SCOPED_TRACE("kill " + std::to_string(attempt));
        ASSERT_NE(now, -1) << readText(file());
        // Attempt 2 saves from 300000, so the stored number must equal the one found before or lie
        // in 300000..399999; the ranges of different attempts never overlap.
        EXPECT_TRUE(now == found || (now >= start && now < start + 100000)) << now << " after " << found;
        // The next kill is judged against whatever this one left behind.
        found = now;
    }
}

TEST_F(MainWindowPlacementTest, WithoutManufacturerNothingIsReadOrWritten) {
    // An empty manufacturer name leaves no section to use: the save writes nothing, the reads give
    // defaults, and a writer stays closed.
    const auto anonymous = shelltest::scenarioWithOptions({{"Registry", shelltest::registryMap(u"", u"Game")}});
    lumo::core::Window window(std::make_unique<PlacementWindowImpl>());
    tov::saveMainWindowPlacement(*anonymous, &window);
    EXPECT_FALSE(tov::readMainWindowMaximized(*anonymous));
    // No MainWindow options are given here, so the size is the 640x480 default.
    EXPECT_EQ(tov::getInitialClientSize(*anonymous), (WindowSize{640, 480}));
    tov::AppSettingsWriter writer(*anonymous);
    EXPECT_FALSE(writer.isOpen());
}

TEST_F(MainWindowPlacementTest, SectionJoinsCategoryAndSubKeyAndReadersOpenOnlyExistingKeys) {
    // With category Cat, subkey Keys names the section Maker\Game\Cat\Keys, and an empty subkey
    // names Maker\Game\Cat itself.
    const auto categorised =
        shelltest::scenarioWithOptions({{"Registry", shelltest::registryMap(u"Maker", u"Game", u"Cat")}});
    {
        // Nothing has been written yet, so the Keys section does not exist and a reader of it
        // stays closed.
        tov::AppSettingsReader missing(*categorised, u"Keys");
        EXPECT_FALSE(missing.isOpen());
    }
    {
        // Both writers end at the closing brace, before the file is read back below.
        tov::AppSettingsWriter writer(*categorised, u"Keys");
        ASSERT_TRUE(writer.isOpen());
        writer.writeString("Name", u"value");
        tov::AppSettingsWriter top(*categorised, u"");
        top.writeInt("Top", 1);
    }
    const std::string text = readText(file());
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\Cat\\Keys]\n\"Name\"=\"value\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\Cat]\n\"Top\"=dword:00000001"),
              std::string::npos)
        << text;
    // Reads through the section the writer created; a name that is missing gives the supplied
    // default.
    tov::AppSettingsReader reader(*categorised, u"Keys");
    EXPECT_EQ(reader.readString("Name", u"none"), u"value");
    EXPECT_EQ(reader.readString("Missing", u"none"), u"none");
}

}  // namespace

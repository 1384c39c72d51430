#include <gtest/gtest.h>

#include <memory>

#include "engine/shell/AppSettingsBase.h"
#include "engine/shell/MainWindowPlacement.h"
#include "tests/engine/shell/ShellTestSupport.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/NullWindowImpl.h"

using lumo::core::MonitorLayout;
using lumo::core::WindowPoint;
using lumo::core::WindowSize;
using shelltest::OptionNode;

namespace {

class PlacementWindowImpl : public velmarin::test::NullWindowImpl {
public:
    WindowSize getNormalClientSize() override { return {800, 600}; }
    WindowPoint getNormalPosition() override { return {-20, 35}; }
    bool isResizable() override { return true; }
    bool isMaximized() override { return true; }
};

const char kHeader[] = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n";

class MainWindowPlacementTest : public velmarin::test::SettingsFolderFixture {
protected:
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
        layout_.monitors.push_back({0, 0, 1920, 1080});
    }
    void store(const std::string& values) { writeText(file(), kHeader + values + "\n"); }
    std::string file() const { return config() + "/Maker/Game.reg"; }

    std::unique_ptr<tov::SecReader> reader_ = shelltest::gameScenario(
        {{"MainWindow", OptionNode::map({{"ClientWidth", OptionNode::integer(1280)},
                                         {"ClientHeight", OptionNode::integer(720)}})}});
    MonitorLayout layout_;
};

TEST_F(MainWindowPlacementTest, FirstRunUsesTheDesignedSizeAndNoStoredPlacement) {
    EXPECT_EQ(tov::getInitialClientSize(*reader_), (WindowSize{1280, 720}));
    EXPECT_FALSE(tov::readMainWindowPosition(*reader_, 1280, 720, layout_));
    EXPECT_FALSE(tov::readMainWindowMaximized(*reader_));
    EXPECT_EQ(tov::getDefaultClientSize(*shelltest::gameScenario()), (WindowSize{640, 480}));
}

TEST_F(MainWindowPlacementTest, StoredSizeCountsOnlyWhenItWasResizable) {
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
    };
    for (const Case& c : cases) {
        store(c.values);
        EXPECT_EQ(tov::getInitialClientSize(*reader_), c.expected) << c.values;
    }
}

TEST_F(MainWindowPlacementTest, StoredPositionNeedsBothValuesAndAVisibleCaptionAndCentre) {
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
        if (c.kept && position) {
            EXPECT_EQ(*position, (WindowPoint{100, 50}));
        }
    }
    store("\"MainWindowPosX\"=dword:00000064\n\"MainWindowPosY\"=dword:00000032\n");
    layout_.positionsApply = false;
    EXPECT_FALSE(tov::readMainWindowPosition(*reader_, 640, 480, layout_));
}

TEST_F(MainWindowPlacementTest, SavedValuesMatchTheGoldenFileAndComeBackMaximisedWithTheirSize) {
    lumo::core::Window window(std::make_unique<PlacementWindowImpl>());
    tov::saveMainWindowPlacement(*reader_, &window);
    EXPECT_EQ(readText(file()), std::string(kHeader) +
                                    "\"MainWindowPosX\"=dword:ffffffec\n"
                                    "\"MainWindowPosY\"=dword:00000023\n"
                                    "\"MainWindowClientSizeX\"=dword:00000320\n"
                                    "\"MainWindowClientSizeY\"=dword:00000258\n"
                                    "\"MainWindowResizable\"=dword:00000001\n"
                                    "\"MainWindowMaximized\"=dword:00000001\n"
                                    "\n");
    EXPECT_TRUE(tov::readMainWindowMaximized(*reader_));
    EXPECT_EQ(tov::getInitialClientSize(*reader_), (WindowSize{800, 600}));
    EXPECT_EQ(tov::readMainWindowPosition(*reader_, 800, 600, layout_), (WindowPoint{-20, 35}));
    tov::saveMainWindowPlacement(*reader_, nullptr);
}

TEST_F(MainWindowPlacementTest, WithoutManufacturerNothingIsReadOrWritten) {
    const auto anonymous = shelltest::scenarioWithOptions({{"Registry", shelltest::registryMap(u"", u"Game")}});
    lumo::core::Window window(std::make_unique<PlacementWindowImpl>());
    tov::saveMainWindowPlacement(*anonymous, &window);
    EXPECT_FALSE(tov::readMainWindowMaximized(*anonymous));
    EXPECT_EQ(tov::getInitialClientSize(*anonymous), (WindowSize{640, 480}));
    tov::AppSettingsWriter writer(*anonymous);
    EXPECT_FALSE(writer.isOpen());
}

TEST_F(MainWindowPlacementTest, SectionJoinsCategoryAndSubKeyAndReadersOpenOnlyExistingKeys) {
    const auto categorised =
        shelltest::scenarioWithOptions({{"Registry", shelltest::registryMap(u"Maker", u"Game", u"Cat")}});
    {
        tov::AppSettingsReader missing(*categorised, u"Keys");
        EXPECT_FALSE(missing.isOpen());
    }
    {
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
    tov::AppSettingsReader reader(*categorised, u"Keys");
    EXPECT_EQ(reader.readString("Name", u"none"), u"value");
    EXPECT_EQ(reader.readString("Missing", u"none"), u"none");
}

}  // namespace

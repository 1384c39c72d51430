// The font lists of the settings window: the faces the virtual font offers,
// each entry's name and sample, samples kept per face for the process and
// drawn only once shown, and the sample text and height from the scenario.

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "engine/settings/SettingItemVirtualFontName.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "menus/config/FontSampleOptions.h"
#include "menus/settingui/FontSample.h"
#include "menus/settingui/FontSampleLabel.h"
#include "platform/text/SystemCodePage.h"
#include "tests/menus/ConfigFixture.h"
#include "tests/support/TempDir.h"
#include "toolkit/widgets/DropDownList.h"
#include "toolkit/widgets/ListBox.h"

namespace {

using velmarin::test::ConfigFixture;
using velmarin::test::OptionNode;
using velmarin::test::pump;

// One entry of an open font list: its name, its sample and the picture its
// label shows.
struct Entry {
    std::u16string name;
    // Held as a shared pointer so that the entries of two lists can be compared by identity, not
    // by content.
    std::shared_ptr<tov::FontSample> sample;
    // The image the label held when the list was read; it stays null when the sample has no image.
    std::shared_ptr<lumo::image::Image> shown;
};

class FontListTest : public ConfigFixture {
protected:
    // Saves the global sample options and system code page, which the tests change; TearDown puts
    // both back so that later tests start from the same values.
    void SetUp() override {
        savedOptions_ = tov::fontSampleOptions();
        savedCodePage_ = lumo::text::systemCodePage();
    }
    void TearDown() override {
        tov::setFontSampleOptions(savedOptions_);
        lumo::text::setSystemCodePage(savedCodePage_);
    }

    // A virtual font "main" of the table, listed by lister, on a general tab.
    void addFontItem(const std::u16string& id, tov::SettingItemVirtualFontName::FontLister lister) {
        // The table entry has to exist before the setting item that names it. fonts_ is shared, so
        // every item added in one test reads the same table.
        fonts_->addEntry(id, u"Font " + id, 0, u"IPAGothic");
        settings_->addItem(std::make_shared<tov::SettingItemVirtualFontName>(fonts_, id, std::move(lister)));
    }
    lumo::zaf::DropDownList& list(const std::u16string& id) const {
        // The widget id is the prefix followed by the id narrowed one char16_t at a time, so
        // "main" gives "font_VirtualFontName_main"; this works only for ASCII ids.
        return *find<lumo::zaf::DropDownList>("font_VirtualFontName_" + std::string(id.begin(), id.end()));
    }
    // Clicks the list's button to open its popup, then reads every popup button. A TextLabel child
    // gives the name, and a FontSampleLabel child gives the sample and its current image. With no
    // popup the EXPECT fails and an empty vector comes back, so callers fail on size instead of
    // crashing.
    std::vector<Entry> openList(lumo::zaf::DropDownList& list) {
        clickOn(list.getButton());
        std::vector<Entry> entries;
        lumo::zaf::ListBox* popup = list.getPopup();
        EXPECT_NE(popup, nullptr);
        if (!popup) return entries;
        for (std::size_t i = 0; i < popup->getItemCount(); ++i) {
            const lumo::zaf::AbstractButton* button = popup->getGroup().getButton(i);
            Entry entry;
            for (std::size_t k = 0; k < button->getChildCount(); ++k) {
                if (auto* name = dynamic_cast<const lumo::zaf::TextLabel*>(button->getChild(k))) entry.name = name->getText();
                if (auto* label = dynamic_cast<const tov::FontSampleLabel*>(button->getChild(k))) {
                    entry.sample = label->getSample();
                    entry.shown = label->getImage();
                }
            }
            entries.push_back(entry);
        }
        return entries;
    }

    std::shared_ptr<tov::VirtualFontNameTable> fonts_ = std::make_shared<tov::VirtualFontNameTable>();
    tov::FontSampleOptions savedOptions_;
    std::uint32_t savedCodePage_ = 0;
};

// fontconfig sees only DejaVu Sans, IPAGothic and IPAPGothic.
class InstalledFontListTest : public FontListTest {
protected:
    // Points fontconfig at a private directory that holds links to three font files, with its
    // cache kept in the same directory. If any of the files is unreadable, the test is skipped.
    void SetUp() override {
        FontListTest::SetUp();
        const std::string fonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                     "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                     "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"};
        for (const std::string& font : fonts) {
            if (access(font.c_str(), R_OK) != 0) GTEST_SKIP() << font << " is not installed";
            // The link takes the file's base name, so ".../dejavu/DejaVuSans.ttf" becomes
            // "DejaVuSans.ttf" inside dir_.
            const std::string link = dir_.file(font.substr(font.rfind('/') + 1));
            ASSERT_EQ(symlink(font.c_str(), link.c_str()), 0);
        }
        const std::string config = dir_.file("fonts.conf");
        std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << dir_.path() << "</dir>\n<cachedir>"
                              << dir_.file("cache") << "</cachedir>\n</fontconfig>\n";
        // Keeps any earlier value so that TearDown can restore it, or unset the variable if there
        // was none.
        if (const char* old = std::getenv("FONTCONFIG_FILE")) savedConfig_ = old;
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        // Earlier tests of the program may have read the system's fonts.
        FcInitReinitialize();
        // Runs after fontconfig is reloaded, and setSystemCodePage has to report success for the
        // test to go on.
        ASSERT_TRUE(lumo::text::setSystemCodePage(932));
    }
    // The variable is restored before fontconfig is reinitialized, so fontconfig rereads the
    // earlier setup. The base TearDown runs last and restores the options and code page.
    void TearDown() override {
        if (savedConfig_) {
            setenv("FONTCONFIG_FILE", savedConfig_->c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
        FcInitReinitialize();
        FontListTest::TearDown();
    }

    velmarin::test::TempDir dir_{"velmarin-menus-fonts"};
    std::optional<std::string> savedConfig_;
};

TEST_F(InstalledFontListTest, TheJapaneseFacesComeWithTheirSamples) {
    // Both items use the same system lister, and the second one lets the test compare samples
    // across two lists.
    addFontItem(u"main", tov::SettingItemVirtualFontName::systemFontLister());
    addFontItem(u"name", tov::SettingItemVirtualFontName::systemFontLister());
    useTabs({tab(u"General", u"General")});
    open();
    std::vector<Entry> first = openList(list(u"main"));
    // Three font files are installed but only two faces are listed. The names are compared as a
    // set, so their order is not checked.
    ASSERT_EQ(first.size(), 2u);
    const std::set<std::u16string> names{first[0].name, first[1].name};
    EXPECT_EQ(names, (std::set<std::u16string>{u"IPA\u30B4\u30B7\u30C3\u30AF", u"IPA P\u30B4\u30B7\u30C3\u30AF"}));
    // Painting is what draws the samples the open list shows.
    paint();
    for (const Entry& entry : first) {
        ASSERT_NE(entry.sample, nullptr);
        const auto& image = entry.sample->image();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 64);
        EXPECT_EQ(image->getHeight(), 16);
        EXPECT_TRUE(entry.sample->isDrawn());
        // Ink in the name's colour, straight alpha over transparency.
        int ink = 0;
        for (std::int32_t y = 0; y < 16; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->getPixelAddress(0, y));
            for (std::int32_t x = 0; x < 64; ++x) {
                // The top byte is alpha. Fully transparent pixels are skipped, and every other
                // pixel has to carry the exact colour in its low 24 bits, so edge coverage changes
                // alpha only.
                if (row[x] >> 24 == 0) continue;
                ++ink;
                EXPECT_EQ(row[x] & 0xFFFFFFu, 0xE8ECF0u) << x << "," << y;
            }
        }
        // More than 40 inked pixels shows that text was really drawn and the image is not blank.
        EXPECT_GT(ink, 40);
    }
    // A press outside the open list closes it.
    click(2, 2);
    ASSERT_EQ(list(u"main").getPopup(), nullptr);
    ASSERT_TRUE(isOpen());

    // The other font's list shows the same pictures.
    std::vector<Entry> second = openList(list(u"name"));
    ASSERT_EQ(second.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(second[i].name, first[i].name);
        // Samples are kept per face, so the second list reuses the first list's objects and images
        // instead of making new ones.
        EXPECT_EQ(second[i].sample, first[i].sample);
        EXPECT_EQ(second[i].shown, first[i].shown);
        EXPECT_EQ(second[i].shown, first[i].sample->image());
    }
}

TEST_F(FontListTest, OnlyTheSamplesShownAreDrawn) {
    // Faces no other test asks for: the samples are new.
    static int run = 0;
    // The counter changes the prefix on each run in the same process, such as a repeated run: run
    // 0 gives "Unseen A ", run 1 gives "Unseen B ". Because samples are kept per face, new names
    // are needed for each run.
    const std::u16string prefix = u"Unseen " + std::u16string(1, static_cast<char16_t>(u'A' + run++ % 26)) + u" ";
    addFontItem(u"main", [&](bool, bool) {
        std::vector<std::u16string> names;
        // The letter cycles through 26 and the digit is i / 26, so i = 27 gives "b1" and all 40
        // names are distinct.
        for (int i = 0; i < 40; ++i) names.push_back(prefix + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                                     std::u16string(1, static_cast<char16_t>(u'0' + i / 26)));
        return names;
    });
    useTabs({tab(u"General", u"General")});
    open();
    std::vector<Entry> entries = openList(list(u"main"));
    ASSERT_EQ(entries.size(), 40u);
    // Opening the list alone draws nothing.
    for (const Entry& entry : entries) EXPECT_FALSE(entry.sample->isDrawn());
    paint();
    // The list shows its first entries; the rest wait.
    EXPECT_TRUE(entries.front().sample->isDrawn());
    EXPECT_FALSE(entries.back().sample->isDrawn());
    const auto drawn = std::count_if(entries.begin(), entries.end(),
                                     [](const Entry& e) { return e.sample->isDrawn(); });
    // Only the rows the popup shows get drawn, so a loose bound well under 40 is enough.
    EXPECT_LT(drawn, 15);
}

TEST_F(FontListTest, ASampleTooLargeForAnImageIsNotMade) {
    // A height of 5000 asks for an image too large to make. The sample then has no image, the
    // label shows none, and painting must still go through with the window open.
    tov::setFontSampleOptions({u"Aa", 5000});
    addFontItem(u"main", [](bool, bool) { return std::vector<std::u16string>{u"Oversized Sample Face"}; });
    useTabs({tab(u"General", u"General")});
    open();
    std::vector<Entry> entries = openList(list(u"main"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].sample->image(), nullptr);
    EXPECT_EQ(entries[0].shown, nullptr);
    paint();
    EXPECT_TRUE(isOpen());
}

TEST_F(FontListTest, TheScenarioGivesTheSampleTextAndHeight) {
    const tov::FontSampleOptions defaults;
    EXPECT_EQ(defaults.text, u"\u3042\u30A2Aa01");
    EXPECT_EQ(defaults.height, 16);
    // Heights from 1 to 1023 are taken as given, while 1024, 0 and -5 fall back to 16. An empty
    // text falls back to the default text.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, OptionNode>> window;
        std::u16string text;
        std::int32_t height;
    } cases[] = {
        {"nothing", {}, defaults.text, 16},
        {"both", {{"FontSampleText", OptionNode::text(u"Abc")}, {"FontSampleHeight", OptionNode::integer(24)}},
         u"Abc", 24},
        {"empty text, height 1", {{"FontSampleText", OptionNode::text(u"")}, {"FontSampleHeight", OptionNode::integer(1)}},
         defaults.text, 1},
        {"height 1023", {{"FontSampleHeight", OptionNode::integer(1023)}}, defaults.text, 1023},
        {"height 1024", {{"FontSampleHeight", OptionNode::integer(1024)}}, defaults.text, 16},
        {"height 0", {{"FontSampleHeight", OptionNode::integer(0)}}, defaults.text, 16},
        {"height -5", {{"FontSampleHeight", OptionNode::integer(-5)}}, defaults.text, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, so a rejected value shows the default and not the
        // previous case's value.
        tov::setFontSampleOptions(defaults);
        useTabs({}, c.window);
        // Making the command is enough to apply the window's sample options; no window is opened.
        makeCommand();
        EXPECT_EQ(tov::fontSampleOptions().text, c.text);
        EXPECT_EQ(tov::fontSampleOptions().height, c.height);
    }
}

}  // namespace

/*
 * Tests the virtual font name table, the parser for its id:title:flags:face mapping strings, and
 * the setting item that exposes one table entry as a string choice. Table changes are posted
 * through the message pump rather than called directly, so the tests call pump() to deliver them
 * and then count what arrived. The last fixture points fontconfig at a private config that sees
 * only three font files, then checks which families the system font lister returns for each pitch
 * filter and code page.
 */
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings/SettingItemVirtualFontName.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "platform/core/MessageQueue.h"
#include "platform/text/SystemCodePage.h"
#include "tests/support/TempDir.h"

using tov::VirtualFontNameTable;

namespace {

TEST(VirtualFontNamesTest, MappingsParse) {
    // Fields are split on ':' and anything after the face is ignored. Flags are FIXED (1) and
    // VARIABLE (2) joined by '+', matched case-sensitively. An empty flags field gives 0 and a
    // leading '+' is accepted, but a trailing '+' or any other word fails.
    struct Case {
        std::u16string text;
        bool ok;
        std::u16string id, title;
        std::int32_t flags;
        std::u16string face;
    } cases[] = {
        {u"main:Body text:FIXED+VARIABLE:IPAGothic", true, u"main", u"Body text", 3, u"IPAGothic"},
        {u"main:Body:VARIABLE+FIXED:F:ignored", true, u"main", u"Body", 3, u"F"},
        {u"main:Body:FIXED:F", true, u"main", u"Body", 1, u"F"},
        {u"main:Body:VARIABLE:F", true, u"main", u"Body", 2, u"F"},
        {u"main:Body::F", true, u"main", u"Body", 0, u"F"},
        {u"main:Body", true, u"main", u"Body", 0, u""},
        {u"main", true, u"main", u"", 0, u""},
        {u"\U0001F600:\u672C\u6587:FIXED:\u660E\u671D", true, u"\U0001F600", u"\u672C\u6587", 1, u"\u660E\u671D"},
        {u"main:Body:FIXED+:F", false, {}, {}, 0, {}},
        {u"main:Body:+FIXED:F", true, u"main", u"Body", 1, u"F"},
        {u"main:Body:fixed:F", false, {}, {}, 0, {}},
        {u"main:Body:BOLD:F", false, {}, {}, 0, {}},
        {u"main:Body:FIXED+BOLD", false, {}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const auto entry = tov::parseVirtualFontMapping(c.text);
        ASSERT_EQ(entry.has_value(), c.ok);
        if (!entry) continue;
        EXPECT_EQ(entry->id, c.id);
        EXPECT_EQ(entry->title, c.title);
        EXPECT_EQ(entry->flags, c.flags);
        EXPECT_EQ(entry->defaultFace, c.face);
        // Parsing leaves the user face empty in every accepted case.
        EXPECT_TRUE(entry->userFace.empty());
    }
}

// Counts delivered change events and keeps the last event's source.
class ChangeCounter final : public lumo::core::ChangeListener {
public:
    void stateChanged(const lumo::core::ChangeEvent& event) override {
        ++count;
        source = event.source;
    }
    int count = 0;
    const void* source = nullptr;
};

// Delivers the changes queued so far.
void pump() { lumo::core::MessagePump::getInstance()->process(); }

TEST(VirtualFontNamesTest, TheTableResolvesIdsAndPostsChanges) {
    // Drains anything earlier tests left queued, so the count starts from zero.
    pump();
    auto table = std::make_shared<VirtualFontNameTable>();
    ChangeCounter listener;
    table->addChangeListener(&listener);
    // The repeated listener and the null one add no deliveries: three entries give a count of 3.
    table->addChangeListener(&listener);
    table->addChangeListener(nullptr);
    table->addEntry(u"main", u"Body", 1, u"DejaVu Sans Mono");
    table->addEntry(u"main", u"Other", 2, u"Other face");  // the first entry stays
    table->addEntry(u"bare", u"Bare", 0, u"");
    EXPECT_EQ(listener.count, 0);  // posted, not called
    pump();
    EXPECT_EQ(listener.count, 3);
    EXPECT_EQ(listener.source, table.get());

    EXPECT_EQ(table->getFontName(u"main"), u"DejaVu Sans Mono");
    EXPECT_EQ(table->getTitle(u"main"), u"Body");
    EXPECT_EQ(table->getFlags(u"main"), 1);
    EXPECT_EQ(table->getFontName(u"bare"), u"");
    // An unknown id resolves to itself for both the face and the title.
    EXPECT_EQ(table->getFontName(u"unknown"), u"unknown");
    EXPECT_EQ(table->getTitle(u"unknown"), u"unknown");

    // The item reads and writes through the table.
    tov::SettingItemVirtualFontName item(table, u"main", [](bool, bool) { return std::vector<std::u16string>{}; });
    // The key is the id prefixed with VirtualFontName_, and the title comes from the table entry.
    EXPECT_EQ(item.getKey(), "VirtualFontName_main");
    EXPECT_EQ(item.getKind(), tov::SettingItem::kKindStringChoice);
    EXPECT_EQ(std::u16string(item.getTitle()), u"Body");
    item.setStringValue(u"IPAGothic");
    item.setStringValue(u"IPAGothic");  // the same face is still a change
    // A face set for an unknown id posts nothing, so the count goes from 3 to 5 on the two item
    // writes alone.
    table->setFontName(u"unknown", u"X");
    pump();
    EXPECT_EQ(listener.count, 5);
    EXPECT_EQ(table->getFontName(u"main"), u"IPAGothic");
    EXPECT_EQ(item.getStringValue(), u"IPAGothic");
    // An empty value sends the entry back to its default face and posts one more change.
    item.setStringValue(u"");
    EXPECT_EQ(item.getStringValue(), u"DejaVu Sans Mono");
    pump();
    EXPECT_EQ(listener.count, 6);

    table->removeChangeListener(&listener);
    // Once the listener is removed, changes no longer reach it.
    table->setFontName(u"main", u"A");
    pump();
    EXPECT_EQ(listener.count, 6);
}

TEST(VirtualFontNamesTest, TheChoiceListIsTakenOnceWithTheEntrysPitch) {
    auto table = std::make_shared<VirtualFontNameTable>();
    // kFixed on the entry is what makes the lister be asked for fixed-pitch faces only.
    table->addEntry(u"mono", u"Mono", VirtualFontNameTable::kFixed, u"");
    int calls = 0;
    std::pair<bool, bool> asked;
    tov::SettingItemVirtualFontName item(table, u"mono", [&](bool fixedOnly, bool variableOnly) {
        ++calls;
        asked = {fixedOnly, variableOnly};
        return std::vector<std::u16string>{u"A", u"B"};
    });
    EXPECT_EQ(item.getStringChoiceCount(), 2);
    EXPECT_EQ(std::u16string(item.getChoiceText(1)), u"B");
    // Out-of-range indexes yield an empty string here, not a null.
    EXPECT_EQ(std::u16string(item.getChoiceText(2)), u"");
    EXPECT_EQ(std::u16string(item.getChoiceText(-1)), u"");
    // Asking again reuses the first list, so calls stays at 1.
    EXPECT_EQ(item.getStringChoiceCount(), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked, std::make_pair(true, false));
}

// fontconfig sees only DejaVu Sans, DejaVu Sans Mono and IPAGothic.
class SystemFontListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value, if any, is kept so TearDown can restore it.
        if (const char* old = std::getenv("FONTCONFIG_FILE")) saved_ = old;  // put back by TearDown, also after a skip
        savedCodePage_ = lumo::text::systemCodePage();
        const std::string fonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                     "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"};
        for (const std::string& font : fonts) {
            // Missing fonts make the test skip rather than fail; each font found is linked into
            // the temp dir.
            if (access(font.c_str(), R_OK) != 0) GTEST_SKIP() << font << " is not installed";
            const std::string link = dir_.file(font.substr(font.rfind('/') + 1));
            ASSERT_EQ(symlink(font.c_str(), link.c_str()), 0);
        }
        const std::string config = dir_.file("fonts.conf");
        // The config names only the temp dir as a font directory, with its cache there too, so
        // fontconfig sees exactly the linked files.
        std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << dir_.path() << "</dir>\n<cachedir>"
                              << dir_.file("cache") << "</cachedir>\n</fontconfig>\n";
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        // Earlier tests of the program may have read the system's fonts.
        FcInitReinitialize();
    }
    void TearDown() override {
        lumo::text::setSystemCodePage(savedCodePage_);
        if (saved_) {
            setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
        // Reinitialising makes fontconfig drop the private config before later tests run.
        FcInitReinitialize();
    }
    static std::vector<std::u16string> sorted(std::vector<std::u16string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }

    velmarin::test::TempDir dir_{"velmarin-fonts"};
    std::optional<std::string> saved_;
    std::uint32_t savedCodePage_ = 0;
};

TEST_F(SystemFontListTest, PitchAndLanguageChooseTheFamilies) {
    ASSERT_TRUE(lumo::text::setSystemCodePage(1252));
    const auto lister = tov::SettingItemVirtualFontName::systemFontLister();
    EXPECT_EQ(sorted(lister(false, false)), (std::vector<std::u16string>{u"DejaVu Sans", u"DejaVu Sans Mono",
                                                                          u"IPAGothic"}));
    // With fixedOnly, IPAGothic is listed along with DejaVu Sans Mono; with variableOnly, only
    // DejaVu Sans; with both flags, nothing matches.
    EXPECT_EQ(sorted(lister(true, false)), (std::vector<std::u16string>{u"DejaVu Sans Mono", u"IPAGothic"}));
    EXPECT_EQ(lister(false, true), (std::vector<std::u16string>{u"DejaVu Sans"}));
    EXPECT_TRUE(lister(true, true).empty());

    ASSERT_TRUE(lumo::text::setSystemCodePage(932));
    // Under code page 932 only one family remains, and it is reported under a different name than
    // under 1252.
    EXPECT_EQ(lister(false, false), (std::vector<std::u16string>{u"IPA\u30B4\u30B7\u30C3\u30AF"}));
}

}  // namespace

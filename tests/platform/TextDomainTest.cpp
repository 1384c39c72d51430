/*
 * Tests loading message catalogues from compiled resources, selecting one as the current text
 * domain and translating ids through it. Expected translations come from a tab-separated data
 * file, and each catalogue is checked with and without a hash table and in two code pages. Other
 * tests check that an unknown domain leaves the selection alone, that a translation comes back as
 * a stable pointer, and that untranslated ids rotate through sixteen buffers. With no catalogue
 * selected, an id is converted using the system code page.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/ResourceTable.h"
#include "platform/i18n/MessageCatalogue.h"
#include "platform/i18n/TextDomain.h"
#include "platform/text/SystemCodePage.h"
#include "platform/text/Utf8.h"
#include "tests/support/CatalogueSelectionGuard.h"

using namespace lumo::i18n;

namespace {

struct Expected {
    std::string id;
    std::u16string translation;
};

// Undoes backslash escapes: \n, \t, \x followed by two hex digits, and any other escaped character
// as itself; a lone trailing backslash is kept.
std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out.push_back(s[i]);
            continue;
        }
        const char c = s[++i];
        if (c == 'n') {
            out.push_back('\n');
        } else if (c == 't') {
            out.push_back('\t');
        } else if (c == 'x') {
            // Converts exactly the two hex digits after x, then steps i past them.
            out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// What Python's gettext module gives for every id of data/messages.po.
std::vector<Expected> expectedTranslations() {
    std::ifstream in(VELMARIN_TEST_DATA "/messages.tsv");
    std::vector<Expected> result;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        // Each line holds an id, a tab, then the expected text in UTF-8, which is converted to
        // UTF-16 to compare with translate().
        result.push_back({unescape(line.substr(0, tab)), lumo::text::utf8ToUtf16(unescape(line.substr(tab + 1)))});
    }
    return result;
}

std::uint32_t hashSlots(const char* domain) {
    const auto bytes = lumo::core::findResource("GMO", std::string("ID_GMO_") + domain);
    // Reads a little-endian 32-bit word at offset 20 of the catalogue resource, where the gettext
    // MO layout keeps its hash table size.
    return (*bytes)[20] | ((*bytes)[21] << 8) | ((*bytes)[22] << 16) | ((*bytes)[23] << 24);
}

// Every test leaves the catalogue selection as it found it.
class TextDomainTest : public ::testing::Test {
    velmarin::test::CatalogueSelectionGuard selection_;
};

}  // namespace

TEST_F(TextDomainTest, MsgfmtCataloguesTranslateAsPythonGettextDoes) {
    const std::vector<Expected> expected = expectedTranslations();
    ASSERT_GE(expected.size(), 50u);
    struct Domain {
        const char* name;
        std::uint32_t codePage;
        bool hashed;
    };
    for (const Domain& d : {Domain{"test_utf8", 65001, true}, Domain{"test_utf8_nohash", 65001, false},
                            Domain{"test_cp932", 932, true}, Domain{"test_cp932_nohash", 932, false}}) {
        ASSERT_TRUE(loadTextDomain(d.name)) << d.name;
        // A catalogue built without a hash table must show at most 3 slots, and a hashed one more.
        EXPECT_EQ(hashSlots(d.name) > 3, d.hashed) << d.name;
        setTextDomain(d.name);
        ASSERT_NE(selectedCatalogue(), nullptr);
        EXPECT_EQ(selectedCatalogue()->codePage(), d.codePage) << d.name;
        // Every id must translate the same whatever the storage form and code page, since each
        // result is compared as UTF-16.
        for (const Expected& e : expected) EXPECT_EQ(translate(e.id.c_str()), e.translation) << d.name << " " << e.id;
        // The empty id gives the catalogue header, whose charset line must match the code page.
        const std::u16string header = translate("");
        EXPECT_EQ(header.substr(0, 35), u"Project-Id-Version: velmarin tests\n") << d.name;
        EXPECT_NE(header.find(d.codePage == 932 ? u"charset=CP932\n" : u"charset=UTF-8\n"), std::u16string::npos);
    }
}

TEST_F(TextDomainTest, GameCatalogueDeclaresShiftJis) {
    // Resource names compare without regard to case.
    ASSERT_TRUE(loadTextDomain("VELMARIN_SYS"));
    setTextDomain("VELMARIN_SYS");
    EXPECT_EQ(selectedCatalogue()->codePage(), 932u);
}

TEST_F(TextDomainTest, LoadingAndSelecting) {
    EXPECT_FALSE(loadTextDomain("no_such_domain"));
    EXPECT_FALSE(loadTextDomain(""));
    ASSERT_TRUE(loadTextDomain("test_utf8"));
    // Loading an already loaded domain also succeeds.
    EXPECT_TRUE(loadTextDomain("test_utf8"));
    setTextDomain("test_utf8");
    const MessageCatalogue* selected = selectedCatalogue();
    setTextDomain("no_such_domain");
    // Selecting an unknown domain keeps the previous selection.
    EXPECT_EQ(selectedCatalogue(), selected);
    // find() on the selected catalogue gives the same text as lookup() followed by translation().
    EXPECT_STREQ(reinterpret_cast<const char*>(MessageCatalogue::find("Report")),
                 reinterpret_cast<const char*>(selected->translation(*selected->lookup("Report")).c_str()));
    EXPECT_EQ(MessageCatalogue::find("Missing id"), nullptr);
    // Unknown and null ids both give null from find().
    EXPECT_EQ(MessageCatalogue::find(nullptr), nullptr);
    // A found translation is stored once: the same pointer every time.
    EXPECT_EQ(translate("Report"), translate("Report"));
    EXPECT_EQ(std::u16string(translateW(u"Report")), u"報告");
    // Putting back "none" selects no catalogue.
    restoreSelectedCatalogue(nullptr);
    EXPECT_EQ(selectedCatalogue(), nullptr);
    EXPECT_EQ(std::u16string(translate("Report")), u"Report");
    restoreSelectedCatalogue(selected);
    EXPECT_EQ(std::u16string(translate("Report")), u"報告");
}

TEST_F(TextDomainTest, MissingIdsRotateThroughSixteenBuffers) {
    ASSERT_TRUE(loadTextDomain("test_utf8"));
    setTextDomain("test_utf8");
    EXPECT_EQ(translate(nullptr), nullptr);
    EXPECT_EQ(translateW(nullptr), nullptr);
    // Ids of one length, so that a slot's text is replaced in place.
    const char16_t* first = translate("missing 01");
    EXPECT_EQ(std::u16string(first), u"missing 01");
    // Fifteen more distinct ids of the same length, "missing 02" to "missing 16", fill the other
    // slots without touching the first.
    for (int i = 2; i <= 16; ++i) translate(("missing " + std::to_string(i + 100).substr(1)).c_str());
    EXPECT_EQ(std::u16string(first), u"missing 01");
    // The seventeenth missing id wraps round to the first slot and overwrites its text in place.
    EXPECT_EQ(std::u16string(translateW(u"missing 17")), u"missing 17");
    EXPECT_EQ(std::u16string(first), u"missing 17");
}

TEST_F(TextDomainTest, WithoutASelectedCatalogueIdsComeBackAsThemselves) {
    // Run in a fresh process, where no test has selected a catalogue yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child sets code page 932 and expects the bytes 82 A0 to come back as あ, with no
    // catalogue involved.
    EXPECT_EXIT(
        {
            lumo::text::setSystemCodePage(932);
            const bool untranslated = selectedCatalogue() == nullptr && MessageCatalogue::find("Report") == nullptr &&
                                      std::u16string(translate("Report")) == u"Report" &&
                                      std::u16string(translate("\x82\xA0")) == u"あ";
            std::exit(untranslated ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Reading the main menu's items from "MainMenu"/"Items": what each entry
// becomes, what is dropped, the translated captions, submenus.

#include <gtest/gtest.h>

#include "menus/mainmenu/MainMenuItems.h"
#include "platform/core/ResourceTable.h"
#include "platform/i18n/TextDomain.h"
#include "platform/text/SystemCodePage.h"
#include "tests/menus/MainMenuFixture.h"
#include "tests/support/CatalogueSelectionGuard.h"
#include "tests/support/MoWriter.h"

namespace {

using tov::mainmenu::Item;
using tov::mainmenu::Items;
using velmarin::test::OptionNode;

// The catalogue of these tests: the cancel caption and one command's name.
void selectCatalogue() {
    // The catalogue is built once and kept in static storage, because the resource table below
    // points straight into its bytes. The entry with the empty key carries the gettext header that
    // declares the UTF-8 charset.
    static const std::vector<std::uint8_t> catalogue =
        velmarin::test::MoWriter()
            .add("", "Content-Type: text/plain; charset=UTF-8\n")
            .add("MainMenuCancel", "\xE9\x96\x89\xE3\x81\x98\xE3\x82\x8B")  // 閉じる
            .add("Save", "\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96")              // セーブ
            .build();
    // The table is static so that the registered pointers into the catalogue stay valid after this
    // helper returns.
    static const lumo::core::EmbeddedResource table[] = {
        {"GMO", "ID_GMO_menus_mainmenu_test", catalogue.data(), catalogue.data() + catalogue.size()},
        {nullptr, nullptr, nullptr, nullptr},
    };
    // The comma expression runs the registration only on the first call, since a static local is
    // initialised once. Later tests reuse that same table.
    static const bool registered = (lumo::core::registerResourceTable(table), true);
    ASSERT_TRUE(registered);
    ASSERT_TRUE(lumo::i18n::loadTextDomain("menus_mainmenu_test"));
    // The domain is loaded before it is selected. Only the tests that call this helper get
    // translated captions.
    lumo::i18n::setTextDomain("menus_mainmenu_test");
}

// An item as one line: its kind, id, caption and commands or path.
std::string describe(const Item& item) {
    const auto text = [](const std::u16string& s) {
        std::string out;
        for (char16_t c : s) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += "\\u" + std::to_string(static_cast<int>(c));
            }
        }
        return out;
    };
    const std::string common = item.id + "|" + text(item.name);
    // Cancel is tested first. Every branch adds the kind in front of "id|caption", and the single,
    // toggle and open kinds add their own fields after it.
    if (dynamic_cast<const tov::mainmenu::ItemCancel*>(&item)) return "Cancel " + common;
    if (const auto* single = dynamic_cast<const tov::mainmenu::ItemSingleCommand*>(&item))
        return "Single " + common + "|" + text(single->command);
    if (const auto* toggle = dynamic_cast<const tov::mainmenu::ItemToggleCommand*>(&item))
        return "Toggle " + common + "|" + text(toggle->onCommand) + "|" + text(toggle->offCommand);
    if (const auto* external = dynamic_cast<const tov::mainmenu::ItemOpenExternal*>(&item))
        return "OpenExternal " + common + "|" + text(external->path);
    if (const auto* sub = dynamic_cast<const tov::mainmenu::ItemSubMenu*>(&item)) {
        std::string out = "SubMenu " + common + " [";
        // A submenu lists its children recursively, each followed by "; ". An empty submenu
        // therefore shows as " []".
        for (const auto& child : sub->items) out += describe(*child) + "; ";
        return out + "]";
    }
    return "?";
}

std::vector<std::string> describe(const Items& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(describe(*item));
    return out;
}

// The three commands are registered before any item is read, because reading looks each name up in
// the manager.
class MainMenuItemsTest : public velmarin::test::MainMenuFixture {
protected:
    MainMenuItemsTest() {
        addCommand(u"Save");
        addCommand(u"FastForwardOn");
        addCommand(u"FastForwardOff");
    }
    // command() reads the items only the first time it builds the command. A second read needs
    // command_ reset first, or it returns the earlier items.
    Items read(std::vector<OptionNode> entries) {
        useItems(std::move(entries));
        return command().getItems();
    }

    const velmarin::test::CatalogueSelectionGuard selection_;
};

// These cases show the reading rules. A bare text must be the cancel string or a known command. A
// nameless item takes its id and caption from its command, so an unknown command survives only
// when it has a name. A toggle needs both On and Off. Type is matched case-sensitively, so
// "single" is dropped. Open items and submenus need a name, but a submenu may have no items and no
// id.
TEST_F(MainMenuItemsTest, EachEntryBecomesItsItemAndUnworkableOnesAreDropped) {
    selectCatalogue();
    struct Case {
        const char* what;
        OptionNode entry;
        std::vector<std::string> expected;
    };
    // The expected captions are spelled with describe's decimal escapes, because the catalogue
    // translates them.
    const std::string cancel = "\\u38281\\u12376\\u12427";  // 閉じる
    const std::string save = "\\u12475\\u12540\\u12502";    // セーブ
    const std::vector<Case> cases = {
        {"the cancel string", text(u"MainMenuCancel"), {"Cancel MainMenuCancel|" + cancel}},
        {"a command's name", text(u"Save"), {"Single Save|" + save + "|Save"}},
        {"an unknown command", text(u"NoSuchCommand"), {}},
        {"an empty string", text(u""), {}},
        {"a number", OptionNode::integer(3), {}},
        {"a map with only On and Off",
         entry({{"On", text(u"Save")}, {"Off", text(u"FastForwardOff")}}),
         {"Toggle Save|" + save + "|Save|FastForwardOff"}},
        {"a toggle with its own id and name",
         entry({{"Type", text(u"Toggle")}, {"Id", text(u"ff")}, {"Name", text(u"Fast")},
                {"On", text(u"FastForwardOn")}, {"Off", text(u"FastForwardOff")}}),
         {"Toggle ff|Fast|FastForwardOn|FastForwardOff"}},
        {"a toggle without Off", entry({{"On", text(u"Save")}}), {}},
        {"a toggle of an unknown command without a name",
         entry({{"On", text(u"Nope")}, {"Off", text(u"Save")}}), {}},
        {"a single", entry({{"Type", text(u"Single")}, {"On", text(u"Save")}}), {"Single Save|" + save + "|Save"}},
        {"a single without On", entry({{"Type", text(u"Single")}, {"Name", text(u"Save it")}}), {}},
        {"a named single of an unknown command",
         entry({{"Type", text(u"Single")}, {"Name", text(u"Later")}, {"On", text(u"Nope")}}),
         {"Single Nope|Later|Nope"}},
        {"a cancel map with defaults", entry({{"Type", text(u"Cancel")}}), {"Cancel MainMenuCancel|" + cancel}},
        {"a cancel map with its own id and name",
         entry({{"Type", text(u"Cancel")}, {"Id", text(u"back")}, {"Name", text(u"Back")}}), {"Cancel back|Back"}},
        {"an open item",
         entry({{"Type", text(u"OpenExternal")}, {"Id", text(u"web")}, {"Name", text(u"Web")},
                {"Path", text(u"https://example.org/")}}),
         {"OpenExternal web|Web|https://example.org/"}},
        {"a nameless open item", entry({{"Type", text(u"OpenExternal")}, {"Path", text(u"manual/index.html")}}), {}},
        {"an open item without a path", entry({{"Type", text(u"OpenExternal")}, {"Name", text(u"Web")}}), {}},
        {"an unknown type", entry({{"Type", text(u"single")}, {"Name", text(u"X")}, {"On", text(u"Save")}}), {}},
        {"a submenu",
         subMenu(u"more", u"More", {text(u"Save"), text(u"Nope"), subMenu(u"deep", u"Deep", {text(u"MainMenuCancel")})}),
         {"SubMenu more|More [Single Save|" + save + "|Save; SubMenu deep|Deep [Cancel MainMenuCancel|" + cancel +
          "; ]; ]"}},
        {"a submenu without items", entry({{"Type", text(u"SubMenu")}, {"Name", text(u"Empty")}}),
         {"SubMenu |Empty []"}},
        {"a nameless submenu", subMenu(u"x", u"", {text(u"Save")}), {}},
    };
    for (const Case& c : cases) {
        // The reset makes each case build a fresh command over the scenario that read() has just
        // set.
        command_.reset();
        EXPECT_EQ(describe(read({c.entry})), c.expected) << c.what;
    }
}

// No catalogue is selected here, so each caption equals its untranslated name. "Nope" is dropped
// without leaving a gap.
TEST_F(MainMenuItemsTest, ItemsKeepTheirOrder) {
    EXPECT_EQ(describe(read({text(u"MainMenuCancel"), text(u"Save"), text(u"Nope"), text(u"FastForwardOn")})),
              (std::vector<std::string>{"Cancel MainMenuCancel|MainMenuCancel", "Single Save|Save|Save",
                                        "Single FastForwardOn|FastForwardOn|FastForwardOn"}));
}

TEST_F(MainMenuItemsTest, TheIdIsTheTextInTheAnsiCodePage) {
    // The code page is saved so it can be put back before any assertion. A failing ASSERT returns
    // early and would otherwise leave code page 932 set for later tests.
    const std::uint32_t saved = lumo::text::systemCodePage();
    ASSERT_TRUE(lumo::text::setSystemCodePage(932));
    const Items items = read({entry({{"Id", text(u"音量")}, {"Name", text(u"x")}, {"On", text(u"Save")},
                                     {"Off", text(u"FastForwardOff")}})});
    lumo::text::setSystemCodePage(saved);
    ASSERT_EQ(items.size(), 1u);
    // The expected bytes are the id's text converted to the code page set above, not UTF-8.
    EXPECT_EQ(items[0]->id, "\x89\xB9\x97\xCA");
}

TEST_F(MainMenuItemsTest, NoTupleGivesNoItems) {
    // A null tuple gives an empty list. The second half goes through command(), where the missing
    // "MainMenu" map leads to a null "Items" lookup.
    EXPECT_TRUE(tov::mainmenu::readItems(nullptr, commands_).empty());
    // A scenario without "MainMenu" at all.
    useNoMenu();
    EXPECT_TRUE(command().getItems().empty());
}

TEST_F(MainMenuItemsTest, SubmenusNestedTooDeepAreLeftEmpty) {
    OptionNode nested = text(u"Save");
    // The tree is built from the inside out, with each of the 1000 passes wrapping the previous
    // node in one more submenu.
    for (int level = 1000; level > 0; --level) {
        std::vector<OptionNode> inner;
        inner.push_back(std::move(nested));
        nested = subMenu(u"", u"level", std::move(inner));
    }
    const Items items = read({nested});
    ASSERT_EQ(items.size(), 1u);
    int depth = 0;
    const Item* item = items[0].get();
    // The walk follows the first child while it is a submenu. An empty submenu turns the item into
    // nullptr, and dynamic_cast of nullptr yields nullptr, which ends the loop.
    while (const auto* sub = dynamic_cast<const tov::mainmenu::ItemSubMenu*>(item)) {
        ++depth;
        item = sub->items.empty() ? nullptr : sub->items[0].get();
    }
    // Only 33 submenu levels survive the reading, and the deepest of them is left with no items.
    EXPECT_EQ(depth, 33);
}

}  // namespace

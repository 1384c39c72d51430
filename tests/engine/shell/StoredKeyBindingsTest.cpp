/*
 * Checks that key bindings written by writeKeyBindings into the game's "keybindings" settings come
 * back through readKeyBindings. Each test gets its own settings folder from SettingsFolderFixture
 * and an in-memory scenario whose registry options name "Maker"/"Game". The fixture's store writes
 * raw "bind<i>" values, so hand-made and malformed lists can be read. Its read starts from a
 * target holding a "stale" action, which shows that reading replaces what the target held. Once
 * the settings key exists, the actions in known_ show up in every result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/shell/AppSettingsBase.h"
#include "engine/shell/StoredKeyBindings.h"
#include "tests/engine/shell/ShellTestSupport.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/FileReplaceCounter.h"

using lumo::zaf::KeyBindings;
using lumo::zaf::KeyStroke;

namespace {

class StoredKeyBindingsTest : public velmarin::test::SettingsFolderFixture {
protected:
    // known_ is passed to every read. Basic.Cancel is never given a stroke, so finding it after a
    // read shows that known actions are added even when nothing binds them.
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        known_.addAction(u"Basic.Enter");
        known_.addAction(u"Basic.Cancel");
    }

    // Stores "bind<i>" = text for each given index.
    void store(const std::vector<std::pair<int, std::u16string>>& values) {
        // An ASSERT inside this void helper only leaves the helper, not the test.
        tov::AppSettingsWriter settings(*reader_, u"keybindings");
        ASSERT_TRUE(settings.isOpen());
        // The value name is "bind" plus the decimal index, so index 3 gives "bind3". The gap cases
        // depend on which indices are chosen.
        for (const auto& [index, text] : values) settings.writeString("bind" + std::to_string(index), text);
    }
    KeyBindings read() {
        KeyBindings out;
        out.addAction(u"stale");
        tov::readKeyBindings(*reader_, out, known_);
        return out;
    }

    // Default member initialisers give each test a fresh scenario. Because of its registry
    // options, the settings land under config()/Maker, which is the folder the rename counter
    // watches.
    std::unique_ptr<tov::SecReader> reader_ = shelltest::gameScenario();
    KeyBindings known_;
};

TEST_F(StoredKeyBindingsTest, WrittenBindingsReadBackAndShorterListsDropTheRest) {
    EXPECT_TRUE(read().getActionNames().empty());  // first run: no sub-key, no map

    KeyBindings ten;
    // Ten actions, Action0 to Action9. Odd i adds Ctrl|Shift, and the third field is false
    // whenever i is a multiple of 3. For example, i=3 gives Action3, code 0x44, Ctrl|Shift, false.
    for (int i = 0; i < 10; ++i)
        ten.addBinding(u"Action" + std::u16string(1, static_cast<char16_t>(u'0' + i)),
                       KeyStroke{0x41 + i, i % 2 ? KeyStroke::kCtrl | KeyStroke::kShift : 0, i % 3 != 0});
    tov::writeKeyBindings(*reader_, ten);
    KeyBindings expected = ten;
    // The written actions plus the known ones are the names a read should report.
    for (const auto& action : known_.getActionNames()) expected.addAction(action);
    EXPECT_EQ(read().getAllBindings(), ten.getAllBindings());
    EXPECT_EQ(read().getActionNames(), expected.getActionNames());

    KeyBindings five;
    for (int i = 0; i < 5; ++i) five.addBinding(u"Basic.Enter", KeyStroke{0x30 + i, 0, true});
    tov::writeKeyBindings(*reader_, five);
    EXPECT_EQ(read().getAllBindings(), five.getAllBindings());
    // bind5 must be gone after writing five values over ten, so a shorter write deletes the old
    // tail and does not just overwrite bind0 to bind4.
    tov::AppSettingsReader settings(*reader_, u"keybindings");
    EXPECT_FALSE(settings.hasValue("bind5"));

    KeyBindings many;
    // 200 bindings spread over 20 names, ManyA to ManyT, with the key code rising every 20
    // entries. For example, i=45 gives ManyF with code 0x43.
    for (int i = 0; i < 200; ++i) many.addBinding(u"Many" + std::u16string(1, char16_t(u'A' + i % 20)),
                                                  KeyStroke{0x41 + i / 20, 0, i % 2 == 0});
    velmarin::test::FileReplaceCounter renames(config() + "/Maker");
    ASSERT_TRUE(renames.valid());
    tov::writeKeyBindings(*reader_, many);
    // One writeKeyBindings call of 200 values replaces a file in the folder exactly once.
    EXPECT_EQ(renames.take(), 1);
    EXPECT_EQ(read().getAllBindings().size(), 200u);
}

TEST_F(StoredKeyBindingsTest, ReadingStopsAtTheFirstGapOrMalformedValue) {
    const std::u16string a = u"Basic.Enter:" + KeyStroke{0x41, 0, true}.toWString();
    const std::u16string b = u"New.Action:" + KeyStroke{0x42, KeyStroke::kCtrl, false}.toWString();
    // bindings is the count expected after reading. A gap at bind2 hides bind3, so the count is 2.
    // A first value with no colon yields nothing even though bind1 is valid. An unknown key name
    // ends the read after bind0. Two identical values yield one binding.
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::u16string>> values;
        std::size_t bindings;
    } cases[] = {
        {"no values", {}, 0},
        {"0, 1 and 3", {{0, a}, {1, b}, {3, a}}, 2},
        {"no colon", {{0, u"Basic.Enter"}, {1, b}}, 0},
        {"unknown key", {{0, a}, {1, u"Basic.Enter:NoSuchKey"}, {2, b}}, 1},
        {"same stroke twice", {{0, a}, {1, a}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // clearValues empties the key left by the previous case. The inner scope destroys this
            // writer before store opens another one on the same key.
            tov::AppSettingsWriter settings(*reader_, u"keybindings");
            settings.beginBatch();
            settings.clearValues();
        }
        store(c.values);
        const KeyBindings got = read();
        EXPECT_EQ(got.getAllBindings().size(), c.bindings);
        // The known actions are there even without strokes.
        const auto names = got.getActionNames();
        EXPECT_NE(std::find(names.begin(), names.end(), u"Basic.Cancel"), names.end());
        // Even an empty read must not keep the target's earlier action.
        EXPECT_EQ(std::find(names.begin(), names.end(), u"stale"), names.end());
    }
    // Bindings come back in index order, and an action missing from known_ keeps its name and
    // stroke.
    store({{0, a}, {1, b}});
    const auto all = read().getAllBindings();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].first, u"New.Action");
    EXPECT_EQ(all[1].second, (KeyStroke{0x42, KeyStroke::kCtrl, false}));
}

}  // namespace

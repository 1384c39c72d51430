/*
 * Tests the setting item bases, each through a small subclass that keeps its value in a shared
 * FakeService and counts writes there, so a test can tell whether a base forwarded a call or
 * dropped it. Each subclass supplies only the getter and setter of its own half: bool, linear
 * integer, choice or string. Everything else checked here comes from the bases, including kind,
 * range, captions, defaults, keys and titles. The key test changes the process-wide system code
 * page, and the title test registers a resource table and selects a text domain, so both touch
 * global state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings/SettingItemBases.h"
#include "platform/core/ResourceTable.h"
#include "platform/i18n/TextDomain.h"
#include "platform/text/SystemCodePage.h"
#include "platform/text/Utf8.h"
#include "tests/support/CatalogueSelectionGuard.h"
#include "tests/support/MoWriter.h"

namespace {

using tov::SettingItem;

// A service with one flag and one number, as the engine's items control them.
struct FakeService {
    bool on = false;
    std::int32_t level = 0;
    std::u16string face;
    // Every setter call that reaches the service bumps this count, so a count of 0 proves the base
    // dropped the calls it was given.
    int writes = 0;
};

class SwitchItem final : public tov::SettingItemBool {
public:
    // The title is left empty, so getTitle falls back to the id's translation, as the last test
    // checks.
    SwitchItem(FakeService& service, std::u16string id) : SettingItemBool(std::move(id), u""), service_(service) {}
    bool getBool() const override { return service_.on; }
    void setBool(bool on) override {
        service_.on = on;
        ++service_.writes;
    }

private:
    FakeService& service_;
};

class LevelItem final : public tov::SettingItemIntLinear {
public:
    // The range is -5..5 with only the low caption set; describe shows the unset max caption as
    // empty, not as <null>.
    LevelItem(FakeService& service) : SettingItemIntLinear(u"Level", u"Level of things"), service_(service) {
        minValue_ = -5;
        maxValue_ = 5;
        minCaption_ = u"low";
    }
    std::int32_t getValue() const override { return service_.level; }
    void setValue(std::int32_t value) override {
        service_.level = value;
        ++service_.writes;
    }

private:
    FakeService& service_;
};

class ModeItem final : public tov::SettingItemChoice {
public:
    // Three choices give the range 0..2 that describe reports.
    ModeItem(FakeService& service) : SettingItemChoice(u"Mode", u"", {u"one", u"two", u"three"}), service_(service) {}
    std::int32_t getValue() const override { return service_.level; }
    void setValue(std::int32_t value) override { service_.level = value; }

private:
    FakeService& service_;
};

class FaceItem final : public tov::SettingItemString {
public:
    // The kind is passed in so one subclass can stand for both string kinds and for an unknown
    // kind.
    FaceItem(FakeService& service, std::int32_t kind) : SettingItemString(u"Face", u""), service_(service), kind_(kind) {}
    std::int32_t getKind() const override { return kind_; }
    std::u16string getStringValue() const override { return service_.face; }
    void setStringValue(const std::u16string& value) override {
        service_.face = value;
        ++service_.writes;
    }

private:
    FakeService& service_;
    std::int32_t kind_;
};

// A null from the C-string getters becomes the marker <null>, so a missing caption or choice can
// be told apart from an empty one.
std::u16string text(const char16_t* t) { return t ? std::u16string(t) : u"<null>"; }
std::string utf8(const char16_t* t) { return lumo::text::utf16ToUtf8(text(t)); }

// What an item reports through the integer half of the interface.
std::string describe(const SettingItem& item) {
    // Indexes -1 and 3 lie outside every item's choices and probe both bounds; 0 and 2 are the
    // first and last of ModeItem's three.
    return "kind " + std::to_string(item.getKind()) + " range " + std::to_string(item.getMin()) + ".." +
           std::to_string(item.getMax()) + " captions " + utf8(item.getMinCaption()) + "/" +
           utf8(item.getMaxCaption()) + " choices " + utf8(item.getChoiceText(-1)) + "," +
           utf8(item.getChoiceText(0)) + "," + utf8(item.getChoiceText(2)) + "," + utf8(item.getChoiceText(3));
}

TEST(SettingItemTest, EachBaseReportsItsShape) {
    FakeService service;
    SwitchItem toggle(service, u"Toggle");
    LevelItem level(service);
    ModeItem mode(service);
    FaceItem face(service, SettingItem::kKindString);
    const struct {
        const SettingItem* item;
        const char* shape;
    } cases[] = {
        {&toggle, "kind 2 range 0..1 captions <null>/<null> choices <null>,<null>,<null>,<null>"},
        {&level, "kind 1 range -5..5 captions low/ choices <null>,<null>,<null>,<null>"},
        {&mode, "kind 0 range 0..2 captions <null>/<null> choices <null>,one,three,<null>"},
        {&face, "kind 3 range 0..0 captions <null>/<null> choices <null>,<null>,<null>,<null>"},
    };
    // Every item goes through the same describe string, so a base that reports another's shape
    // shows up. For example, the switch reports 0..1 although its subclass sets no range, and the
    // string item reports 0..0.
    for (const auto& c : cases) {
        EXPECT_EQ(describe(*c.item), c.shape) << c.item->getKey();
        EXPECT_TRUE(c.item->isPersistent());
        EXPECT_EQ(c.item->getStringChoiceCount(), 0);
    }
}

TEST(SettingItemTest, IntegerAndStringHalvesIgnoreEachOther) {
    FakeService service;
    service.face = u"Gothic";
    SwitchItem toggle(service, u"Toggle");
    // The switch keeps its integer default but drops every string call, so the service's face
    // stays as set above.
    toggle.setDefaultValue(1);
    toggle.setDefaultString(u"ignored");
    toggle.setStringValue(u"ignored");
    EXPECT_EQ(toggle.getDefaultValue(), 1);
    EXPECT_EQ(toggle.getDefaultString(), u"");
    EXPECT_EQ(toggle.getStringValue(), u"");
    EXPECT_EQ(service.face, u"Gothic");

    FaceItem face(service, SettingItem::kKindString);
    // In the mirror case, integer calls on a string item are dropped and getValue reads 0; writes
    // staying at 0 shows that no setter reached the service.
    face.setDefaultValue(7);
    face.setValue(1);
    face.setDefaultString(u"Mincho");
    EXPECT_EQ(face.getDefaultValue(), 0);
    EXPECT_EQ(face.getValue(), 0);
    EXPECT_EQ(face.getDefaultString(), u"Mincho");
    EXPECT_EQ(face.getStringValue(), u"Gothic");
    EXPECT_EQ(service.writes, 0);
}

TEST(SettingItemTest, ASwitchTakesOnlyZeroAndOne) {
    FakeService service;
    SwitchItem toggle(service, u"Toggle");
    // Values other than 0 and 1 are discarded before setBool, so no write is counted and the flag
    // stays off.
    for (std::int32_t ignored : {2, -1, 256}) toggle.setValue(ignored);
    EXPECT_EQ(service.writes, 0);
    EXPECT_FALSE(service.on);
    toggle.setValue(1);
    EXPECT_TRUE(service.on);
    EXPECT_EQ(toggle.getValue(), 1);
    toggle.setValue(0);
    EXPECT_EQ(toggle.getValue(), 0);
    EXPECT_EQ(service.writes, 2);
}

TEST(SettingItemTest, ResetToDefaultWritesTheDefaultOfTheItemsKind) {
    FakeService service;
    SwitchItem toggle(service, u"Toggle");
    toggle.setDefaultValue(1);
    // For integer kinds, resetToDefault writes the integer default through the item's setter.
    toggle.resetToDefault();
    EXPECT_TRUE(service.on);

    LevelItem level(service);
    level.setDefaultValue(-3);
    level.resetToDefault();
    EXPECT_EQ(service.level, -3);

    // Both string kinds reset through setStringValue with the default string, replacing "before".
    for (std::int32_t kind : {SettingItem::kKindString, SettingItem::kKindStringChoice}) {
        service.face = u"before";
        FaceItem face(service, kind);
        face.setDefaultString(u"Default face");
        face.resetToDefault();
        EXPECT_EQ(service.face, u"Default face") << kind;
    }

    // A kind nobody knows is left alone.
    service = FakeService{};
    FaceItem odd(service, 9);
    odd.setDefaultString(u"x");
    odd.resetToDefault();
    EXPECT_EQ(service.writes, 0);
}

TEST(SettingItemTest, TheKeyIsTheIdentifierInTheSystemCodePage) {
    const std::uint32_t saved = lumo::text::systemCodePage();
    // The code page is process-wide, so it is saved first and set back at the end.
    ASSERT_TRUE(lumo::text::setSystemCodePage(932));
    FakeService service;
    // A non-ASCII id becomes that code page's bytes, an ASCII id passes through unchanged, and an
    // empty id gives an empty key.
    EXPECT_EQ(SwitchItem(service, u"音量").getKey(), "\x89\xB9\x97\xCA");
    EXPECT_EQ(SwitchItem(service, u"ScreenMode").getKey(), "ScreenMode");
    EXPECT_EQ(SwitchItem(service, u"").getKey(), "");
    lumo::text::setSystemCodePage(saved);
}

TEST(SettingItemTest, AnEmptyTitleIsTheTranslationOfTheIdentifier) {
    // Being static, the catalogue bytes outlive the resource table that points into them and are
    // built only once if the test runs again.
    static const std::vector<std::uint8_t> catalogue = velmarin::test::MoWriter()
                                                           .add("", "Content-Type: text/plain; charset=UTF-8\n")
                                                           .add("Toggle", "\xE5\x88\x87\xE3\x82\x8A\xE6\x9B\xBF\xE3\x81\x88")
                                                           .build();
    // The all-null row marks the end of the table.
    static const lumo::core::EmbeddedResource table[] = {
        {"GMO", "ID_GMO_engine_settings_test", catalogue.data(), catalogue.data() + catalogue.size()},
        {nullptr, nullptr, nullptr, nullptr},
    };
    // The comma expression runs the registration only on this test's first run, since a static
    // local is initialised once.
    static const bool registered = (lumo::core::registerResourceTable(table), true);
    ASSERT_TRUE(registered);
    ASSERT_TRUE(lumo::i18n::loadTextDomain("engine_settings_test"));
    const velmarin::test::CatalogueSelectionGuard selection;
    lumo::i18n::setTextDomain("engine_settings_test");

    FakeService service;
    // With an empty title, the id is looked up in the catalogue. An id missing from it comes back
    // unchanged, and a title given to the constructor is used as it is.
    EXPECT_EQ(text(SwitchItem(service, u"Toggle").getTitle()), u"切り替え");
    EXPECT_EQ(text(SwitchItem(service, u"NotInTheCatalogue").getTitle()), u"NotInTheCatalogue");
    EXPECT_EQ(text(LevelItem(service).getTitle()), u"Level of things");
    EXPECT_EQ(text(LevelItem(service).getId()), u"Level");
}

}  // namespace

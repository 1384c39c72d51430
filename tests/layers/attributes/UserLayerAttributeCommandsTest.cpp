// The bind and unbind commands stepped through the decoder: which operands
// a binding needs, the factor as a quotient, repeated keys, and unbinding.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/SettingItemAnyInt.h"
#include "engine/settings/UserSettingManager.h"
#include "layers/attributes/UserLayerAttributeManager.h"
#include "layers/commands/UserLayerAttributeCmdExecutor.h"
#include "tests/layers/LayerCommandRunner.h"

namespace {

using tov::UserLayerAttributeCmdExecutor;
using velmarin::test::CodeStream;

// Operand expressions whose values are the entries of runStrings at index 0, 1 and 2: the
// Brightness id, an empty id and the Volume id.
constexpr const char* kBrightness = "CALL_NATIVE 3, 0";
constexpr const char* kEmpty = "CALL_NATIVE 3, 1";
constexpr const char* kVolume = "CALL_NATIVE 3, 2";

// Runs code streams through the bind and unbind executor against two registered settings and a
// fake layer with id 3.
class UserLayerAttributeCommandsTest : public velmarin::test::LayerCommandRunner {
protected:
    UserLayerAttributeCommandsTest() {
        settings.addItem(brightness);
        settings.addItem(volume);
        layer3 = addFake(3);
        addExecutor(&commands);
    }

    // The middle entry is empty, so kEmpty yields an empty setting id.
    std::vector<std::u16string> runStrings() const override { return {u"Brightness", u"", u"Volume"}; }

    // Brightness starts at 7 within 0 to 255, and Volume starts at 4 within 0 to 10.
    std::shared_ptr<tov::SettingItemAnyInt> brightness = std::make_shared<tov::SettingItemAnyInt>(
        u"Brightness", u"Brightness", tov::SettingItemAnyInt::kTypeIntLinear, 7, 0, 255, u"", u"");
    std::shared_ptr<tov::SettingItemAnyInt> volume = std::make_shared<tov::SettingItemAnyInt>(
        u"Volume", u"Volume", tov::SettingItemAnyInt::kTypeIntLinear, 4, 0, 10, u"", u"");
    tov::UserSettingManager settings;
    std::shared_ptr<velmarin::test::FakeLayer> layer3;
    // Declared after settings and before commands, so both exist before the manager is built, and
    // the executor is built over the finished manager.
    tov::UserLayerAttributeManager attributes{manager, settings};
    UserLayerAttributeCmdExecutor commands{attributes};
};

TEST_F(UserLayerAttributeCommandsTest, BindsWithTheQuotientOfItsTwoFactorOperands) {
    CodeStream s;
    // Command 0xBC binds setting operand 0 to layer operand 1 and property operand 2, with the
    // factor given as operand 3 over operand 4: 255 / 10 = 25.5. Applied at once: 7 * 25.5 =
    // 178.5, and after the change to 2 it is 2 * 25.5 = 51.
    s.command(0xBC).operand(0, kBrightness).intOperand(1, 3).intOperand(2, 10).doubleOperand(3, 255.0)
        .doubleOperand(4, 10.0).intOperand(9, 1).end();
    run(s);
    ASSERT_EQ(attributes.bindings().size(), 1u);
    EXPECT_DOUBLE_EQ(attributes.bindings()[0].factor, 25.5);
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), 178.5);
    brightness->setValue(2);
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), 51.0);
}

TEST_F(UserLayerAttributeCommandsTest, BindsOnlyWithANonEmptyIdALayerAndAProperty) {
    struct Case {
        const char* name;
        CodeStream stream;
    };
    std::vector<Case> cases;
    // Each case lacks one required operand or has an empty id. A valid Volume bind on property 11
    // is appended to it, so a run that stopped at the bad command would fail the count.
    cases.push_back({"no key 2", CodeStream().command(0xBC).operand(0, kBrightness).intOperand(1, 3).end()});
    cases.push_back({"no key 1", CodeStream().command(0xBC).operand(0, kBrightness).intOperand(2, 10).end()});
    cases.push_back({"no id", CodeStream().command(0xBC).intOperand(1, 3).intOperand(2, 10).end()});
    cases.push_back(
        {"empty id", CodeStream().command(0xBC).operand(0, kEmpty).intOperand(1, 3).intOperand(2, 10).end()});
    for (Case& c : cases) {
        c.stream.command(0xBC).operand(0, kVolume).intOperand(1, 3).intOperand(2, 11).end();
        run(c.stream);
        ASSERT_EQ(attributes.bindings().size(), 1u) << c.name;  // only the command after it bound
        EXPECT_EQ(attributes.bindings()[0].propertyIndex, 11) << c.name;
        // The refused Brightness bind left no observer on the setting and never wrote property 10,
        // which stays at 0.
        EXPECT_EQ(brightness->observerCount(), 0u) << c.name;
        EXPECT_DOUBLE_EQ(layer3->getProperty(10), 0.0) << c.name;
        // Cleared between cases so that each count sees only the bindings of its own stream.
        attributes.clearAll();
    }
}

TEST_F(UserLayerAttributeCommandsTest, TheLastOfARepeatedKeyCountsAndTheDefaultFactorIsOne) {
    CodeStream s;
    // Keys 0 and 1 appear twice, and the later values win: Brightness on layer 3 instead of Volume
    // on layer 99. With no factor operands the factor is 1, so property 12 gets 7.
    s.command(0xBC).operand(0, kVolume).intOperand(1, 99).intOperand(2, 12).operand(0, kBrightness)
        .intOperand(1, 3).end();
    run(s);
    ASSERT_EQ(attributes.bindings().size(), 1u);
    EXPECT_EQ(attributes.bindings()[0].settingId, u"Brightness");
    EXPECT_DOUBLE_EQ(layer3->getProperty(12), 7.0);
}

TEST_F(UserLayerAttributeCommandsTest, AZeroDenominatorReachesTheLayerSaturated) {
    CodeStream s;
    // The first bind divides a positive numerator by a zero denominator, and 7 times that factor
    // saturates to the int32 maximum. The second bind divides 0 by 0, and the NaN factor reaches
    // the layer as 0.
    s.command(0xBC).operand(0, kBrightness).intOperand(1, 3).intOperand(2, 10).doubleOperand(4, 0.0).end();
    s.command(0xBC).operand(0, kBrightness).intOperand(1, 3).intOperand(2, 11).doubleOperand(3, 0.0)
        .doubleOperand(4, 0.0).end();
    run(s);
    ASSERT_EQ(attributes.bindings().size(), 2u);
    EXPECT_EQ(layer3->getProperty(10), 2147483647.0);
    EXPECT_EQ(layer3->getProperty(11), 0.0);  // 0 / 0
}

TEST_F(UserLayerAttributeCommandsTest, UnbindDropsTheLayersBindingsAndNeedsItsKey) {
    CodeStream s;
    s.command(0xBC).operand(0, kBrightness).intOperand(1, 3).intOperand(2, 10).end();
    s.command(0xBC).operand(0, kVolume).intOperand(1, -2).intOperand(2, 10).end();
    // An unbind carrying only key 5, without key 0, removes nothing, so both bindings survive the
    // first run.
    s.command(0xBD).intOperand(5, 3).end();
    run(s);
    EXPECT_EQ(attributes.bindings().size(), 2u);

    clearExecutors();
    addExecutor(&commands);
    CodeStream unbind;
    // Unbinding by key 0 = 3 removes only layer 3's binding. Brightness loses its only observer,
    // and Volume stays observed through the binding on layer -2.
    unbind.command(0xBD).intOperand(0, 3).intOperand(7, 1).end();
    run(unbind);
    ASSERT_EQ(attributes.bindings().size(), 1u);
    EXPECT_EQ(attributes.bindings()[0].layerId, -2);
    EXPECT_EQ(brightness->observerCount(), 0u);
    EXPECT_EQ(volume->observerCount(), 1u);
}

}  // namespace

// Commands 0xb8 and 0xb9 stepped through the decoder, and the two natives
// called on a machine stack, over settings of each group.

#include "events/usersetting/UserSettingCmdExecutor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/UserSettingManager.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"
#include "scenario/vm/VmString.h"
#include "tests/menus/FakeSettingItem.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/ScenarioBuilder.h"

namespace velmarin::test {
namespace {

using tov::SettingItem;
using tov::UserSettingCmdExecutor;

// Game variable members: the four of every executor scenario, then these.
enum : int { kText = 4, kKind = 5 };

// Strings the scenario pushes with CALL_NATIVE 3, index.
enum : int { kStrSpeed, kStrFont, kStrMissing, kStrEmpty, kStrFallback, kStrGothic, kStrOdd };
// The order matches the enum above, so kStrSpeed pushes "speed" and kStrEmpty pushes the empty
// string.
const std::vector<std::u16string> kStrings = {u"speed", u"font", u"missing", u"", u"fallback", u"Gothic", u"odd"};

// The operand text that pushes kStrings[index] through CALL_NATIVE 3.
std::string str(int index) { return "CALL_NATIVE 3, " + std::to_string(index); }
std::string var(int member) { return gameVariableRef(member); }

// Each item has the range 0 to 100. The range check against it happens in the item and not in the
// executor.
std::shared_ptr<FakeSettingItem> makeItem(const std::u16string& id, std::int32_t kind, std::int32_t value,
                                          std::u16string text = {}) {
    FakeSettingItem::Values values;
    values.id = id;
    values.kind = kind;
    values.min = 0;
    values.max = 100;
    values.value = value;
    values.string = std::move(text);
    return std::make_shared<FakeSettingItem>(values);
}

class UserSettingCommandsTest : public testing::Test {
protected:
    // The three items are registered once per test. Their values and write counts therefore carry
    // over between runs within one test.
    UserSettingCommandsTest() {
        settings_->addItem(speed_);
        settings_->addItem(font_);
        settings_->addItem(odd_);
    }

    // Runs the code (ended by unit 26) with the variables preset as n 99,
    // flag true, kind 99, text "before".
    void run(CodeStream code) {
        code.unit(26);
        // text is a string variable and kind an int32 variable, placed after the four members
        // every executor scenario has.
        ScenarioAdditions additions;
        additions.gameVariables = {{"text", TypeNode::primitive(6)}, {"kind", TypeNode::reference(0)}};
        world_ = std::make_unique<ExecutorWorld>(executorScenario(code.bytes, additions), kStrings);
        // Wraps the world's VariableManager with a deleter that does nothing, so the executor
        // shares it while world_ keeps ownership. world_ must outlive executor_'s use of it.
        variables_ = std::shared_ptr<tov::VariableManager>(world_->variables.get(), [](tov::VariableManager*) {});
        executor_ = std::make_unique<UserSettingCmdExecutor>(settings_, variables_);
        // These presets show which variables a command leaves untouched: n 99, flag true, kind 99
        // and text "before".
        tov::setIntValue(ref(kVarN), 99);
        tov::setBoolValue(ref(kVarFlag), true);
        tov::setIntValue(ref(kKind), 99);
        world_->variables->setStringValue(ref(kText), u"before");
        world_->run({executor_.get()});
        ASSERT_FALSE(world_->decoder->stoppedByFault());
    }
    ystvm::ValueRef ref(int member) const { return ystvm::ValueRef(world_->variable(member)); }
    std::int32_t intVar(int member) const { return world_->variable(member).int32Ptr().load(); }
    // The existence flag is read through its int8 storage, where any nonzero value counts as true.
    bool exists() const { return world_->variable(kVarFlag).int8Ptr().load() != 0; }
    std::u16string text() const { return world_->variables->getStringValue(ref(kText)); }

    // 0xb8 with every variable given.
    static void getAll(CodeStream& c, int id, std::int32_t intDefault, int stringDefault) {
        c.command(UserSettingCmdExecutor::kGetSetting)
            .operand(0, str(id))
            .operand(1, var(kVarFlag))
            .operand(2, var(kVarN))
            .intOperand(3, intDefault)
            .operand(4, var(kText))
            .operand(5, str(stringDefault))
            .operand(6, var(kKind))
            .end();
    }

    std::shared_ptr<tov::UserSettingManager> settings_ = std::make_shared<tov::UserSettingManager>();
    // A linear item is reported as kind 0 and fills the integer. A string-choice item is kind 1
    // and fills the string. The item of kind 7 belongs to neither group and is reported as kind
    // -2.
    std::shared_ptr<FakeSettingItem> speed_ = makeItem(u"speed", SettingItem::kKindLinear, 40);
    std::shared_ptr<FakeSettingItem> font_ = makeItem(u"font", SettingItem::kKindStringChoice, 0, u"Mincho");
    std::shared_ptr<FakeSettingItem> odd_ = makeItem(u"odd", 7, 5, u"odd text");
    std::unique_ptr<ExecutorWorld> world_;
    std::shared_ptr<tov::VariableManager> variables_;
    std::unique_ptr<UserSettingCmdExecutor> executor_;
};

TEST_F(UserSettingCommandsTest, ReadingFillsTheGivenVariables) {
    struct Case {
        const char* what;
        std::function<void(CodeStream&)> code;
        bool exists;
        std::int32_t kind;
        std::int32_t intValue;
        std::u16string text;
    };
    // Each case gives, in order: whether the setting exists, its kind, the integer and the text. A
    // setting outside both groups still counts as existing but gets both defaults, and a missing
    // id gives kind -1. Without defaults, a missing id writes 0 and an empty string, and it leaves
    // the flag and kind it was not given.
    const Case cases[] = {
        {"an integer setting", [](CodeStream& c) { getAll(c, kStrSpeed, 7, kStrFallback); }, true, 0, 40,
         u"fallback"},
        {"a font setting", [](CodeStream& c) { getAll(c, kStrFont, 7, kStrFallback); }, true, 1, 7, u"Mincho"},
        {"a missing id", [](CodeStream& c) { getAll(c, kStrMissing, 7, kStrFallback); }, false, -1, 7, u"fallback"},
        {"a setting of another kind", [](CodeStream& c) { getAll(c, kStrOdd, 7, kStrFallback); }, true, -2, 7,
         u"fallback"},
        {"a missing id without defaults",
         [](CodeStream& c) {
             c.command(UserSettingCmdExecutor::kGetSetting)
                 .operand(0, str(kStrMissing))
                 .operand(2, var(kVarN))
                 .operand(4, var(kText))
                 .end();
         },
         true, 99, 0, u""},
        {"an empty id stores nothing, not even the defaults",
         [](CodeStream& c) { getAll(c, kStrEmpty, 7, kStrFallback); }, true, 99, 99, u"before"},
        {"the last of a repeated id counts, unknown keys are dropped",
         [](CodeStream& c) {
             c.command(UserSettingCmdExecutor::kGetSetting)
                 .operand(0, str(kStrMissing))
                 .operand(0, str(kStrSpeed))
                 .intOperand(9, 1)
                 .operand(2, var(kVarN))
                 .end();
         },
         true, 99, 40, u"before"},
    };
    // Each case runs in a new world, so the presets are restored before every case.
    for (const Case& c : cases) {
        CodeStream code;
        c.code(code);
        run(code);
        EXPECT_EQ(exists(), c.exists) << c.what;
        EXPECT_EQ(intVar(kKind), c.kind) << c.what;
        EXPECT_EQ(intVar(kVarN), c.intValue) << c.what;
        EXPECT_EQ(text(), c.text) << c.what;
    }
}

TEST_F(UserSettingCommandsTest, WritingKeepsToTheSettingsGroup) {
    CodeStream code;
    // Both values on an integer setting: only the integer is set.
    code.command(UserSettingCmdExecutor::kSetSetting)
        .operand(0, str(kStrSpeed))
        .intOperand(1, 65)
        .operand(2, str(kStrGothic))
        .end();
    // Both values on a string setting: only the string is set.
    code.command(UserSettingCmdExecutor::kSetSetting)
        .operand(0, str(kStrFont))
        .intOperand(1, 3)
        .operand(2, str(kStrGothic))
        .end();
    // Neither group: nothing; a missing or empty id: nothing.
    code.command(UserSettingCmdExecutor::kSetSetting).operand(0, str(kStrOdd)).intOperand(1, 9).end();
    // A missing id and an empty id both write nothing. The odd item's zero write count below
    // covers the setting outside both groups.
    code.command(UserSettingCmdExecutor::kSetSetting).operand(0, str(kStrMissing)).intOperand(1, 9).end();
    code.command(UserSettingCmdExecutor::kSetSetting).operand(0, str(kStrEmpty)).intOperand(1, 9).end();
    run(code);
    EXPECT_EQ(speed_->getValue(), 65);
    EXPECT_EQ(speed_->getStringValue(), u"");
    // writes counts the item's writes. 1 means the ignored string value caused no second write.
    EXPECT_EQ(speed_->writes, 1);
    EXPECT_EQ(font_->getStringValue(), u"Gothic");
    EXPECT_EQ(font_->getValue(), 0);
    EXPECT_EQ(font_->writes, 1);
    EXPECT_EQ(odd_->writes, 0);
}

TEST_F(UserSettingCommandsTest, AValueOutsideTheRangeIsTheSettingsToRefuse) {
    CodeStream code;
    // The executor passes 500 on to the item. The item, capped at 100, keeps its value of 40.
    code.command(UserSettingCmdExecutor::kSetSetting).operand(0, str(kStrSpeed)).intOperand(1, 500).end();
    run(code);
    EXPECT_EQ(speed_->getValue(), 40);
}

class UserSettingNativesTest : public UserSettingCommandsTest {
protected:
    UserSettingNativesTest() {
        // The natives are registered on this fixture's own native manager and variables, not on a
        // world's. Index 0 is the integer native and index 1 the string native.
        tov::initUserSettingFunctions(natives_, *settings_, vars_);
    }
    // Pushes a result slot, the arguments and the call's own slot, then calls
    // native 0 (the integer one) or 1 (the string one).
    const ystvm::Slot& call(std::int64_t index, std::vector<ystvm::Slot> arguments, bool resultSlot = true) {
        ctx_.clear();
        // The result slot sits at index 0 and starts at -1. The native's result is read back from
        // that slot.
        if (resultSlot) ctx_.push(ystvm::Slot::int32(-1));
        for (const ystvm::Slot& s : arguments) ctx_.push(s);
        // Leaving out the result slot makes the stack one short, which the fault tests rely on.
        ctx_.push(ystvm::Slot::int32(0));
        natives_.invoke(ctx_, tov::NativeFunctionManager::kBoundEntry, index);
        return ctx_.slotAt(0);
    }
    std::string fault(std::int64_t index, std::vector<ystvm::Slot> arguments, bool resultSlot = true) {
        try {
            call(index, std::move(arguments), resultSlot);
        } catch (const ystvm::VMException& e) {
            return e.what();
        }
        return "no fault";
    }
    ystvm::Slot text(const std::u16string& value) {
        strings_.push_back(vars_.newString(value));
        return ystvm::Slot::objectRef(strings_.back().get());
    }
    std::u16string textOf(const ystvm::Slot& slot) const {
        EXPECT_EQ(slot.tag, ystvm::kTagObject);
        // The result must be an object slot. It is decoded with the variables' string code page.
        return tov::vmStringToWString(slot.object, vars_.stringCodePage());
    }

    // sec_ is declared before vars_, so it is built first. This matters because vars_ is
    // constructed from *sec_.
    std::unique_ptr<tov::SecReader> sec_ = executorScenario({26});
    tov::VariableManager vars_{*sec_};
    tov::NativeFunctionManager natives_;
    std::vector<ystvm::ObjectPtr> strings_;
    ystvm::ExecutionContext ctx_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

TEST_F(UserSettingNativesTest, EachNativeReadsItsOwnGroupOrFallsBack) {
    using ystvm::Slot;
    // The integer native returns the value of a linear setting. For a string setting, a missing id
    // or the kind-7 item, it returns the given default.
    EXPECT_EQ(call(0, {text(u"speed"), Slot::int32(7)}).i32, 40);
    EXPECT_EQ(call(0, {text(u"font"), Slot::int32(7)}).i32, 7);
    EXPECT_EQ(call(0, {text(u"missing"), Slot::int32(-3)}).i32, -3);
    EXPECT_EQ(call(0, {text(u"odd"), Slot::int32(7)}).i32, 7);
    // The string native returns the string of a string-choice setting and the default in every
    // other case. A null default comes back as an empty string.
    EXPECT_EQ(textOf(call(1, {text(u"font"), text(u"fallback")})), u"Mincho");
    EXPECT_EQ(textOf(call(1, {text(u"speed"), text(u"fallback")})), u"fallback");
    EXPECT_EQ(textOf(call(1, {text(u"missing"), Slot::objectRef(nullptr)})), u"");
    // The default comes back as a string of its own, not the argument.
    const Slot fallback = text(u"fallback");
    // Even when it returns the default, the native gives back a new string object and not the
    // argument itself.
    EXPECT_NE(call(1, {text(u"missing"), fallback}).object, fallback.object);
}

TEST_F(UserSettingNativesTest, ShortStacksAndWrongKindsRaise) {
    using ystvm::Slot;
    // Without the result slot, both natives fault with "Short stack size." even when all their
    // arguments are there.
    EXPECT_EQ(fault(0, {text(u"speed"), Slot::int32(7)}, false), "Short stack size.");
    EXPECT_EQ(fault(1, {text(u"font")}, false), "Short stack size.");
    // The id must be a string object. The default must be an int32 for native 0 and a string for
    // native 1.
    EXPECT_EQ(fault(0, {Slot::int32(1), Slot::int32(7)}), "Type mismatch.");
    EXPECT_EQ(fault(0, {text(u"speed"), text(u"7")}), "Type mismatch.");
    EXPECT_EQ(fault(1, {text(u"font"), Slot::int32(7)}), "Type mismatch.");
    EXPECT_EQ(fault(1, {Slot::float64(1), text(u"x")}), "Type mismatch.");
}

}  // namespace
}  // namespace velmarin::test

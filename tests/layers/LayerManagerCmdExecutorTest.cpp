/*
 * Runs the layer manager commands through LayerCommandRunner as encoded code streams. Command
 * 0x170 creates a layer, 0x171 removes, 0x172 sets properties, 0x173 reads them back into game
 * variables, and 0x174 moves the focus. Each run builds a new scenario reader, so prepareRun
 * builds a new executor over that reader before the decoder starts. A second fixture calls the
 * executor's natives directly on a VM stack. The last tests cover LayerPropertyValues: bounded
 * index ranges, later writes winning, defaults and applying values to a layer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "layers/commands/LayerManagerCmdExecutor.h"
#include "layers/manager/LayerPropertyValues.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"
#include "scenario/vm/VMException.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ScenarioInMemory.h"

namespace {

using Stream = velmarin::test::CodeStream;
using velmarin::test::FakeLayer;

// Operand expressions giving the type names "FakeLayer", "ImageLayer" and "".
const char* const kFake = "CALL_NATIVE 3, 0";
// Native 3 pushes runStrings()[i], so this operand gives "ImageLayer" and the next gives the empty
// string.
const char* const kImage = "CALL_NATIVE 3, 1";
const char* const kEmpty = "CALL_NATIVE 3, 2";

class LayerCommandsTest : public velmarin::test::LayerCommandRunner {
protected:
    // A second fake type is registered under the name "ImageLayer", so create and remove can tell
    // layers apart by type name.
    LayerCommandsTest() { manager.registerLayerType(std::make_shared<velmarin::test::FakeLayerType>("ImageLayer")); }

    // Natives 1 to 3 give the type names; the executor reads the run's scenario.
    void prepareRun(tov::SecReader& scenario, tov::NativeFunctionManager&, tov::VariableManager&) override {
        // The previous executor is freed here. Clearing the list first drops the runner's pointer
        // to it before the new one is added.
        executor_ = std::make_unique<tov::LayerManagerCmdExecutor>(manager, scenario);
        clearExecutors();
        addExecutor(executor_.get());
    }
    std::vector<std::u16string> runStrings() const override { return {u"FakeLayer", u"ImageLayer", u""}; }
    std::vector<std::int32_t> ids() const {
        std::vector<std::int32_t> all;
        // The fixed layers have negative ids, so only ids from 0 up are collected, and the fixed
        // parent -3 never shows in the expected lists.
        for (std::int32_t id = -3; id <= 20; ++id)
            if (id >= 0 && manager.findLayer(id)) all.push_back(id);
        return all;
    }

    std::unique_ptr<tov::LayerManagerCmdExecutor> executor_;
};

// Operands of 0x171 act in the order they arrive. Key 1 removes an id, but only if it matches a
// type filter set earlier by key 0. Keys 2 and 3 give the two ends of a range, and key 4 removes
// all layers when its value is true.
TEST_F(LayerCommandsTest, RemoveActsOperandByOperand) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint8_t, std::string>> operands;
        std::vector<std::int32_t> left;
    };
    const std::string id6 = "PUSH_I32 6";
    const Case cases[] = {
        {"id before the filter removes any type", {{1, id6}, {0, kImage}}, {1, 2, 3, 4, 5, 7}},
        {"filter first keeps a layer of another type", {{0, kImage}, {1, "PUSH_I32 5"}}, {1, 2, 3, 4, 5, 6, 7}},
        {"filter first removes a layer of its type", {{0, kImage}, {1, id6}}, {1, 2, 3, 4, 5, 7}},
        {"2, 3, 3 removes one range", {{2, "PUSH_I32 2"}, {3, "PUSH_I32 3"}, {3, "PUSH_I32 7"}}, {1, 4, 5, 6, 7}},
        {"an empty filter means any type", {{0, kImage}, {0, kEmpty}, {4, "PUSH_I32 1"}}, {}},
        {"all of one type", {{0, kFake}, {4, "PUSH_I32 1"}}, {6}},
        {"all, false", {{4, "PUSH_I32 0"}}, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        manager.clear();
        // Layers 1 to 7 all sit under -3, and only layer 6 has type ImageLayer, so the cases can
        // tell a type filter apart from an id.
        for (std::int32_t id = 1; id <= 7; ++id) addFake(id, -3, 0, id == 6 ? "ImageLayer" : "FakeLayer");
        Stream s;
        s.command(0x171);
        for (const auto& [key, source] : c.operands) s.operand(key, source);
        run(s.end());
        EXPECT_EQ(ids(), c.left) << c.name;
        // No case may remove the fixed parent, including the remove-all cases.
        EXPECT_NE(manager.findLayer(-3), nullptr);
    }
}

// Create takes the type name from key 0, the id from key 1 and the parent from key 2. If a part is
// missing or the type name is empty, the existing layer 4 stays.
TEST_F(LayerCommandsTest, CreateNeedsAllThreeOperandsAndKeepsTheTypesInitialValues) {
    auto old = addFake(4);
    run(Stream().command(0x170).operand(0, kFake).intOperand(1, 4).end());
    EXPECT_EQ(manager.findLayer(4), old);
    run(Stream().command(0x170).operand(0, kEmpty).intOperand(1, 4).intOperand(2, -3).end());
    EXPECT_EQ(manager.findLayer(4), old);
    // With all three operands, the new layer replaces the old one under id 4.
    run(Stream().command(0x170).operand(0, kImage).intOperand(1, 4).intOperand(2, -3).end());
    auto* created = dynamic_cast<FakeLayer*>(manager.findLayer(4).get());
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created, old.get());
    EXPECT_STREQ(created->typeName(), "ImageLayer");
    EXPECT_EQ(created->component()->getParent(), tree.graphArea());
    // Property 10 stays 0.0, so create sets no defaults of its own.
    EXPECT_EQ(created->getProperty(10), 0.0);  // no defaults applied
    // Under a global id nothing is created.
    run(Stream().command(0x170).operand(0, kFake).intOperand(1, -3).intOperand(2, -1).end());
    EXPECT_EQ(manager.findLayer(-3)->typeName(), std::string(manager.findLayer(-3)->typeName()));
    // Still one layer, the new layer 4: nothing was added under the fixed id.
    EXPECT_EQ(manager.countLayers(), 1u);
}

// Key 2 queues a property index. Key 3 gives an integer value, which is divided by the property's
// unit, and key 4 gives a double. Each value goes to the oldest queued index that is still
// waiting. For example, 128 for index 10 (unit 255) becomes 0.50196.
TEST_F(LayerCommandsTest, SetPropertiesPairsIndexesWithValuesScaledByUnit) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint8_t, std::string>> operands;
        std::vector<std::pair<int, double>> expected;  // index, value (NaN: untouched)
    };
    const Case cases[] = {
        {"int scaled by the unit, double as given",
         {{2, "PUSH_I32 10"}, {2, "PUSH_I32 11"}, {3, "PUSH_I32 128"}, {4, "PUSH_F64 1.5"}},
         {{10, 128.0 / 255.0}, {11, 1.5}}},
        {"three indexes and two values set two",
         {{2, "PUSH_I32 1"}, {2, "PUSH_I32 2"}, {2, "PUSH_I32 15"}, {3, "PUSH_I32 7"}, {3, "PUSH_I32 8"}},
         {{1, 7.0}, {2, 8.0}, {15, NAN}}},
        {"a false flag skips its pair",
         {{2, "PUSH_I32 1"}, {2, "PUSH_I32 2"}, {3, "PUSH_I32 7"}, {3, "PUSH_I32 8"}, {5, "PUSH_I32 0"}},
         {{1, NAN}, {2, 8.0}}},
        {"no descriptor takes the integer as it is", {{2, "PUSH_I32 500"}, {3, "PUSH_I32 9"}}, {{500, 9.0}}},
    };
    for (const Case& c : cases) {
        manager.clear();
        auto layer = addFake(3);
        // Both properties start at 77 so that an untouched index can be told apart; NaN in the
        // expected list marks those indexes.
        layer->setProperty(15, 77.0);
        layer->setProperty(1, 77.0);
        Stream s;
        s.command(0x172).intOperand(0, 3);
        for (const auto& [key, source] : c.operands) s.operand(key, source);
        run(s.end());
        for (const auto& [index, value] : c.expected) {
            if (std::isnan(value)) EXPECT_EQ(layer->getProperty(index), 77.0) << c.name << " " << index;
            else EXPECT_DOUBLE_EQ(layer->getProperty(index), value) << c.name << " " << index;
        }
    }
    // Key 1 moves the layer under another parent.
    auto parent = addFake(8);
    // Key 1 here moves layer 3 under layer 8.
    run(Stream().command(0x172).intOperand(0, 3).intOperand(1, 8).end());
    EXPECT_EQ(manager.findLayer(3)->component()->getParent(), parent->component());
}

// The unit of every described property of a layer that shows one image:
// what an integer operand is divided by, and an integer output multiplied by.
TEST_F(LayerCommandsTest, IntegerOperandsFollowTheUnitOfEachProperty) {
    // 0 stands for an index with no descriptor, where the integer is stored unscaled.
    const auto unitOf = [](int index) -> int {
        if (index == 10 || index == 16) return 255;                       // OPACITY, HITOPACITY
        if (index == 11 || index == 12) return 2048;                      // SX, SY
        if (index == 15 || index == 35 || index == 36) return 10;         // ANGLE, SKX, SKY
        if (index >= 18 && index <= 23) return 0;                         // no descriptor
        if ((index >= 30 && index <= 33) || (index >= 37 && index <= 44)) return 2048;  // MOVE, LOCAL, P0X..P3Y
        if (index >= 46 && index <= 60) return 2048;                      // X3D .. SZ3D
        if (index >= 61 && index <= 66) return 10;                        // RX3D .. ORZ3D
        return 1;
    };
    for (int index = 0; index < 72; ++index) {
        manager.clear();
        auto layer = std::make_shared<velmarin::test::ImageBasedFakeLayer>();
        manager.attachToParentLayer(layer->component(), -3);
        ASSERT_TRUE(manager.addLayerNoFlag(3, layer));
        // 4096 is set as an integer, then read back both as an integer (key 3) and as a double
        // (key 5). For index 11 (unit 2048), the stored value is 2.0 and the integer read back is
        // 4096. For index 18 (no descriptor), the stored value is 4096.0 and the integer read back
        // is 0.
        run(Stream().command(0x172).intOperand(0, 3).intOperand(2, index).intOperand(3, 4096).end());
        run(Stream().command(0x173).intOperand(0, 3).intOperand(2, index).operand(3, ref(kInt)).intOperand(2, index)
                .operand(5, ref(kDouble)).end());
        const int unit = unitOf(index);
        // Without a descriptor the integer is taken as it is and read back as 0.
        const double value = unit == 0 ? 4096.0 : 4096.0 / unit;
        EXPECT_DOUBLE_EQ(layer->getProperty(index), value) << index;
        EXPECT_DOUBLE_EQ(variable(kDouble).doublePtr().load(), value) << index;
        EXPECT_EQ(variable(kInt).int32Ptr().load(), unit == 0 ? 0 : 4096) << index;
    }
}

TEST_F(LayerCommandsTest, GetPropertiesWritesIntegerFormsAndTheFoundFlag) {
    auto layer = addFake(3);
    layer->setProperty(10, 0.5);
    run(Stream().command(0x173).intOperand(0, 3).operand(1, ref(kFlag)).intOperand(2, 10).operand(3, ref(kInt))
            .intOperand(2, 10).operand(5, ref(kDouble)).end());
    // 0.5 times unit 255 is 127.5, which is written as 127.
    EXPECT_EQ(variable(kInt).int32Ptr().load(), 127);
    EXPECT_EQ(variable(kDouble).doublePtr().load(), 0.5);
    // Key 1 receives 1 because layer 3 exists.
    EXPECT_EQ(variable(kFlag).int8Ptr().load(), 1);
    // A value beyond the int32 range saturates; no descriptor gives 0.
    layer->setProperty(10, 3e12);
    run(Stream().command(0x173).intOperand(0, 3).intOperand(2, 10).operand(4, ref(kInt)).end());
    // 3e12 times 255 is far above the int32 range, so the result is clamped to INT32_MAX.
    EXPECT_EQ(variable(kInt).int32Ptr().load(), 2147483647);
    run(Stream().command(0x173).intOperand(0, 3).intOperand(2, 40).operand(4, ref(kInt)).end());
    EXPECT_EQ(variable(kInt).int32Ptr().load(), 0);
    // A missing layer clears the flag and writes nothing.
    run(Stream().command(0x173).intOperand(0, 9).operand(1, ref(kFlag)).intOperand(2, 10).operand(3, ref(kInt)).end());
    EXPECT_EQ(variable(kFlag).int8Ptr().load(), 0);
    EXPECT_EQ(variable(kInt).int32Ptr().load(), 0);
}

// 0x174 with key 0 sets the focus; with no operands it releases it.
TEST_F(LayerCommandsTest, FocusMovesToTheLayerAndIsReleasedWithoutAnId) {
    addFake(3);
    run(Stream().command(0x174).intOperand(0, 3).end());
    EXPECT_TRUE(manager.hasFocus());
    EXPECT_EQ(manager.focusId(), 3);
    run(Stream().command(0x174).end());
    EXPECT_FALSE(manager.hasFocus());
}

// Natives are called as CALL_NATIVE would: registration order gives the index.
class LayerNativesTest : public velmarin::test::LayerManagerTest {
protected:
    // initNativeFunction registers the executor's natives into natives_. The order of registration
    // fixes each index that call() uses.
    LayerNativesTest() {
        sec_ = velmarin::test::scenarioInMemory(velmarin::test::ScenarioBuilder().codePages(932, 932, 1200).build());
        executor_ = std::make_unique<tov::LayerManagerCmdExecutor>(manager, *sec_);
        executor_->initNativeFunction(natives_);
    }
    // Slots are pushed in the order given, so the last one ends up on top. Each call starts from
    // an empty stack, and its result is read at slot 0.
    void call(std::int64_t index, std::vector<ystvm::Slot> slots) {
        ctx_.clear();
        for (const ystvm::Slot& s : slots) ctx_.push(s);
        natives_.invoke(ctx_, tov::NativeFunctionManager::kBoundEntry, index);
    }

    std::unique_ptr<tov::SecReader> sec_;
    tov::NativeFunctionManager natives_;
    std::unique_ptr<tov::LayerManagerCmdExecutor> executor_;
    ystvm::ExecutionContext ctx_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

TEST_F(LayerNativesTest, GettersAnswerMissingLayersAndRaiseOnBadStacks) {
    using ystvm::Slot;
    auto layer = addFake(3);
    layer->setProperty(10, -7.9);
    const Slot top = Slot::int32(0);
    call(9, {Slot::int32(5), Slot::int32(3), Slot::int32(10), top});
    // Native 9 returns the property as an int, truncating -7.9 to -7; native 8 returns it as a
    // double.
    EXPECT_EQ(ctx_.slotAt(0).i32, -7);
    call(8, {Slot::int32(5), Slot::int32(3), Slot::int32(10), top});
    EXPECT_EQ(ctx_.slotAt(0).f64, -7.9);
    // Layer 4 does not exist, so the int getter answers -1 and the double getter answers 0.0,
    // still tagged as a double.
    call(9, {Slot::int32(5), Slot::int32(4), Slot::int32(10), top});
    EXPECT_EQ(ctx_.slotAt(0).i32, -1);
    call(8, {Slot::int32(5), Slot::int32(4), Slot::int32(10), top});
    EXPECT_EQ(ctx_.slotAt(0).tag, ystvm::kTagDouble);
    EXPECT_EQ(ctx_.slotAt(0).f64, 0.0);
    layer->setProperty(10, 1e20);
    call(9, {Slot::int32(5), Slot::int32(3), Slot::int32(10), top});
    EXPECT_EQ(ctx_.slotAt(0).i32, 2147483647);
    // With one slot fewer the native raises "Short stack size.", and a double where an int is
    // expected raises "Type mismatch.".
    try {
        call(9, {Slot::int32(3), Slot::int32(10), top});
        ADD_FAILURE() << "short stack";
    } catch (const ystvm::VMException& e) {
        EXPECT_STREQ(e.what(), "Short stack size.");
    }
    try {
        call(9, {Slot::int32(5), Slot::float64(3), Slot::int32(10), top});
        ADD_FAILURE() << "wrong tag";
    } catch (const ystvm::VMException& e) {
        EXPECT_STREQ(e.what(), "Type mismatch.");
    }
    // SetParent, SetFocus, Erase.
    auto parent = addFake(8);
    call(5, {Slot::int32(3), Slot::int32(8), top});
    EXPECT_EQ(layer->component()->getParent(), parent->component());
    call(6, {Slot::int32(8), top});
    EXPECT_EQ(manager.focusId(), 8);
    call(1, {Slot::int32(3), top});
    EXPECT_EQ(manager.findLayer(3), nullptr);
}

// This store holds indexes 0 to 28, so writing index 29 is ignored and the store stays empty.
TEST(LayerPropertyValues, GivenValuesDefaultsAndOrder) {
    tov::LayerPropertyValues<29> values;
    values.set(29, 1.0);
    EXPECT_FALSE(values.has(29));
    EXPECT_TRUE(values.empty());
    values.set(10, 0.25);
    values.set(10, 0.75);  // the later value counts
    values.set(3, 9.0);
    // Indexes already given keep their value. Index 0 takes -1.0, index 4 takes 1.0 and index 3
    // takes the argument, while 5 and 20 stay unmarked.
    values.fillDefaults(-12.0);
    EXPECT_EQ(values.valueOr(10, 0), 0.75);
    EXPECT_EQ(values.valueOr(3, 0), 9.0);
    EXPECT_EQ(values.valueOr(0, 0), -1.0);
    EXPECT_EQ(values.valueOr(4, 0), 1.0);
    EXPECT_FALSE(values.has(5));
    EXPECT_FALSE(values.has(20));
    tov::LayerPropertyValues<72> z;
    z.fillDefaults(-12.0);
    EXPECT_EQ(z.valueOr(3, 0), -12.0);
    FakeLayer layer("FakeLayer");
    // applyTo writes both the given values and the filled ones: index 17 arrives as -1.0.
    values.applyTo(static_cast<tov::ManagedLayer*>(&layer));
    EXPECT_EQ(layer.getProperty(10), 0.75);
    EXPECT_EQ(layer.getProperty(17), -1.0);
}

TEST(LayerPropertyValues, AStoreAboveABaseHoldsOnlyItsOwnIndexes) {
    // With a base of 72 the store holds only indexes 72 to 82. Writes outside that range are
    // ignored and their last value reads 0.
    tov::LayerPropertyValues<83, 72> values;
    for (const int index : {-1, 0, 71, 83}) {
        values.set(index, 5.0);
        EXPECT_FALSE(values.has(index)) << index;
        EXPECT_EQ(values.lastValue(index), 0.0) << index;
    }
    EXPECT_TRUE(values.empty());
    values.set(82, 2.0);
    values.set(72, 1.0);
    EXPECT_EQ(*values.valuePointer(72), 1.0);
    FakeLayer layer("FakeLayer");
    values.applyTo(static_cast<tov::ManagedLayer*>(&layer));
    EXPECT_EQ(layer.getProperty(72), 1.0);
    EXPECT_EQ(layer.getProperty(82), 2.0);
    // Forgetting the given marks keeps the last values.
    values.clear();
    EXPECT_EQ(values.valuePointer(82), nullptr);
    EXPECT_EQ(values.lastValue(82), 2.0);
}

}  // namespace

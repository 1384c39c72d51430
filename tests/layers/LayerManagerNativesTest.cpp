// The layer manager's natives called from scenario expressions through the import table the scenario names, with property lists
// the scenario builds from its own types: an array of object references to
// entries {name, index, value object}, each value object {kind, value}.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layers/commands/LayerManagerCmdExecutor.h"
#include "platform/text/Utf8.h"
#include "scenario/NativeFunctionManager.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/support/CodeStream.h"
#include "tests/support/LogCapture.h"

namespace {

using velmarin::test::CodeStream;
using velmarin::test::FakeLayer;
using velmarin::test::TypeNode;

// The natives in registration order; CALL_NATIVE 3, i calls native i.
enum Native : int {
    kCreate,
    kErase,
    kEraseRange,
    kEraseAll,
    kSetProperties,
    kSetParent,
    kSetFocus,
    kReleaseFocus,
    kGetDouble,
    kGetInt,
};

const std::vector<std::string>& nativeKeys() {
    static const std::vector<std::string> keys = {
        tov::makeNativeKey(0xE37A3C61, 0x09E3, 0x4EDF, {0xBB, 0x19, 0x39, 0x07, 0xE4, 0x0C, 0x71, 0xB0}),
        tov::makeNativeKey(0xEADD408E, 0x672B, 0x4701, {0xB4, 0x4F, 0x9D, 0x3D, 0x31, 0x98, 0x38, 0x22}),
        tov::makeNativeKey(0xAAFD2AF5, 0x1292, 0x4D4F, {0xB0, 0x4D, 0x56, 0x68, 0x15, 0xD3, 0x18, 0x35}),
        tov::makeNativeKey(0x66EAF806, 0x812F, 0x4557, {0x92, 0x2A, 0xE6, 0x07, 0x5A, 0x88, 0x8E, 0x31}),
        tov::makeNativeKey(0x8DC7D659, 0x9937, 0x4B5E, {0xB1, 0x67, 0x7E, 0x48, 0x4D, 0x79, 0xB2, 0xC8}),
        tov::makeNativeKey(0xDF3D6551, 0x8AEA, 0x4091, {0x9A, 0x4B, 0x2A, 0x79, 0x57, 0x6C, 0xB4, 0x49}),
        tov::makeNativeKey(0xA08B1B59, 0xA2A7, 0x4BB6, {0xAF, 0x97, 0xBD, 0x8C, 0x25, 0xF1, 0xBA, 0x2F}),
        tov::makeNativeKey(0xEC702129, 0x494A, 0x4231, {0x8E, 0x93, 0x3D, 0xB0, 0x5B, 0x20, 0x42, 0x59}),
        tov::makeNativeKey(0x7E368CF7, 0xB971, 0x41BA, {0xA7, 0xE1, 0x7C, 0x57, 0xA1, 0xE0, 0x90, 0xAF}),
        tov::makeNativeKey(0xA5503872, 0x59B6, 0x479A, {0xB1, 0x7F, 0xDC, 0xF5, 0xA2, 0xA5, 0x18, 0xFE}),
    };
    return keys;
}

// The scenario's own types, after the executor scenario's four.
enum Type : std::uint32_t {
    kUnit = velmarin::test::kFirstAddedType,  // a unit of the scenario's strings
    kObject,                                   // an object reference
    kIntValue,                                 // {kind, int32 value}
    kDoubleValue,                              // {kind, double value}
    kByteValue,                                // {kind, int8 value}
    kNestedValue,                              // {kind, {x}}
    kLoneValue,                                // {kind}
    kEntry,                                    // {name, index, value object}
    kShortEntry,                               // {name, index}
};

std::string number(std::int64_t v) { return std::to_string(v); }
std::string i32(std::int32_t v) { return "PUSH_I32 " + number(v); }

// A string literal as compiled code pushes it.
std::string literal(std::u16string_view text) {
    std::string code = "PUSH_ARRAY_CONST " + number(kUnit) + ", " + number(static_cast<std::int64_t>(text.size()));
    if (!text.empty()) {
        code += "\n.u16";
        for (char16_t unit : text) code += " " + number(unit);
    }
    return code;
}

// Member m of the record on top of the stack receives the pushed value; the
// record stays on top.
std::string setMember(int m, const std::string& push, const char* store) {
    return "DUP\nREF_OBJECT\nREF_MEMBER_AT " + number(m) + "\n" + push + "\n" + store;
}

// Value objects.
std::string intValue(std::int32_t v) { return "NEW " + number(kIntValue) + "\n" + setMember(1, i32(v), "STORE_I32"); }
std::string doubleValue(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "PUSH_F64 %.17g", v);
    return "NEW " + number(kDoubleValue) + "\n" + setMember(1, text, "STORE_F64");
}
std::string byteValue(std::int32_t v) { return "NEW " + number(kByteValue) + "\n" + setMember(1, i32(v), "STORE_I8"); }
std::string nestedValue() { return "NEW " + number(kNestedValue); }
std::string loneValue() { return "NEW " + number(kLoneValue); }

// An entry for the property index with the value object (none: null).
std::string entry(std::int32_t index, const std::string& value) {
    return "NEW " + number(kEntry) + "\n" + setMember(1, i32(index), "STORE_I32") +
           (value.empty() ? std::string() : "\n" + setMember(2, value, "STORE_OBJECT"));
}
std::string shortEntry(std::int32_t index) {
    return "NEW " + number(kShortEntry) + "\n" + setMember(1, i32(index), "STORE_I32");
}

// An array of `count` elements of the type, element i taking elements[i]
// (an object; the rest stay null).
std::string array(std::uint32_t type, std::int32_t count, const std::vector<std::string>& elements = {}) {
    std::string code = i32(count) + "\nNEW_ARRAY " + number(type);
    for (std::size_t i = 0; i < elements.size(); ++i)
        code += "\nDUP\nREF_OBJECT\n" + i32(static_cast<std::int32_t>(i)) + "\nREF_ELEMENT\n" + elements[i] +
                "\nSTORE_OBJECT";
    return code;
}
std::string list(const std::vector<std::string>& entries) {
    return array(kObject, static_cast<std::int32_t>(entries.size()), entries);
}

// The expression that calls a native without result and drops its slots.
std::string call(Native native, const std::vector<std::string>& arguments) {
    std::string code;
    for (const std::string& argument : arguments) code += argument + "\n";
    return code + "PUSH_ZERO\nCALL_NATIVE 3, " + number(native) + "\nPOP_N " + number(arguments.size() + 1);
}

class LayerNativesScenarioTest : public velmarin::test::LayerCommandRunner {
protected:
    void prepareRun(tov::SecReader& scenario, tov::NativeFunctionManager& natives, tov::VariableManager&) override {
        executor_ = std::make_unique<tov::LayerManagerCmdExecutor>(manager, scenario);
        executor_->initNativeFunction(natives);
        ASSERT_TRUE(natives.bindImportFunctions(scenario.getOptionTuple("IMPORT_FUNS")));
        clearExecutors();
        addExecutor(executor_.get());
    }
    std::unique_ptr<tov::SecReader> runScenario(const std::vector<std::uint8_t>& code) const override {
        velmarin::test::ScenarioAdditions additions;
        const TypeNode i32Node = TypeNode::primitive(2);
        additions.types = {
            {"unit", TypeNode::primitive(1)},
            {"object", TypeNode::primitive(6)},
            {"IntValue", TypeNode::record({{"kind", i32Node}, {"value", i32Node}})},
            {"DoubleValue", TypeNode::record({{"kind", i32Node}, {"value", TypeNode::primitive(5)}})},
            {"ByteValue", TypeNode::record({{"kind", i32Node}, {"value", TypeNode::primitive(0)}})},
            {"NestedValue", TypeNode::record({{"kind", i32Node}, {"value", TypeNode::record({{"x", i32Node}})}})},
            {"LoneValue", TypeNode::record({{"kind", i32Node}})},
            {"Entry", TypeNode::record({{"name", i32Node}, {"index", i32Node}, {"value", TypeNode::primitive(6)}})},
            {"ShortEntry", TypeNode::record({{"name", i32Node}, {"index", i32Node}})},
        };
        additions.imports = nativeKeys();
        return velmarin::test::executorScenario(code, additions);
    }

    // The expression as an operand the layer manager's own 0x171 evaluates
    // and ignores (a key it does not list); the command removes nothing.
    void runExpression(const std::string& expression, bool faultExpected = false) {
        run(CodeStream().command(0x171).operand(9, expression).end(), faultExpected);
    }
    std::vector<std::int32_t> ids() const {
        std::vector<std::int32_t> all;
        for (std::int32_t id = 0; id <= 20; ++id)
            if (manager.findLayer(id)) all.push_back(id);
        return all;
    }

    std::unique_ptr<tov::LayerManagerCmdExecutor> executor_;
};

// What a property list sets on a layer that holds 77 at indexes 10, 11, 12
// and 20: the value's int32 or double as it is (no unit), 0 for another
// primitive, nothing for a composite value; short entries and short value
// objects are skipped, and a later entry for the same index wins.
TEST_F(LayerNativesScenarioTest, SetPropertiesTakesAScenariosPropertyList) {
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        std::map<int, double> expected;  // the indexes that changed
    };
    const Case cases[] = {
        {"an int32 value is taken as it is", {entry(10, intValue(128))}, {{10, 128.0}}},
        {"a double value", {entry(11, doubleValue(1.5))}, {{11, 1.5}}},
        {"another primitive gives 0", {entry(20, byteValue(9))}, {{20, 0.0}}},
        {"a composite value sets nothing", {entry(20, nestedValue())}, {}},
        {"a value object of one member is skipped", {entry(20, loneValue())}, {}},
        {"an entry of two members is skipped", {shortEntry(20), entry(12, intValue(3))}, {{12, 3.0}}},
        {"an entry without value object is skipped", {entry(20, ""), entry(12, intValue(4))}, {{12, 4.0}}},
        {"in order: the later entry wins", {entry(10, intValue(1)), entry(10, doubleValue(0.25))}, {{10, 0.25}}},
        {"an empty list sets nothing", {}, {}},
    };
    auto log = velmarin::test::captureLog(u"LayerNativesScenarioTest", 2);
    for (const Case& c : cases) {
        manager.clear();
        auto layer = addFake(3);
        for (int index : {10, 11, 12, 20}) layer->setProperty(index, 77.0);
        log->lines.clear();
        runExpression(call(kSetProperties, {i32(3), list(c.entries)}));
        EXPECT_TRUE(log->lines.empty()) << c.what << ": " << lumo::text::utf16ToUtf8(log->lines.front());
        for (int index : {10, 11, 12, 20}) {
            const auto changed = c.expected.find(index);
            EXPECT_EQ(layer->getProperty(index), changed == c.expected.end() ? 77.0 : changed->second)
                << c.what << ": " << index;
        }
    }
    // A layer that does not exist reads no list, not even a broken one.
    runExpression(call(kSetProperties, {i32(9), "PUSH_NULL"}));
}

// A fault of the machine inside an expression is logged and gives the
// operand no value; the scenario goes on. The entries before the broken
// element are set, in order; a layer being created is dropped.
TEST_F(LayerNativesScenarioTest, ABrokenPropertyListIsLoggedAndTheScenarioGoesOn) {
    struct Case {
        const char* what;
        std::string list;
        const char16_t* message;
        double setBefore;  // property 10 of the existing layer afterwards
    };
    const Case cases[] = {
        {"no list", "PUSH_NULL", u"Null object reference.", 77.0},
        {"a null element after a good one", array(kObject, 2, {entry(10, intValue(1))}), u"Null object reference.",
         1.0},
        {"elements that are records", array(kEntry, 1), u"Not primitive type.", 77.0},
        {"elements that are numbers", array(0, 1), u"Primitive type mismatch.", 77.0},
    };
    auto log = velmarin::test::captureLog(u"LayerNativesScenarioTest", 2);
    for (const Case& c : cases) {
        for (const bool creating : {false, true}) {
            manager.clear();
            addFake(3)->setProperty(10, 77.0);
            log->lines.clear();
            run(CodeStream()
                    .command(0x171)
                    .operand(9, creating ? call(kCreate, {i32(4), literal(u"FakeLayer"), i32(-3), c.list})
                                         : call(kSetProperties, {i32(3), c.list}))
                    .end()
                    .command(0x171)
                    .intOperand(1, 3)
                    .end());
            const std::string what = std::string(c.what) + (creating ? ", creating" : "");
            ASSERT_EQ(log->lines.size(), 1u) << what;
            EXPECT_NE(log->lines[0].find(c.message), std::u16string::npos) << lumo::text::utf16ToUtf8(log->lines[0]);
            // The next command ran: layer 3 is gone, and nothing was created.
            EXPECT_EQ(ids(), std::vector<std::int32_t>{}) << what;
        }
    }
    for (const Case& c : cases) {
        manager.clear();
        auto layer = addFake(3);
        layer->setProperty(10, 77.0);
        runExpression(call(kSetProperties, {i32(3), c.list}));
        EXPECT_EQ(layer->getProperty(10), c.setBefore) << c.what;
    }
}

TEST_F(LayerNativesScenarioTest, CreateAppliesTheDefaultsThenTheListAndReplacesTheLayer) {
    auto old = addFake(4);
    auto parent = addFake(8);
    runExpression(call(kCreate, {i32(4), literal(u"FakeLayer"), i32(8),
                                 list({entry(4, intValue(0)), entry(10, doubleValue(0.5)), entry(21, intValue(6))})}));
    auto* created = dynamic_cast<FakeLayer*>(manager.findLayer(4).get());
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created, old.get());
    EXPECT_EQ(created->component()->getParent(), parent->component());
    const std::map<int, double> expected = {{0, -1.0}, {1, 0.0},  {2, 0.0},  {3, -4.0}, {4, 0.0},
                                            {9, 0.0},  {10, 0.5}, {11, 1.0}, {12, 1.0}, {13, 0.0},
                                            {14, 0.0}, {15, 0.0}, {16, 0.0}, {17, -1.0}, {21, 6.0}};
    for (const auto& [index, value] : expected) EXPECT_EQ(created->getProperty(index), value) << index;

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::int32_t> ids;
        bool shown;  // the new layer 5 hangs in the tree
    };
    const Case cases[] = {
        {"under a missing parent: registered, not shown", {i32(5), literal(u"FakeLayer"), i32(7), list({})}, {5}, false},
        {"an unknown type creates nothing", {i32(5), literal(u"NoSuchLayer"), i32(-3), list({})}, {}, false},
        {"under a global id nothing is created", {i32(-3), literal(u"FakeLayer"), i32(-1), list({})}, {}, false},
        {"under the graph area", {i32(5), literal(u"FakeLayer"), i32(-3), list({})}, {5}, true},
    };
    for (const Case& c : cases) {
        manager.clear();
        runExpression(call(kCreate, c.arguments));
        EXPECT_EQ(ids(), c.ids) << c.what;
        if (const auto layer = manager.findLayer(5)) {
            EXPECT_EQ(layer->component()->getParent() != nullptr, c.shown) << c.what;
        }
        EXPECT_NE(manager.findLayer(-3), nullptr) << c.what;
        EXPECT_STRNE(manager.findLayer(-3)->typeName(), "FakeLayer") << c.what;
    }
}

TEST_F(LayerNativesScenarioTest, RangesAllAndTheFocusFromTheScenario) {
    struct Case {
        const char* what;
        std::string expression;
        std::vector<std::int32_t> left;
        bool focused;
    };
    const Case cases[] = {
        {"a range, ends included", call(kEraseRange, {i32(2), i32(5)}), {1, 6, 7}, true},
        {"a range given backwards", call(kEraseRange, {i32(5), i32(2)}), {1, 2, 3, 4, 5, 6, 7}, true},
        {"every layer of any type, the focused one too", call(kEraseAll, {}), {}, false},
        {"the focus released", call(kReleaseFocus, {}), {1, 2, 3, 4, 5, 6, 7}, false},
    };
    for (const Case& c : cases) {
        manager.clear();
        for (std::int32_t id = 1; id <= 7; ++id) addFake(id, -3, 0, id == 6 ? "ImageLayer" : "FakeLayer");
        manager.setFocus(7);
        runExpression(c.expression);
        EXPECT_EQ(ids(), c.left) << c.what;
        EXPECT_EQ(manager.hasFocus(), c.focused) << c.what;
        // The fixed layers stay whatever goes.
        for (std::int32_t id : {-1, -2, -3}) EXPECT_NE(manager.findLayer(id), nullptr) << c.what << " " << id;
    }
}

}  // namespace

#pragma once
// The calculation commands and natives stepped through a scenario of their
// own: the executor tests' game variables n, d, flag and m, then a string s;
// the unit type of the scenario's strings (for literals), two frame types A
// and B; and the fourteen natives imported in the order they are registered,
// bound from the scenario's import list as the game binds it.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CalcCmdExecutor.h"
#include "commands/DecoderCmdExecutor.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/RandomGenerator.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vm/RefTarget.h"
#include "scenario/vm/VmString.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"

namespace calctest {

using velmarin::test::CodeStream;

enum Member : int { kN = 0, kD = 1, kFlag = 2, kM = 3, kS = 4 };

inline constexpr std::uint32_t kUnitType = velmarin::test::kFirstAddedType;
inline constexpr std::uint32_t kFrameA = kUnitType + 1;
inline constexpr std::uint32_t kFrameB = kUnitType + 2;

// The natives in registration order; CALL_NATIVE 3, i calls native i.
enum Native : int {
    kFloor,
    kCeil,
    kFloatToInt,
    kSin,
    kCos,
    kTan,
    kSqrt,
    kIsNaN,
    kIsFinite,
    kRand,
    kIntToStr,
    kFloatToStr,
    kStrToInt,
    kStrToFloat,
    kNativeCount
};

inline const std::vector<std::string>& nativeKeys() {
    static const std::vector<std::string> keys = {
        tov::makeNativeKey(0xE4244749, 0x689E, 0x46EC, {0x8E, 0xF6, 0xB8, 0x7B, 0x09, 0x6E, 0xA3, 0xD0}),
        tov::makeNativeKey(0xDE6DE4A5, 0x47E5, 0x48DC, {0x96, 0xE1, 0x10, 0x29, 0xBD, 0x22, 0x6B, 0x70}),
        tov::makeNativeKey(0x2CA78A24, 0x78E5, 0x46E8, {0xB6, 0x2E, 0xE9, 0xDB, 0xC9, 0x52, 0x55, 0x8C}),
        tov::makeNativeKey(0xAF048542, 0x1AC2, 0x4769, {0x8C, 0xA6, 0xC4, 0x17, 0xDA, 0x81, 0xDC, 0x0B}),
        tov::makeNativeKey(0x3286D527, 0x4D19, 0x4FBE, {0xA0, 0xB8, 0x1F, 0x96, 0xC6, 0x04, 0x5C, 0x00}),
        tov::makeNativeKey(0xAAA5B8C6, 0xB6CB, 0x4720, {0x9E, 0x65, 0x38, 0x85, 0x97, 0x60, 0x40, 0x8B}),
        tov::makeNativeKey(0xE021453F, 0xBC13, 0x4119, {0x8C, 0xE8, 0x99, 0x8F, 0xFC, 0x66, 0xC7, 0x57}),
        tov::makeNativeKey(0x1194086E, 0x644D, 0x435F, {0x89, 0xEB, 0x81, 0x9B, 0xFD, 0x5D, 0x84, 0x19}),
        tov::makeNativeKey(0xF57112C1, 0x9E74, 0x4C5D, {0x9B, 0x8F, 0xB6, 0xF2, 0x94, 0x56, 0x93, 0xD9}),
        tov::makeNativeKey(0x2E81EE6A, 0xCB78, 0x4BBB, {0xBF, 0x9E, 0x5F, 0x7F, 0xEF, 0xB2, 0x3A, 0x4E}),
        tov::makeNativeKey(0xE91B3867, 0x17B0, 0x4379, {0xA6, 0x58, 0x8B, 0xF8, 0x6C, 0x81, 0xEB, 0x9D}),
        tov::makeNativeKey(0xC209175F, 0x8666, 0x4348, {0x9C, 0x2A, 0x22, 0x17, 0x5F, 0x8B, 0x42, 0xE6}),
        tov::makeNativeKey(0x286A6CFE, 0x3CB0, 0x4952, {0x98, 0x16, 0xDC, 0x27, 0x8F, 0x60, 0xEE, 0xDF}),
        tov::makeNativeKey(0x27BEFB37, 0x5E18, 0x4A7F, {0x8B, 0x7F, 0x22, 0x95, 0x25, 0x64, 0x8F, 0x6C}),
    };
    return keys;
}

// A reference to game variable `member`, as a result operand.
inline std::string ref(int member) { return velmarin::test::gameVariableRef(member); }

// A string literal as compiled code pushes it: an array of the string units.
inline std::string literal(std::u16string_view text) {
    std::string code = "PUSH_ARRAY_CONST " + std::to_string(kUnitType) + ", " + std::to_string(text.size());
    if (!text.empty()) {
        code += "\n.u16";
        for (char16_t unit : text) code += " " + std::to_string(static_cast<unsigned>(unit));
    }
    return code;
}

// The expression that calls the native with the given argument pushes and
// stores its result (STORE_I32, STORE_F64 or STORE_OBJECT) into `member`:
// the result slot, the arguments, the call's own slot; after the call the
// arguments and the call's slot are dropped.
inline std::string callInto(int member, const char* store, Native native, const std::vector<std::string>& arguments) {
    std::string code = ref(member) + "\nPUSH_ZERO";
    for (const std::string& argument : arguments) code += "\n" + argument;
    code += "\nPUSH_ZERO\nCALL_NATIVE 3, " + std::to_string(native) + "\nPOP_N " +
            std::to_string(arguments.size() + 1) + "\n" + store;
    return code;
}

class CalcWorldTest : public testing::Test {
protected:
    // Runs the stream (ended here by the end unit) to its end or its fault.
    void run(CodeStream stream) {
        stream.unit(26);
        velmarin::test::ScenarioAdditions additions;
        additions.gameVariables = {{"s", velmarin::test::TypeNode::primitive(6)}};
        additions.types = {{"unit", velmarin::test::TypeNode::primitive(1)},
                           {"A", velmarin::test::TypeNode::record({{"a", velmarin::test::TypeNode::primitive(2)}})},
                           {"B", velmarin::test::TypeNode::record({{"b", velmarin::test::TypeNode::primitive(5)}})}};
        additions.imports = nativeKeys();
        world_ = std::make_unique<velmarin::test::ExecutorWorld>(velmarin::test::executorScenario(stream.bytes, additions));
        calc_ = std::make_unique<tov::CalcCmdExecutor>(*world_->variables, random_);
        calc_->initNativeFunction(world_->natives);
        ASSERT_TRUE(world_->natives.bindImportFunctions(world_->reader->getOptionTuple("IMPORT_FUNS")));
        world_->run({calc_.get(), &flow_}, 100000);
    }

    ystvm::RefTarget member(int index) const { return world_->variable(index); }
    std::int32_t intVar(int index = kN) const { return member(index).int32Ptr().load(); }
    double doubleVar(int index = kD) const { return member(index).doublePtr().load(); }
    bool boolVar(int index = kFlag) const { return member(index).int8Ptr().load() != 0; }
    // The string in s; "<none>" while s holds no object.
    std::u16string stringVar() const {
        const ystvm::Object* object = member(kS).objectPtr().get();
        return object ? tov::vmStringToWString(object, 1200) : u"<none>";
    }
    bool ended() const { return world_->decoder->state() == tov::Decoder::kStopped; }
    bool faulted() const { return world_->decoder->stoppedByFault(); }
    tov::VariableManager& variables() const { return *world_->variables; }

    tov::RandomGenerator random_;
    tov::DecoderCmdExecutor flow_;
    std::unique_ptr<tov::CalcCmdExecutor> calc_;
    // Last, so that the decoder goes before the executors.
    std::unique_ptr<velmarin::test::ExecutorWorld> world_;
};

}  // namespace calctest

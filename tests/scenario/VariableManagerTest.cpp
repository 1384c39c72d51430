/*
 * Tests the variable manager on scenarios from VariableFixture. It builds zero-filled game and
 * system variable objects from the type indices in the variables chunk. It is a listener of the
 * reader for exactly its own lifetime and keeps a stack of auto frames whose ids count up from 1.
 * The tests cover refused scenarios, game reset and scenario reload, and leaving and selecting
 * frames. Others cover the machine reading the presets and the string and number setters, which
 * drop faulty writes instead of throwing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/VMException.h"
#include "tests/scenario/VariableFixture.h"
#include "tests/scenario/VmRunFixture.h"

namespace varstest {
namespace {

bool allZero(const ystvm::Object& object) {
    for (std::uint32_t i = 0; i < object.size(); ++i)
        if (object.data()[i] != 0) return false;
    return true;
}

// Frame ids in the order of frames(), outermost first, since the innermost frame is at the back.
std::vector<std::uint64_t> frameIds(const tov::VariableManager& vars) {
    std::vector<std::uint64_t> ids;
    for (const tov::AutoFrame& frame : vars.frames()) ids.push_back(frame.id);
    return ids;
}

TEST_F(VariableTest, VariablesAreZeroFilledObjectsOfTheIndexedTypes) {
    tov::SecReader& reader = openScenario();
    {
        tov::VariableManager vars(reader);
        ASSERT_TRUE(vars.gameVariables());
        ASSERT_TRUE(vars.systemVariables());
        EXPECT_EQ(vars.gameVariables()->type().get(), reader.types()->typeAt(kGame).get());
        EXPECT_EQ(vars.systemVariables()->type().get(), reader.types()->typeAt(kSystem).get());
        EXPECT_TRUE(allZero(*vars.gameVariables()));
        EXPECT_TRUE(allZero(*vars.systemVariables()));
        // No frame has been entered yet, so the first id to hand out is 1 and there is no current
        // frame.
        EXPECT_EQ(vars.nextFrameId(), 1u);
        EXPECT_EQ(vars.currentFrame(), nullptr);

        // As the machine's preset source.
        const ystvm::PresetSource& presets = vars;
        EXPECT_EQ(presets.gameVariablesObject(), vars.gameVariables().get());
        EXPECT_EQ(presets.systemVariablesObject(), vars.systemVariables().get());
        EXPECT_EQ(presets.currentFrameObject(), nullptr);
        // The manager is the reader's only listener while it exists and is gone from the list once
        // it is destroyed.
        EXPECT_EQ(reader.listeners(), (std::vector<tov::SecReaderEventListener*>{&vars}));
    }
    EXPECT_TRUE(reader.listeners().empty());
}

TEST_F(VariableTest, ScenarioWithoutUsableVariableTypesIsRefused) {
    struct Case {
        const char* what;
        ScenarioDesc desc;
    };
    ScenarioDesc noChunk;
    noChunk.withVariables = false;
    ScenarioDesc gameAtCount;
    gameAtCount.gameIndex = kTypeCount;
    ScenarioDesc systemAtCount;
    systemAtCount.systemIndex = kTypeCount;
    ScenarioDesc noTypes;
    noTypes.withTypes = false;
    // Without types, even index 0 is out of range.
    noTypes.gameIndex = 0;
    noTypes.systemIndex = 0;
    for (const Case& c : {Case{"no VARI chunk", noChunk}, Case{"game index = type count", gameAtCount},
                          Case{"system index = type count", systemAtCount}, Case{"no types", noTypes}}) {
        tov::SecReader& reader = openScenario(c.desc);
        try {
            tov::VariableManager vars(reader);
            // Construction must throw, so reaching this line means a refused scenario was
            // accepted.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ystvm::VMException& e) {
            EXPECT_STREQ(e.what(), "Invalid type index.") << c.what;
        }
        log_->lines.clear();
        // create reports the same fault by returning nullptr and logging the message, and it
        // leaves no listener behind.
        EXPECT_EQ(tov::VariableManager::create(reader), nullptr) << c.what;
        EXPECT_TRUE(logged(u"Failed to prepare the scenario variables.\nBecause: Invalid type index.")) << c.what;
        EXPECT_TRUE(reader.listeners().empty()) << c.what;
    }
}

TEST_F(VariableTest, GameResetRestartsFrameIdsAndKeepsTheSystemVariables) {
    tov::VariableManager vars(openScenario());
    ystvm::Object* system = vars.systemVariables().get();
    member(system, "seen").int32Ptr().store(9);
    member(vars.gameVariables().get(), "n").int32Ptr().store(5);
    for (int i = 0; i < 3; ++i) vars.enterFrame(kFrameA);
    EXPECT_EQ(frameIds(vars), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(vars.nextFrameId(), 4u);

    // Resetting the game context clears the frames and zeroes the game variables, while the system
    // object and its values stay.
    ASSERT_TRUE(vars.gameContext().reset());
    EXPECT_TRUE(vars.frames().empty());
    EXPECT_EQ(vars.currentFrame(), nullptr);
    EXPECT_TRUE(allZero(*vars.gameVariables()));
    EXPECT_EQ(vars.systemVariables().get(), system);
    EXPECT_EQ(intAt(member(system, "seen")), 9);
    // Frame ids start over from 1 after the reset.
    EXPECT_EQ(vars.enterFrame(kFrameB).id, 1u);

    // A scenario load rebuilds both parts.
    vars.onSecLoaded(*readers_.back());
    EXPECT_TRUE(vars.frames().empty());
    EXPECT_TRUE(allZero(*vars.systemVariables()));
}

TEST_F(VariableTest, LeavingFramesChecksTheTypeObjectOfTheInnermost) {
    tov::VariableManager vars(openScenario());
    const tov::AutoFrame& first = vars.enterFrame(kFrameA);
    ystvm::Object* outer = first.object.get();
    EXPECT_EQ(outer->type().get(), readers_.back()->types()->typeAt(kFrameA).get());
    vars.enterFrame(kFrameB);
    ystvm::Object* inner = vars.frames().back().object.get();
    EXPECT_EQ(vars.currentFrameObject(), inner);

    const std::u16string inconsistent =
        u"Auto variable stack has lost consistency. Failed to leave frame.\nPlease check the scenario files.\n"
        u"The scenario file may have lost saved game data compatibility.";
    // Leaving with a type other than the innermost frame's only logs the inconsistency, and both
    // frames stay.
    vars.leaveFrame(kFrameA);
    EXPECT_TRUE(logged(inconsistent));
    EXPECT_EQ(frameIds(vars), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(vars.currentFrameObject(), inner);

    vars.leaveFrame(kFrameB);
    EXPECT_EQ(frameIds(vars), (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(vars.currentFrameObject(), outer);
    // Equal layout, another type object: not the frame's type.
    log_->lines.clear();
    // The check compares type objects, so FrameLookalike does not match FrameA despite the same
    // layout.
    vars.leaveFrame(kFrameLookalike);
    EXPECT_TRUE(logged(inconsistent));
    EXPECT_EQ(vars.frames().size(), 1u);
    // With a frame on the stack, an index outside the type table throws instead of being logged.
    EXPECT_THROW(vars.leaveFrame(kTypeCount), ystvm::VMException);
    EXPECT_THROW(vars.leaveFrame(-1), ystvm::VMException);

    vars.leaveFrame(kFrameA);
    EXPECT_TRUE(vars.frames().empty());
    EXPECT_EQ(vars.currentFrameObject(), nullptr);
    log_->lines.clear();
    vars.leaveFrame(kFrameA);
    EXPECT_TRUE(logged(u"Auto variable stack is empty. Failed to leave frame.\nPlease check the scenario files.\n"
                       u"The scenario file may have lost saved game data compatibility."));
    // With no frame the emptiness is reported before the index is looked at.
    log_->lines.clear();
    // The empty stack is logged once, and the out-of-range index causes no throw.
    EXPECT_NO_THROW(vars.leaveFrame(kTypeCount));
    EXPECT_EQ(log_->lines.size(), 1u);
    // Entering with an out-of-range index throws.
    EXPECT_THROW(vars.enterFrame(kTypeCount), ystvm::VMException);
}

TEST_F(VariableTest, SelectFrameSearchesByIdFromTheInnermost) {
    tov::VariableManager vars(openScenario());
    for (int i = 0; i < 3; ++i) vars.enterFrame(kFrameA);
    // Id 2 is the middle frame, at position 1 of frames().
    vars.selectFrame(2);
    ASSERT_NE(vars.currentFrame(), nullptr);
    EXPECT_EQ(vars.currentFrame()->id, 2u);
    EXPECT_EQ(vars.currentFrameObject(), vars.frames()[1].object.get());
    // An id that no frame has clears the current frame rather than keeping the old one.
    vars.selectFrame(7);
    EXPECT_EQ(vars.currentFrame(), nullptr);
    EXPECT_EQ(vars.currentFrameObject(), nullptr);
    // Entering makes the new frame current again.
    EXPECT_EQ(vars.enterFrame(kFrameB).id, 4u);
    EXPECT_EQ(vars.currentFrame()->id, 4u);
}

TEST_F(VariableTest, MachineReadsThePresetsAndRegistersItsReferences) {
    tov::SecReader& reader = openScenario();
    tov::VariableManager vars(reader);
    ystvm::Object* frame = vars.enterFrame(kFrameB).object.get();
    vmtest::VmRun vm(reader.types());
    // The second member of the current frame ("u").
    vm.load("REF_PRESET 2\nPUSH_I8 1\nREF_MEMBER\nHALT", "", nullptr, &vars);
    ASSERT_TRUE(vm.run()) << vm.log();
    const ystvm::ValueRef ref = vm.executor().resultValueRef();
    EXPECT_EQ(ref.object(), frame);
    // The result reference is registered with the manager, which counts it as live.
    EXPECT_EQ(vars.liveReferenceCount(), 1u);
    tov::setIntValue(ref, 6);
    EXPECT_EQ(intAt(member(frame, "u")), 6);
    EXPECT_EQ(savedRef(vars, ref), (Bytes{0, 0, 0, 0, 0}));
}

// The bytes iconv gives for UTF-8 text converted to CP932.
std::string iconvCp932(const std::string& utf8, const std::string& folder) {
    const std::string in = folder + "/iconv-in.txt";
    const std::string out = folder + "/iconv-out.bin";
    std::ofstream(in, std::ios::binary) << utf8;
    const std::string command = "iconv -f UTF-8 -t CP932 '" + in + "' > '" + out + "'";
    // The expected CP932 bytes come from the system iconv tool run through the shell; a non-zero
    // exit status fails the test.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream result(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>());
}

TEST_F(VariableTest, StringsAreUnitArraysInTheStringCodePage) {
    const std::string japanese = "\xE3\x81\x82\xE6\xBC\xA2" "A\xEF\xBD\xB1";  // hiragana a, kanji, A, half-width ka
    struct Case {
        std::uint32_t codePage;
        std::u16string text;
        std::int32_t unitKind;
        std::string bytes;
    };
    const Case cases[] = {
        {1200, u"ab", ystvm::kKindInt16, std::string("a\0b\0", 4)},
        {12000, u"a\U0001F600", ystvm::kKindInt32, std::string("a\0\0\0\x00\xF6\x01\x00", 8)},
        {932, lumo::text::utf8ToUtf16(japanese), ystvm::kKindInt8, iconvCp932(japanese, folder())},
        {1200, u"", ystvm::kKindInt16, std::string()},
    };
    // The code page picks the unit kind of the string array; element count times unit size must
    // equal the length of the expected bytes, and the object's bytes must equal them.
    for (const Case& c : cases) {
        ScenarioDesc desc;
        desc.stringCodePage = c.codePage;
        tov::VariableManager vars(openScenario(desc));
        const ystvm::ObjectPtr string = vars.newString(c.text);
        ASSERT_TRUE(string) << c.codePage;
        const auto* array = dynamic_cast<const ystvm::ArrayType*>(string->type().get());
        ASSERT_NE(array, nullptr);
        const auto* unit = dynamic_cast<const ystvm::PrimitiveType*>(array->elementType().get());
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->kind(), c.unitKind) << c.codePage;
        EXPECT_EQ(array->memberCount() * unit->size(), c.bytes.size()) << c.codePage;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(string->data()), string->size()), c.bytes) << c.codePage;

        // The game's text member holds a string object, and a round trip through it returns the
        // original text.
        const ystvm::ValueRef text = vars.makeValueRef(member(vars.gameVariables().get(), "text"));
        vars.setStringValue(text, c.text);
        EXPECT_EQ(vars.getStringValue(text), c.text) << c.codePage;
    }
}

TEST_F(VariableTest, StringAccessNeverThrowsAndKeepsTheOldValueOnFaults) {
    tov::VariableManager vars(openScenario());
    ystvm::Object* game = vars.gameVariables().get();
    const ystvm::ValueRef text = vars.makeValueRef(member(game, "text"));
    const ystvm::ValueRef number = vars.makeValueRef(member(game, "n"));
    const ystvm::ValueRef null;

    EXPECT_EQ(vars.getStringValue(text), u"");
    vars.setStringValue(text, u"first");
    // The variable holds the string object, so with this local pointer it has two counts.
    const ystvm::ObjectPtr first = text.objectPtr().load();
    EXPECT_EQ(first->refCount(), 2);
    vars.setStringValue(text, u"second");
    EXPECT_EQ(first->refCount(), 1);  // released by the variable
    EXPECT_EQ(vars.getStringValue(text), u"second");

    number.int32Ptr().store(77);
    // Writing a string into an int32 member is dropped without throwing, and the number stays.
    EXPECT_NO_THROW(vars.setStringValue(number, u"x"));
    EXPECT_EQ(intAt(number.target()), 77);
    EXPECT_EQ(vars.getStringValue(number), u"");
    // A null reference is accepted by both calls as well: nothing is written, and reading gives an
    // empty string.
    EXPECT_NO_THROW(vars.setStringValue(null, u"x"));
    EXPECT_EQ(vars.getStringValue(null), u"");
}

TEST_F(VariableTest, NumberSettersDropWritesToOtherKinds) {
    tov::VariableManager vars(openScenario());
    ystvm::Object* game = vars.gameVariables().get();
    const ystvm::ValueRef n = vars.makeValueRef(member(game, "n"));
    const ystvm::ValueRef flag = vars.makeValueRef(member(game, "flag"));
    const ystvm::ValueRef real = vars.makeValueRef(member(game, "real"));

    tov::setIntValue(n, -5);
    // flag is stored as one byte, true as 1 and false as 0.
    tov::setBoolValue(flag, true);
    tov::setDoubleValue(real, 2.5);
    EXPECT_EQ(n.int32Ptr().load(), -5);
    EXPECT_EQ(flag.int8Ptr().load(), 1);
    EXPECT_EQ(real.doublePtr().load(), 2.5);

    // Each setter writes only its own kind; mismatched and null targets are ignored without an
    // exception.
    EXPECT_NO_THROW(tov::setBoolValue(n, false));
    EXPECT_NO_THROW(tov::setDoubleValue(n, 1.0));
    EXPECT_NO_THROW(tov::setIntValue(real, 3));
    EXPECT_NO_THROW(tov::setIntValue(ystvm::ValueRef(), 3));
    EXPECT_EQ(n.int32Ptr().load(), -5);
    EXPECT_EQ(real.doublePtr().load(), 2.5);
    tov::setBoolValue(flag, false);
    EXPECT_EQ(flag.int8Ptr().load(), 0);
}

}  // namespace
}  // namespace varstest

// The string input command stepped through the decoder over a scripted input
// root: no window without a variable, the text stored however the window
// closes, the length limit, pause and skip, abort, and a pending input saved
// and loaded with its window opened again.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/InputStringCmdExecutorZaf.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/vars/VariableManager.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/support/MockContextManager.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/toolkit/InputRootFixture.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "toolkit/dialogs/InputStringWindowZaf.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tov::InputStringCmdExecutorZaf;
using velmarin::test::CodeStream;
using velmarin::test::MockContextManager;

// Save and load in these tests go through this context of a MockContextManager.
constexpr auto kGame = MockContextManager::Context::Game;
constexpr int kText = 1;  // the game variables' string member
// The prompt operand; the window's label later shows "Your name?", the string the world is built
// with.
constexpr const char* kPrompt = "CALL_NATIVE 3, 0";

// Sizes for the window's frame, label, body, edit box and button; the fixture adds them before any
// window exists.
constexpr const char* kSheet = R"(
Frame.tov-inputs { layout: FlowLayout { flow-dir: 1; gap-line: 4; }; width: 160px; height: 70px; }
TextLabel.tov-inputs-prompt { width: 150px; height: 16px; }
Panel.tov-inputs-body { layout: FlowLayout { gap-col: 6; }; width: 150px; height: 24px; }
EditBox.tov-inputs-edit { width: 90px; height: 20px; }
PushButton.tov-inputs-ok { width: 40px; height: 20px; }
)";

// Member 1 of the Game record is the string (primitive 6) that kText names; member 0 is a
// reference to i32.
std::unique_ptr<tov::SecReader> stringScenario(const Bytes& code) {
    using velmarin::test::TypeNode;
    return velmarin::test::scenarioInMemory(
        velmarin::test::ScenarioBuilder()
            .codePages(932, 932, 1200)
            .types({{"i32", TypeNode::primitive(2)},
                    {"Game", TypeNode::record({{"n", TypeNode::reference(0)}, {"text", TypeNode::primitive(6)}})},
                    {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})}})
            .variables(1, 2)
            .code(code)
            .build());
}

// A ; the input command with the given operands ; B ; end.
Bytes inputBetweenTexts(const std::vector<std::pair<std::uint8_t, std::string>>& operands) {
    CodeStream s;
    // The text units A and B on either side let visited() tell a scenario waiting at the input
    // ("A") from one that went past it ("AB").
    s.unit('A').command(InputStringCmdExecutorZaf::kInputString);
    for (const auto& [key, source] : operands) s.operand(key, source);
    s.end().unit('B').unit(26);
    return s.bytes;
}

// Key 0 is the prompt, key 1 the string variable, key 2 the number that number() later returns
// (7), and key 3 the length limit, 5 characters.
const std::vector<std::pair<std::uint8_t, std::string>> kWithVariable = {
    {0, kPrompt}, {1, velmarin::test::gameVariableRef(kText)}, {2, "PUSH_I32 7"}, {3, "PUSH_I32 5"}};

// The scenario, its decoder with the input executor over the root and a
// text executor that records the text the scenario went through.
struct InputWorld {
    // The executor works on the world's variables and puts its window under parent, which is the
    // fixture's root in these tests.
    InputWorld(const Bytes& code, lumo::imagecompo::Component* parent)
        : world(stringScenario(code), {u"Your name?"}), input(*world.variables, parent) {}

    void run() { world.run({&input, &text}); }
    void drain() { velmarin::test::drainDecoder(*world.decoder, *world.timer); }
    std::u16string stored() const {
        return world.variables->getStringValue(ystvm::ValueRef(world.variable(kText)));
    }
    std::u16string visited() const {
        return text.allText();
    }
    // This is true only while the decoder is still inside the input command.
    bool waiting() const { return world.decoder->runningCode() == InputStringCmdExecutorZaf::kInputString; }
    // The game's variables, then the decoder with its running command.
    void addHolders(MockContextManager& contexts) {
        contexts.addHolder(kGame, &world.variables->gameContext());
        contexts.addHolder(kGame, world.decoder.get());
    }

    velmarin::test::ExecutorWorld world;
    InputStringCmdExecutorZaf input;
    velmarin::test::MockCodeCmdExecutor text{{-1}};
};

class InputStringCmdExecutorTest : public velmarin::test::InputRootFixture {
protected:
    // The sheet is added per test, before any window is made, so windows get these sizes.
    InputStringCmdExecutorTest() { velmarin::test::addToolkitRules(kSheet); }

    // Runs the queued closed event and the decoder after it.
    void settle(InputWorld& w) {
        // Pumping delivers the window's queued closed event; draining then lets the decoder carry
        // the scenario on past the input.
        velmarin::test::pump();
        w.drain();
    }
};

// With no operands, or with every operand except the key 1 variable, no window opens and the
// scenario goes straight from A to B.
TEST_F(InputStringCmdExecutorTest, WithoutAVariableNoWindowOpensAndTheScenarioGoesOn) {
    for (const auto& operands : std::vector<std::vector<std::pair<std::uint8_t, std::string>>>{
             {}, {{0, kPrompt}, {2, "PUSH_I32 3"}, {3, "PUSH_I32 9"}, {8, "PUSH_I32 1"}}}) {
        InputWorld w(inputBetweenTexts(operands), &root_);
        w.run();
        EXPECT_EQ(w.visited(), u"AB") << operands.size();
        EXPECT_FALSE(w.input.isActive());
        EXPECT_EQ(w.input.getWindow(), nullptr);
        EXPECT_EQ(root_.getChildCount(), 0u);
    }
}

TEST_F(InputStringCmdExecutorTest, TheTextIsStoredHoweverTheWindowCloses) {
    // Both Escape and Return close the window, and each stores the typed text.
    for (const std::uint32_t key : {static_cast<std::uint32_t>(VK_ESCAPE), static_cast<std::uint32_t>(VK_RETURN)}) {
        InputWorld w(inputBetweenTexts(kWithVariable), &root_);
        w.run();
        ASSERT_TRUE(w.waiting()) << key;
        tov::InputStringWindowZaf* window = w.input.getWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getParent(), &root_);
        EXPECT_EQ(window->getPromptLabel()->getText(), u"Your name?");
        EXPECT_TRUE(window->getEditBox()->hasFocus());
        EXPECT_EQ(w.visited(), u"A");
        type(u"Rena");
        press(key);
        w.drain();
        EXPECT_EQ(w.stored(), u"Rena") << key;
        EXPECT_EQ(w.visited(), u"AB") << key;
        EXPECT_FALSE(w.input.isActive());
        EXPECT_EQ(w.input.getWindow(), nullptr);
        EXPECT_EQ(root_.getChildCount(), 0u);
    }
}

TEST_F(InputStringCmdExecutorTest, TheBoxTakesNoMoreThanTheMaximumLength) {
    InputWorld w(inputBetweenTexts(kWithVariable), &root_);
    w.run();
    // The limit of 5 from key 3 cuts "abcdefgh" to "abcde" in the box itself, before anything is
    // stored.
    type(u"abcdefgh");
    EXPECT_EQ(w.input.getWindow()->getText(), u"abcde");
    press(VK_RETURN);
    w.drain();
    EXPECT_EQ(w.stored(), u"abcde");
}

TEST_F(InputStringCmdExecutorTest, PauseAndSkipLeaveTheWindowOpenAndAbortStoresNothing) {
    InputWorld w(inputBetweenTexts(kWithVariable), &root_);
    // Presetting "before" lets the abort below show that the typed "xy" is never stored.
    w.world.variables->setStringValue(ystvm::ValueRef(w.world.variable(kText)), u"before");
    w.run();
    // A pause, a poll and a resume leave the command waiting with its window still visible.
    w.world.decoder->onPause({});
    w.world.decoder->poll();
    w.world.decoder->onResume({});
    settle(w);
    ASSERT_TRUE(w.waiting());
    ASSERT_NE(w.input.getWindow(), nullptr);
    EXPECT_TRUE(w.input.getWindow()->isVisible());
    type(u"xy");
    // A new game aborts the input (and would run the code from its start).
    w.world.decoder->reset();
    velmarin::test::pump();
    EXPECT_FALSE(w.input.isActive());
    EXPECT_EQ(w.input.getWindow(), nullptr);
    EXPECT_EQ(root_.getChildCount(), 0u);
    EXPECT_EQ(w.stored(), u"before");
}

TEST_F(InputStringCmdExecutorTest, APendingInputIsSavedAndOpensAgainEmptyOnLoad) {
    const Bytes code = inputBetweenTexts(kWithVariable);
    Bytes body;
    {
        InputWorld w(code, &root_);
        w.run();
        type(u"half");
        MockContextManager contexts;
        w.addHolders(contexts);
        // The game context's save covers the variables and the decoder, so the pending input's
        // state ends up in body.
        ASSERT_TRUE(contexts.save(kGame, body));
        // The state ends the record: the variable (present, the first
        // reference), the prompt, the number and the length limit.
        const Bytes state = velmarin::test::ByteWriter()
                                .u8(0).u32(0)
                                .u32(10).utf16(u"Your name?")
                                .i32(7).i32(5)
                                .take();
        ASSERT_GE(body.size(), state.size());
        EXPECT_EQ(Bytes(body.end() - static_cast<std::ptrdiff_t>(state.size()), body.end()), state);
    }
    // The executor's scope has ended, so no window is left under the root.
    EXPECT_EQ(root_.getChildCount(), 0u);  // the window went with its executor

    InputWorld loaded(code, &root_);
    loaded.run();  // a fresh game waits at its own input first
    MockContextManager contexts;
    loaded.addHolders(contexts);
    // Loading over a fresh game's own pending input keeps a single window under the root. That
    // window comes back with the saved prompt, number 7 and limit 5, but with empty text: the
    // typed "half" is not restored.
    ASSERT_TRUE(contexts.load(kGame, body));
    settle(loaded);
    ASSERT_TRUE(loaded.waiting());
    tov::InputStringWindowZaf* window = loaded.input.getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(root_.getChildCount(), 1u);
    EXPECT_EQ(window->getPromptLabel()->getText(), u"Your name?");
    EXPECT_EQ(window->getText(), u"");
    EXPECT_EQ(loaded.input.number(), 7);
    // The restored limit of 5 cuts "Kaede!" to "Kaede", and Escape still stores it.
    type(u"Kaede!");
    press(VK_ESCAPE);
    loaded.drain();
    EXPECT_EQ(loaded.stored(), u"Kaede");
    EXPECT_EQ(loaded.visited(), u"AB");
    EXPECT_EQ(root_.getChildCount(), 0u);
}

TEST_F(InputStringCmdExecutorTest, OnlyAPendingInputSavesAndADamagedStateFailsToLoad) {
    InputWorld w(inputBetweenTexts(kWithVariable), &root_);
    lumo::io::ByteArrayOutputStream out;
    // With no input pending, saveState throws instead of writing a state.
    EXPECT_THROW(w.input.saveState(out), lumo::io::IOException);

    const Bytes good = velmarin::test::ByteWriter().u8(1).u32(2).utf16(u"Hi").i32(20).i32(20).take();
    // The damaged states are: one byte short, cut after five bytes, empty, an oversized prompt
    // length, and a variable reference 3 that the scenario does not have.
    const Bytes bad[] = {
        Bytes(good.begin(), good.end() - 1),
        Bytes(good.begin(), good.begin() + 5),
        {},
        velmarin::test::ByteWriter().u8(1).u32(1048577).utf16(u"Hi").i32(20).i32(20).take(),
        velmarin::test::ByteWriter().u8(0).u32(3).u32(2).utf16(u"Hi").i32(20).i32(20).take(),  // no such reference
    };
    w.run();  // the input is pending: a failed load must leave it as it was
    tov::InputStringWindowZaf* window = w.input.getWindow();
    for (const Bytes& bytes : bad) {
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        EXPECT_THROW(w.input.loadState(in, 0x150, nullptr, w.world.decoder.get(), false), lumo::io::IOFormatException)
            << bytes.size();
        // Each failed load keeps the same window object, so the pending input is untouched.
        EXPECT_EQ(w.input.getWindow(), window);
    }
    lumo::io::MemoryInputStream in(good.data(), good.data() + good.size());
    w.input.loadState(in, 0x150, nullptr, w.world.decoder.get(), false);
    ASSERT_NE(w.input.getWindow(), nullptr);
    // A good load replaces the window with a new one that shows the loaded prompt "Hi".
    EXPECT_NE(w.input.getWindow(), window);
    EXPECT_EQ(w.input.getWindow()->getPromptLabel()->getText(), u"Hi");
    settle(w);
    EXPECT_EQ(root_.getChildCount(), 1u);  // the window it replaced is gone
}

}  // namespace

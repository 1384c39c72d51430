#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/context/ContextManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/VMException.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/textpres/HistoryWalk.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/MessageHistoryCmdExecutor.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::MessageHistoryBuffer;
using K = MessageHistoryBuffer::Kind;
using Kinds = std::vector<std::uint16_t>;
using historytest::kinds;

// Operand expressions giving the strings "a" and "\u3042z".
const char* const kA = "CALL_NATIVE 3, 0";
// The second operand picks the entry, in order, from the string list that run hands to
// ExecutorWorld.
const char* const kKana = "CALL_NATIVE 3, 1";

// Returns (resource, audioClass) for every voice record, oldest first; other kinds are skipped.
// The value() call throws if the walk cannot follow the chain, so a broken ring fails the test
// instead of yielding a short list.
std::vector<std::pair<std::uint32_t, std::uint32_t>> voices(const MessageHistoryBuffer& history) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    const auto records = historytest::walkForward(history);
    for (const historytest::Record& r : records.value()) {
        if (r.kind != K::kVoice) continue;
        const auto voice = history.recordAt(r.offset).readVoice();
        out.emplace_back(voice.resource, voice.audioClass);
    }
    return out;
}

class HistoryCommandsTest : public testing::Test {
protected:
    // Steps the stream, ended by the end unit, over the history.
    void run(Stream stream) {
        stream.unit(26);
        // A new world per run, so each stream starts with a fresh decoder; only history_ and
        // executor_ carry over between runs.
        world_ = std::make_unique<velmarin::test::ExecutorWorld>(stream.bytes,
                                                                 std::vector<std::u16string>{u"a", u"\u3042z"});
        world_->run({&executor_});
        // Every stream here is expected to run to its end unit; a decoder that stopped early would
        // leave later operands unapplied and make the record checks misleading.
        EXPECT_FALSE(world_->decoder->stoppedByFault());
    }

    MessageHistoryBuffer history_;
    // Declared after history_ because it is built with a reference to it, and members initialise
    // in declaration order.
    tov::MessageHistoryCmdExecutor executor_{history_};
    std::unique_ptr<velmarin::test::ExecutorWorld> world_;
};

TEST_F(HistoryCommandsTest, EntriesAreAddedInOperandOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint8_t, std::string>> operands;
        Kinds kinds;
    };
    const Case cases[] = {
        {"pages, then text", {{2, "PUSH_I32 2"}, {0, kA}}, {K::kPage, K::kPage, K::kText}},
        {"text, then pages", {{0, kA}, {2, "PUSH_I32 2"}}, {K::kText, K::kPage, K::kPage}},
        {"line breaks between texts", {{0, kA}, {1, "PUSH_I32 1"}, {0, kKana}}, {K::kText, K::kLineBreak, K::kText}},
        {"two texts extend one record", {{0, kA}, {0, kKana}}, {K::kText}},
        {"no count adds nothing", {{1, "PUSH_I32 0"}, {2, "PUSH_I32 -5"}}, {}},
        {"other keys are evaluated and dropped", {{7, kA}, {1, "PUSH_I32 1"}}, {K::kLineBreak}},
    };
    // Key 0 appends a text, key 1 a number of line breaks and key 2 a number of pages, in operand
    // order. For example "pages, then text" gives page, page, text. Counts of zero or below add
    // nothing.
    for (const Case& c : cases) {
        // Cleared per case so that kinds() shows only this stream's records.
        history_.reset();
        Stream s;
        s.command(0x81);
        for (const auto& [key, source] : c.operands) s.operand(key, source);
        run(s.end());
        EXPECT_EQ(kinds(history_), c.kinds) << c.name;
    }
    history_.reset();
    // Two text operands in a row share one record, so its text is the two strings joined.
    run(Stream().command(0x81).operand(0, kA).operand(0, kKana).end());
    EXPECT_EQ(history_.recordAt(history_.last()).readText(), u"a\u3042z");
}

// A count beyond what the ring can hold ends with the ring full of its
// records, without beginning billions of them.
TEST_F(HistoryCommandsTest, AHugeCountFillsTheRingOnce) {
    // Gives the ring an older text that the page records must push out entirely.
    history_.appendText(u"gone");
    run(Stream().command(0x81).intOperand(2, 0x7FFFFFFF).end());
    const Kinds all = kinds(history_);
    // Header-only page records fill the ring: as many whole headers as fit in kCapacity - 1 bytes,
    // no more and no fewer.
    EXPECT_EQ(all.size(), (MessageHistoryBuffer::kCapacity - 1) / MessageHistoryBuffer::kHeaderSize);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](std::uint16_t k) { return k == K::kPage; }));
}

TEST_F(HistoryCommandsTest, StateClearsAndSwitchesRecordingInOperandOrder) {
    history_.appendText(u"old");
    // Key 1 with 0 switches recording off, so the following text command writes nothing and "old"
    // stays newest.
    run(Stream().command(0x80).intOperand(1, 0).end().command(0x81).operand(0, kA).end());
    EXPECT_FALSE(history_.isEnabled());
    EXPECT_EQ(history_.recordAt(history_.last()).readText(), u"old");
    // Cleared first, then switched on: the text lands in an empty history.
    run(Stream().command(0x80).intOperand(0, 1).intOperand(1, 1).end().command(0x81).operand(0, kA).end());
    EXPECT_TRUE(history_.isEnabled());
    EXPECT_EQ(kinds(history_), (Kinds{K::kText}));
    EXPECT_EQ(history_.recordAt(history_.last()).readText(), u"a");
    // Key 0 false clears nothing.
    run(Stream().command(0x80).intOperand(0, 0).end());
    EXPECT_EQ(kinds(history_), (Kinds{K::kText}));
}

TEST_F(HistoryCommandsTest, VoicesTakeTheirClassesInOrderAndAtMost256) {
    // Key 0 starts a voice with its resource, and key 1 gives a class to the voice just started.
    // Here 11 and 12 have no class of their own and read back as 0xFFFFFFFF.
    run(Stream().command(0x82).intOperand(0, 10).intOperand(1, 5).intOperand(0, 11).intOperand(0, 12).end());
    using V = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(voices(history_), (V{{10, 5}, {11, 0xFFFFFFFFu}, {12, 0xFFFFFFFFu}}));

    history_.reset();
    Stream many;
    many.command(0x82);
    // 300 resource/class pairs, of which only the first 256 are kept. The last kept is therefore
    // resource 255 with class 1000 + 255. No other record is written, so the ring holds exactly
    // 256 records.
    for (int i = 0; i < 300; ++i) many.intOperand(0, i).intOperand(1, 1000 + i);
    run(many.end());
    const V recorded = voices(history_);
    ASSERT_EQ(recorded.size(), 256u);
    EXPECT_EQ(recorded.back(), (std::pair<std::uint32_t, std::uint32_t>{255, 1255}));
    EXPECT_EQ(kinds(history_).size(), 256u);

    history_.reset();
    // With recording off, a voice command writes nothing.
    history_.setEnabled(false);
    run(Stream().command(0x82).intOperand(0, 1).end());
    EXPECT_TRUE(history_.isEmpty());
}

TEST_F(HistoryCommandsTest, GroupMarkersFollowTheLastValue) {
    struct Case {
        std::vector<std::int32_t> values;
        Kinds kinds;
    };
    // Values 0 to 3 each give one marker; 4, -1 or no value give none. With several values only
    // the last counts, so {0, 3} yields a single message group close.
    const Case cases[] = {
        {{0}, {K::kGroup5Open}},           {{1}, {K::kGroup5Close}},       {{2}, {K::kMessageGroupOpen}},
        {{3}, {K::kMessageGroupClose}},   {{4}, {}},                      {{-1}, {}},
        {{}, {}},                          {{0, 3}, {K::kMessageGroupClose}},
    };
    for (const Case& c : cases) {
        history_.reset();
        Stream s;
        s.command(0x83);
        for (std::int32_t v : c.values) s.intOperand(0, v);
        run(s.end());
        EXPECT_EQ(kinds(history_), c.kinds) << testing::PrintToString(c.values);
    }
}

TEST_F(HistoryCommandsTest, HistoryPointsNameTheNewestHistoryEntry) {
    tov::ContextManager contexts;
    contexts.setHistoryLimit(2);
    // A separate executor given the context manager; the fixture's executor_ has none.
    tov::MessageHistoryCmdExecutor executor(history_, &contexts);
    // Three pushes, so the newest history entry is 3 even though the limit is 2: positions keep
    // counting past the limit.
    for (int i = 0; i < 3; ++i) contexts.pushHistory(std::make_shared<lumo::io::ByteArrayOutputStream>());
    // The operands are skipped whole; the command after it still runs.
    Stream s;
    // The key 0 operand of 0x84 is skipped, then 0x81 with a line break count of 1 adds one line
    // break.
    s.command(0x84).operand(0, kA).end().command(0x81).intOperand(1, 1).end().unit(26);
    world_ = std::make_unique<velmarin::test::ExecutorWorld>(s.bytes, std::vector<std::u16string>{u"a"});
    world_->run({&executor});
    // A fourth push, so the second 0x84 names entry 4.
    contexts.pushHistory(std::make_shared<lumo::io::ByteArrayOutputStream>());
    world_ = std::make_unique<velmarin::test::ExecutorWorld>(Stream().command(0x84).end().unit(26).bytes);
    world_->run({&executor});
    EXPECT_EQ(kinds(history_), (Kinds{K::kHistoryPoint, K::kLineBreak, K::kHistoryPoint}));
    std::vector<std::uint32_t> points;
    const auto records = historytest::walkForward(history_);
    for (const historytest::Record& r : records.value())
        if (r.kind == K::kHistoryPoint) points.push_back(history_.recordAt(r.offset).readUInt32());
    EXPECT_EQ(points, (std::vector<std::uint32_t>{3, 4}));
    // Without a context manager, nothing is named.
    history_.reset();
    // run() uses the fixture's executor_, which was built without a context manager.
    run(Stream().command(0x84).end());
    EXPECT_EQ(kinds(history_), Kinds{});
}

// Natives are called as CALL_NATIVE would: registration order gives the index.
class HistoryNativesTest : public testing::Test {
protected:
    // Runs in the body, after sec_ and the other members are built; sec_ comes before vars_
    // because vars_ reads through it.
    HistoryNativesTest() { tov::initMessageHistoryFunctions(natives_, history_, *sec_); }
    // Arguments are pushed first to last, then one extra slot for the call itself, and the native
    // at that registration index is invoked at kBoundEntry. ctx_ is cleared first so slots from an
    // earlier call cannot be taken as arguments.
    void call(std::int64_t index, std::vector<ystvm::Slot> arguments) {
        ctx_.clear();
        for (const ystvm::Slot& s : arguments) ctx_.push(s);
        ctx_.push(ystvm::Slot::int32(0));  // the call's own slot
        natives_.invoke(ctx_, tov::NativeFunctionManager::kBoundEntry, index);
    }
    // Returns the VMException message, or "no fault" when the call completes.
    std::string fault(std::int64_t index, std::vector<ystvm::Slot> arguments) {
        try {
            call(index, std::move(arguments));
        } catch (const ystvm::VMException& e) {
            return e.what();
        }
        return "no fault";
    }

    std::unique_ptr<tov::SecReader> sec_ = velmarin::test::executorScenario({26});
    tov::VariableManager vars_{*sec_};
    MessageHistoryBuffer history_;
    tov::NativeFunctionManager natives_;
    ystvm::ExecutionContext ctx_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

TEST_F(HistoryNativesTest, EachNativeWritesItsRecord) {
    using ystvm::Slot;
    const ystvm::ObjectPtr text = vars_.newString(u"\u3042 and more");
    // Index 2 appends the string object's text; 3 adds a line break and 4 a page.
    call(2, {Slot::objectRef(text.get())});
    call(3, {});
    call(4, {});
    // Index 5 writes a voice from a resource and a class; a class of -1 reads back as 0xFFFFFFFF.
    call(5, {Slot::int32(40), Slot::int32(-1)});
    call(6, {Slot::int32(2)});
    // Index 6 writes a group marker; 2 gives a message group open, while 9 writes nothing, like
    // command 0x83.
    call(6, {Slot::int32(9)});
    EXPECT_EQ(kinds(history_), (Kinds{K::kText, K::kLineBreak, K::kPage, K::kVoice, K::kMessageGroupOpen}));
    // head() is the oldest record, here the text from the first call.
    EXPECT_EQ(history_.recordAt(history_.head()).readText(), u"\u3042 and more");
    EXPECT_EQ(voices(history_), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{40, 0xFFFFFFFFu}}));

    // Index 1 sets recording from its argument: 0 switches it off, and any other value, even -3,
    // switches it on.
    call(1, {Slot::int32(0)});
    EXPECT_FALSE(history_.isEnabled());
    call(4, {});
    call(1, {Slot::int32(-3)});
    EXPECT_TRUE(history_.isEnabled());
    // Index 0 clears the whole history.
    call(0, {});
    EXPECT_TRUE(history_.isEmpty());
}

TEST_F(HistoryNativesTest, ArgumentsAreCheckedBeforeAnythingIsWritten) {
    using ystvm::Slot;
    const ystvm::ObjectPtr text = vars_.newString(u"x");
    // Each call is refused before it can touch the history. The buffer is still empty and enabled
    // at the end, though an argument of 1 to index 1 would have changed neither.
    EXPECT_EQ(fault(1, {Slot::objectRef(text.get())}), "Type mismatch.");
    EXPECT_EQ(fault(2, {Slot::int32(1)}), "Type mismatch.");
    EXPECT_EQ(fault(5, {Slot::int32(1)}), "Short stack size.");
    EXPECT_EQ(fault(5, {Slot::int32(1), Slot::float64(2)}), "Type mismatch.");
    EXPECT_EQ(fault(6, {}), "Short stack size.");
    EXPECT_TRUE(history_.isEmpty());
    EXPECT_TRUE(history_.isEnabled());
}

}  // namespace

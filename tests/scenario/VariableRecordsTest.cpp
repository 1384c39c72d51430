/*
 * Tests the save records of a variable manager's game and system contexts. Each context writes a
 * tagged record, either through a MockContextManager or through the fixture's saveWith and
 * loadWith helpers. Loading that record back restores values, frames, the next frame id and the
 * object graph. References made by makeValueRef sit in a live ring and are written as positions in
 * it; a load keeps the record's references so that later readValueRef calls, such as
 * ReferenceHolder's, can claim them until the next save. Other tests rename resources and damage
 * records, checking that a failed load keeps the current variables and frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Sanitizers.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/vm/VMException.h"
#include "tests/scenario/VariableFixture.h"
#include "tests/support/MockContextManager.h"

#if defined(VELMARIN_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace varstest {
namespace {

using velmarin::test::MockContextManager;
// Holders are registered under a context key, so the game and system parts of one VariableManager
// are saved, reset and loaded separately.
constexpr auto kGameContext = MockContextManager::Context::Game;
constexpr auto kSystemContext = MockContextManager::Context::System;

// The first four bytes of a record are its tag, such as "VarG" or "VarS", so the record must hold
// at least four bytes.
std::string tagOf(const Bytes& record) { return std::string(record.begin(), record.begin() + 4); }

// True when the bytes of text appear anywhere in the record; used to find a stored resource entry
// without knowing its offset.
bool contains(const Bytes& record, const std::string& text) {
    return std::search(record.begin(), record.end(), text.begin(), text.end()) != record.end();
}

// An executor's state: references to variables, saved after the variables.
class ReferenceHolder : public tov::ContextHolder {
public:
    // The manager is held by reference and must outlive the holder, because save and load go
    // through it to turn references into ring positions and back.
    explicit ReferenceHolder(tov::VariableManager& vars) : vars_(vars) {}

    // Drops every held reference; returning true tells the context manager the reset worked.
    bool reset() override {
        refs.clear();
        return true;
    }
    // Writes a 32-bit count, then each reference in vector order; a reference the manager does not
    // own is written as null by writeValueRef.
    void save(lumo::io::OutputStream& out) override {
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(refs.size()));
        for (const ystvm::ValueRef& ref : refs) vars_.writeValueRef(out, ref);
    }
    // Appends to refs rather than replacing them, so a load into a non-empty vector keeps the old
    // entries ahead of the loaded ones; each readValueRef call claims a reference left by the
    // variables' load that ran before it.
    bool load(lumo::io::InputStream& in) override {
        const std::uint32_t count = lumo::io::readUInt32(in);
        for (std::uint32_t i = 0; i < count; ++i) refs.push_back(vars_.readValueRef(in));
        return true;
    }

    // Public so the tests can fill and inspect the references directly.
    std::vector<ystvm::ValueRef> refs;

private:
    tov::VariableManager& vars_;
};

TEST_F(VariableTest, GameRecordKeepsValuesFramesAndTheNextFrameId) {
    tov::VariableManager vars(openScenario());
    MockContextManager contexts;
    contexts.addHolder(kGameContext, &vars.gameContext());
    ystvm::Object* game = vars.gameVariables().get();
    tov::setIntValue(ystvm::ValueRef(member(game, "n")), 42);
    tov::setIntValue(ystvm::ValueRef(element(member(game, "pair"), 1)), 7);
    vars.setStringValue(ystvm::ValueRef(member(game, "text")), u"hello");
    vars.enterFrame(kFrameA);
    vars.enterFrame(kFrameB);
    vars.enterFrame(kFrameA);
    vars.leaveFrame(kFrameA);  // ids 1 and 2 stay, 4 is next
    tov::setIntValue(ystvm::ValueRef(member(vars.frames()[0].object.get(), "v")), 11);
    tov::setIntValue(ystvm::ValueRef(member(vars.frames()[1].object.get(), "u")), 22);
    vars.selectFrame(1);

    Bytes body;
    ASSERT_TRUE(contexts.save(kGameContext, body));
    EXPECT_EQ(tagOf(body), "VarG");
    // Changes made after the save that the load must undo: n goes to 1 and a third frame is
    // entered.
    tov::setIntValue(ystvm::ValueRef(member(game, "n")), 1);
    vars.enterFrame(kFrameA);

    ASSERT_TRUE(contexts.load(kGameContext, body));
    // A load replaces the game object, so the pointer is fetched again instead of reusing the old
    // one.
    game = vars.gameVariables().get();
    // The loaded object takes its type from the newest reader's type table.
    EXPECT_EQ(game->type().get(), readers_.back()->types()->typeAt(kGame).get());
    EXPECT_EQ(intAt(member(game, "n")), 42);
    EXPECT_EQ(intAt(element(member(game, "pair"), 1)), 7);
    EXPECT_EQ(vars.getStringValue(ystvm::ValueRef(member(game, "text"))), u"hello");
    ASSERT_EQ(vars.frames().size(), 2u);
    EXPECT_EQ(vars.frames()[0].id, 1u);
    EXPECT_EQ(vars.frames()[1].id, 2u);
    EXPECT_EQ(vars.nextFrameId(), 4u);
    EXPECT_EQ(vars.frames()[1].object->type().get(), readers_.back()->types()->typeAt(kFrameB).get());
    EXPECT_EQ(intAt(member(vars.frames()[0].object.get(), "v")), 11);
    EXPECT_EQ(intAt(member(vars.frames()[1].object.get(), "u")), 22);
    // The innermost frame is current after a load.
    EXPECT_EQ(vars.currentFrame()->id, 2u);
    // The loaded counter, not the number of frames, sets the next id: the new frame gets 4
    // although only ids 1 and 2 exist.
    EXPECT_EQ(vars.enterFrame(kFrameA).id, 4u);
}

TEST_F(VariableTest, SystemRecordHoldsTheSystemVariablesOnly) {
    tov::VariableManager vars(openScenario());
    MockContextManager contexts;
    contexts.addHolder(kSystemContext, &vars.systemContext());
    tov::setIntValue(ystvm::ValueRef(member(vars.systemVariables().get(), "seen")), 3);
    // This frame is entered before the system save, and the reset below leaves it in place, which
    // shows that frames belong to the game part only.
    vars.enterFrame(kFrameA);
    Bytes body;
    ASSERT_TRUE(contexts.save(kSystemContext, body));
    EXPECT_EQ(tagOf(body), "VarS");
    // Resetting the system context puts seen back to 0.
    ASSERT_TRUE(contexts.reset(kSystemContext));
    EXPECT_EQ(intAt(member(vars.systemVariables().get(), "seen")), 0);
    EXPECT_EQ(vars.frames().size(), 1u);  // the system reset leaves the game part
    ASSERT_TRUE(contexts.load(kSystemContext, body));
    EXPECT_EQ(intAt(member(vars.systemVariables().get(), "seen")), 3);
}

// saveWith and loadWith run a single holder. Loading the other context's record returns false
// instead of throwing, and both objects keep their addresses, so the tag is checked before
// anything is replaced.
TEST_F(VariableTest, RecordOfTheOtherContextIsRefusedWithNothingChanged) {
    tov::VariableManager vars(openScenario());
    tov::setIntValue(ystvm::ValueRef(member(vars.gameVariables().get(), "n")), 5);
    tov::setIntValue(ystvm::ValueRef(member(vars.systemVariables().get(), "seen")), 6);
    const Bytes system = saveWith(vars.systemContext());
    const Bytes game = saveWith(vars.gameContext());
    ystvm::Object* gameBefore = vars.gameVariables().get();
    ystvm::Object* systemBefore = vars.systemVariables().get();

    EXPECT_FALSE(loadWith(vars.gameContext(), system));
    EXPECT_FALSE(loadWith(vars.systemContext(), game));
    EXPECT_EQ(vars.gameVariables().get(), gameBefore);
    EXPECT_EQ(vars.systemVariables().get(), systemBefore);
    EXPECT_EQ(intAt(member(gameBefore, "n")), 5);
    // Three bytes cannot hold the four-byte tag; this is a format error, not a refusal.
    EXPECT_THROW(loadWith(vars.gameContext(), Bytes{'V', 'a', 'r'}), lumo::io::IOFormatException);
}

TEST_F(VariableTest, SavedReferencesArePositionsInTheLiveRing) {
    tov::VariableManager vars(openScenario());
    ystvm::Object* game = vars.gameVariables().get();
    // Made in the order a, b, c, the three references take ring positions 0, 1 and 2.
    const ystvm::ValueRef a = vars.makeValueRef(member(game, "n"));
    const ystvm::ValueRef b = vars.makeValueRef(member(game, "flag"));
    const ystvm::ValueRef c = vars.makeValueRef(element(member(game, "pair"), 1));
    EXPECT_EQ(vars.liveReferenceCount(), 3u);
    // A ring reference is saved as a zero byte followed by its position in four little-endian
    // bytes, so c at position 2 gives 0, 2, 0, 0, 0; a null reference is the single byte 1.
    EXPECT_EQ(savedRef(vars, c), (Bytes{0, 2, 0, 0, 0}));
    EXPECT_EQ(savedRef(vars, a), (Bytes{0, 0, 0, 0, 0}));
    EXPECT_EQ(savedRef(vars, ystvm::ValueRef()), (Bytes{1}));
    // A reference that is not the manager's own, even to the same variable.
    EXPECT_EQ(savedRef(vars, ystvm::ValueRef(member(game, "n"))), (Bytes{1}));

    // Detached by a game reset: saved as null, so the save loads again.
    vars.resetGameVariables();
    // The reset detaches all three references from the ring.
    EXPECT_EQ(vars.liveReferenceCount(), 0u);
    EXPECT_EQ(savedRef(vars, c), (Bytes{1}));
    // The reference object itself is untouched; only the ring has forgotten it.
    EXPECT_FALSE(c.isNull());
}

TEST_F(VariableTest, ExecutorReferencesFollowTheVariablesThroughSaveAndLoad) {
    tov::VariableManager vars(openScenario());
    ReferenceHolder holder(vars);
    MockContextManager contexts;
    contexts.addHolder(kGameContext, &vars.gameContext());
    // The variables are registered before the holder, so on load the holder's references are read
    // after the graph they point into.
    contexts.addHolder(kGameContext, &holder);

    ystvm::Object* game = vars.gameVariables().get();
    ystvm::Object* frame = vars.enterFrame(kFrameB).object.get();
    holder.refs.reserve(8);
    holder.refs.push_back(vars.makeValueRef(member(game, "n")));
    holder.refs.push_back(vars.makeValueRef(element(member(game, "pair"), 1)));
    holder.refs.push_back(vars.makeValueRef(member(frame, "u")));
    // An empty reference is saved as the null byte and loads back as null without being claimed.
    holder.refs.emplace_back();
    // A reference stored in a variable points into another object of the graph.
    const ystvm::ObjectPtr side = ystvm::Object::create(readers_.back()->types()->typeAt(kFrameA));
    member(game, "link").valueRefPtr().store(member(side.get(), "v"));
    holder.refs.push_back(vars.makeValueRef(member(side.get(), "v")));

    Bytes body;
    ASSERT_TRUE(contexts.save(kGameContext, body));
    ASSERT_TRUE(contexts.load(kGameContext, body));
    ASSERT_EQ(holder.refs.size(), 5u);
    EXPECT_TRUE(holder.refs[3].isNull());

    // The load replaced both the game object and the frame object, so both pointers are fetched
    // again.
    game = vars.gameVariables().get();
    frame = vars.frames().back().object.get();
    // Writing through each loaded reference and reading the variables back shows that every
    // reference points into the new objects.
    tov::setIntValue(holder.refs[0], 10);
    tov::setIntValue(holder.refs[1], 20);
    tov::setIntValue(holder.refs[2], 30);
    tov::setIntValue(holder.refs[4], 40);
    EXPECT_EQ(intAt(member(game, "n")), 10);
    EXPECT_EQ(intAt(element(member(game, "pair"), 1)), 20);
    EXPECT_EQ(intAt(member(frame, "u")), 30);
    // The loaded reference and the loaded variable share their object.
    const ystvm::RefTarget link = member(game, "link").valueRefPtr().get();
    EXPECT_EQ(link.object, holder.refs[4].object());
    EXPECT_EQ(intAt(link), 40);
    // The claimed references are live again, in the order they were claimed.
    EXPECT_EQ(vars.liveReferenceCount(), 4u);
    EXPECT_EQ(savedRef(vars, holder.refs[2]), (Bytes{0, 2, 0, 0, 0}));
}

TEST_F(VariableTest, LoadedReferencesAreClaimedOnceAndOnlyUntilTheNextSave) {
    tov::VariableManager vars(openScenario());
    const ystvm::ValueRef ref = vars.makeValueRef(member(vars.gameVariables().get(), "n"));
    // The record holds one live reference; reset and load leave it waiting to be claimed at
    // position 0.
    const Bytes record = saveWith(vars.gameContext());
    ASSERT_TRUE(vars.gameContext().reset());
    ASSERT_TRUE(loadWith(vars.gameContext(), record));

    const Bytes index0 = {0, 0, 0, 0, 0};
    lumo::io::MemoryInputStream first(index0.data(), index0.data() + index0.size());
    // The first read claims position 0 and returns a live reference.
    EXPECT_FALSE(vars.readValueRef(first).isNull());
    lumo::io::MemoryInputStream again(index0.data(), index0.data() + index0.size());
    // A second claim of the same position yields null, not a second live reference.
    EXPECT_TRUE(vars.readValueRef(again).isNull());

    const Bytes index1 = {0, 1, 0, 0, 0};
    lumo::io::MemoryInputStream outOfRange(index1.data(), index1.data() + index1.size());
    // Position 1 is past the one reference the record held.
    EXPECT_THROW(vars.readValueRef(outOfRange), lumo::io::IOFormatException);
    // Fewer than five bytes for a ring entry, or no bytes at all, is a format error.
    const Bytes shortIndex = {0, 0, 0};
    lumo::io::MemoryInputStream truncated(shortIndex.data(), shortIndex.data() + shortIndex.size());
    EXPECT_THROW(vars.readValueRef(truncated), lumo::io::IOFormatException);
    lumo::io::MemoryInputStream empty(nullptr, nullptr);
    EXPECT_THROW(vars.readValueRef(empty), lumo::io::IOFormatException);
    // A leading byte other than 0, here 7, reads as null without a position following it.
    const Bytes nullMark = {7};
    lumo::io::MemoryInputStream marked(nullMark.data(), nullMark.data() + 1);
    EXPECT_TRUE(vars.readValueRef(marked).isNull());

    // A save forgets what the last load brought.
    ASSERT_TRUE(vars.gameContext().reset());
    // Reset and load make position 0 claimable again, so the failure below comes from the save,
    // which clears the loaded references.
    ASSERT_TRUE(loadWith(vars.gameContext(), record));
    saveWith(vars.gameContext());
    lumo::io::MemoryInputStream afterSave(index0.data(), index0.data() + index0.size());
    EXPECT_THROW(vars.readValueRef(afterSave), lumo::io::IOFormatException);
}

TEST_F(VariableTest, ResourceIdsSurviveRenumberedResources) {
    tov::VariableManager before(openScenario());
    tov::setIntValue(ystvm::ValueRef(member(before.gameVariables().get(), "res")), 1);       // "se"
    tov::setIntValue(ystvm::ValueRef(member(before.systemVariables().get(), "bgm")), 2);     // "bgm"
    const Bytes game = saveWith(before.gameContext());
    const Bytes system = saveWith(before.systemContext());
    // The records store resource names, here "se" and "bgm", rather than the indices 1 and 2.
    EXPECT_TRUE(contains(game, std::string("\x02\0\0\0se", 6)));
    EXPECT_TRUE(contains(system, std::string("\x03\0\0\0bgm", 7)));

    ScenarioDesc renumbered;
    // In the new list "se" is at index 3 and "bgm" at 0, so the loaded ids become 3 and 0.
    renumbered.resources = {"bgm", "extra", "bg", "se"};
    tov::VariableManager after(openScenario(renumbered));
    ASSERT_TRUE(loadWith(after.gameContext(), game));
    ASSERT_TRUE(loadWith(after.systemContext(), system));
    EXPECT_EQ(intAt(member(after.gameVariables().get(), "res")), 3);
    EXPECT_EQ(intAt(member(after.systemVariables().get(), "bgm")), 0);

    // A resource the rebuilt scenario no longer has fails the load.
    ScenarioDesc removed;
    // This list has no "se", so the game record's resource cannot be mapped.
    removed.resources = {"bg", "bgm"};
    tov::VariableManager without(openScenario(removed));
    EXPECT_THROW(loadWith(without.gameContext(), game), lumo::io::IOException);
}

TEST_F(VariableTest, ResourceIdOfAnotherKindFailsTheSave) {
    ScenarioDesc desc;
    desc.resourceIdKind = 3;
    tov::VariableManager vars(openScenario(desc));
    // Both records carry resource ids (res in the game part and bgm in the system part), and each
    // save throws for this kind.
    EXPECT_THROW(saveWith(vars.gameContext()), lumo::io::IOException);
    EXPECT_THROW(saveWith(vars.systemContext()), lumo::io::IOException);
}

TEST_F(VariableTest, FramesThatTheRecordCannotNameAreNotSaved) {
    tov::VariableManager vars(openScenario());
    vars.enterFrame(kFrameA);
    // An auto frame whose object is the game variables object itself; the save throws.
    vars.pushAutoFrame(vars.gameVariables());
    EXPECT_THROW(saveWith(vars.gameContext()), lumo::io::IOException);
    vars.resetGameVariables();
    // After the reset there are no frames, and an auto frame with no object also makes the save
    // throw.
    vars.pushAutoFrame(nullptr);
    EXPECT_THROW(saveWith(vars.gameContext()), lumo::io::IOException);
}

TEST_F(VariableTest, NextFrameIdSkipsZeroOnWrapAround) {
    tov::VariableManager vars(openScenario());
    const Bytes record = saveWith(vars.gameContext());
    // The record ends with the next frame id, the frame count 0 and the reference count 0.
    ASSERT_GE(record.size(), 16u);
    struct Case {
        std::uint64_t next;
        std::uint64_t firstId;
        std::uint64_t secondId;
    };
    // When next is at the maximum, the first auto frame takes the maximum and the counter then
    // wraps past 0 to 1.
    for (const Case& c : {Case{std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max(), 1},
                          Case{0, 0, 0}}) {
        Bytes patched = record;
        std::memcpy(patched.data() + patched.size() - 16, &c.next, 8);
        ASSERT_TRUE(loadWith(vars.gameContext(), patched));
        EXPECT_EQ(vars.pushAutoFrame(nullptr).id, c.firstId);
        EXPECT_EQ(vars.pushAutoFrame(nullptr).id, c.secondId);
        // Drops the two auto frames before the next case loads its patched record.
        vars.resetGameVariables();
    }
}

TEST_F(VariableTest, DamagedGameRecordsFailCleanlyAndChangeNothing) {
    tov::VariableManager vars(openScenario());
    ReferenceHolder holder(vars);
    ystvm::Object* game = vars.gameVariables().get();
    vars.setStringValue(ystvm::ValueRef(member(game, "text")), u"kept");
    vars.enterFrame(kFrameA);
    vars.enterFrame(kFrameB);
    holder.refs.reserve(4);
    // Two live references make the record end with a reference count of 2 and their positions.
    holder.refs.push_back(vars.makeValueRef(member(vars.frames()[0].object.get(), "v")));
    holder.refs.push_back(vars.makeValueRef(member(game, "real")));
    const Bytes record = saveWith(vars.gameContext());

    // n changes after the save, so a load that overwrote values before failing would leave n other
    // than 99.
    tov::setIntValue(ystvm::ValueRef(member(game, "n")), 99);
    // Every proper prefix, including the empty one, must throw and keep the same game object and
    // both frames.
    for (std::size_t length = 0; length < record.size(); ++length) {
        const Bytes cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(loadWith(vars.gameContext(), cut), lumo::io::IOException) << length;
        ASSERT_EQ(vars.gameVariables().get(), game) << length;
        ASSERT_EQ(vars.frames().size(), 2u) << length;
    }
    EXPECT_EQ(intAt(member(game, "n")), 99);

    // A frame count larger than the objects the record holds.
    Bytes tooManyFrames = record;
    // Next id 3, two frames, ids 1 and 2.
    Bytes frames(28, 0);
    frames[0] = 3;
    frames[8] = 2;
    frames[12] = 1;
    frames[20] = 2;
    const auto found = std::search(record.begin(), record.end(), frames.begin(), frames.end());
    ASSERT_NE(found, record.end());
    // The frame count sits 8 bytes after the next id; setting it to 5 claims frames the record
    // does not hold.
    const auto countAt = static_cast<std::size_t>(found - record.begin()) + 8;
    tooManyFrames[countAt] = 5;
    EXPECT_THROW(loadWith(vars.gameContext(), tooManyFrames), lumo::io::IOFormatException);
}

// A record whose objects refer to each other and that fails after its graph
// was read releases all of it: the reader's fix-ups had closed the cycle, and
// nothing but the reader could still open it.
TEST_F(VariableTest, FailedLoadsReleaseCyclesTheGraphClosed) {
    tov::VariableManager vars(openScenario());
    ystvm::Object* game = vars.gameVariables().get();
    tov::setIntValue(ystvm::ValueRef(member(game, "n")), 5);
    member(game, "link").valueRefPtr().store(member(game, "n"));  // the variables refer to themselves
    const Bytes record = saveWith(vars.gameContext());
    // Clears the self-reference on the live variables, so only the record holds the cycle.
    member(game, "link").valueRefPtr().store(ystvm::RefTarget{});

    // The tail after the graph: next frame id, frame count, reference count.
    for (std::size_t cut = 1; cut <= 16; ++cut) {
        // Each cut removes part of the 16-byte tail, so the load fails only after the cyclic graph
        // has been read and linked.
        const Bytes damaged(record.begin(), record.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(loadWith(vars.gameContext(), damaged), lumo::io::IOFormatException) << cut;
        ASSERT_EQ(vars.gameVariables().get(), game);
    }
#if defined(VELMARIN_ADDRESS_SANITIZER)
    // A cycle from a failed load that was never released would show up here as a leak.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    // Whole, the record loads, cycle and all.
    ASSERT_TRUE(loadWith(vars.gameContext(), record));
    game = vars.gameVariables().get();
    // The loaded link points at the loaded n, which holds 5.
    EXPECT_EQ(intAt(member(game, "link").valueRefPtr().get()), 5);
    // Opens the loaded cycle again before the test ends.
    member(game, "link").valueRefPtr().store(ystvm::RefTarget{});
}

}  // namespace
}  // namespace varstest

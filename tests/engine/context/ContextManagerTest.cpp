// The context manager through the paths a player's save and load take: the
// holders driven in order, the history, and the file's edge cases.

#include <gtest/gtest.h>

#include "tests/engine/context/ContextTestManager.h"
#include "tests/support/GameContextFileBuilder.h"

namespace {

using velmarin::test::ContextTestManager;
using velmarin::test::GameContextFileBuilder;
using velmarin::test::ValueHolder;
using velmarin::test::wide;
using Fault = ValueHolder::Fault;

// The two holders' records as ValueHolder writes them.
std::vector<std::uint8_t> holderRecords(std::int32_t a, std::int32_t b, std::size_t paddingB = 0) {
    // Each record is the tag "VALU", the value as int32, a uint32 padding length, then that many
    // bytes each equal to the value's low byte. Only the second record takes padding.
    velmarin::test::ByteWriter w;
    w.tag("VALU").i32(a).u32(0);
    w.tag("VALU").i32(b).u32(static_cast<std::uint32_t>(paddingB)).bytes(std::vector<std::uint8_t>(paddingB, static_cast<std::uint8_t>(b)));
    return w.take();
}

std::u16string kTitle() { return velmarin::test::kTestContextTitle; }

// This is the smallest file the load accepts: one date item, then a body restoring 1 and 2, which
// every successful file case checks.
GameContextFileBuilder good() {
    GameContextFileBuilder b(kTitle());
    b.item("date", "Date", GameContextFileBuilder::datePayload(1));
    b.body(holderRecords(1, 2));
    return b;
}

class ContextManagerTest : public ::testing::Test, public ContextTestManager {};

// resetGame gives entry 1 and the recorded point entry 2, and saveGame writes that point.
TEST_F(ContextManagerTest, SaveAndLoadRestoreEveryHolderInOrder) {
    ASSERT_TRUE(manager.resetGame());
    first.value = 5;
    second.value = 6;
    ASSERT_TRUE(manager.recordHistoryPoint());
    const std::u16string path = manager.makeSlotFilePath(1);
    ASSERT_TRUE(manager.saveGame(path));
    first.value = 99;
    second.value = 98;
    // Loading restores every holder, overwriting the live values 99 and 98.
    ASSERT_TRUE(manager.loadGame(path));
    EXPECT_EQ(first.value, 5);
    EXPECT_EQ(second.value, 6);
    EXPECT_EQ(second.padding, 5u);
    // Without a history in the file, the restored state is the next entry.
    EXPECT_EQ(manager.getHistory().size(), 1u);
    EXPECT_EQ(manager.getHistoryPosition(), 1);
}

TEST_F(ContextManagerTest, SavingWithoutHistoryFailsButTheLiveStateSaves) {
    const std::u16string path = manager.makeSlotFilePath(0);
    // A fresh manager has no history point, so saveGame has nothing to write and fails before any
    // file appears. saveCurrentGame captures the holders directly instead.
    EXPECT_FALSE(manager.saveGame(path));
    EXPECT_FALSE(lumo::io::fs::exists(path));
    EXPECT_TRUE(manager.saveCurrentGame(path));
    EXPECT_NE(manager.readFileSummary(path, nullptr), nullptr);
}

TEST_F(ContextManagerTest, SaveGameWritesTheLastHistoryPointNotTheLiveState) {
    // No resetGame is called here. The only point holds 1, and the live value 2 set afterwards is
    // not what saveGame writes.
    first.value = 1;
    ASSERT_TRUE(manager.recordHistoryPoint());
    first.value = 2;
    const std::u16string path = manager.makeSlotFilePath(2);
    ASSERT_TRUE(manager.saveGame(path));
    ASSERT_TRUE(manager.loadGame(path));
    EXPECT_EQ(first.value, 1);
}

TEST_F(ContextManagerTest, HistoryTravelsInTheFileWhenAsked) {
    // Reset gives entry 1 and three points give 2 to 4. The limit of 3 keeps entries 2 to 4 at
    // position 4, and all three travel in the file.
    manager.setSaveHistoryInFile(true);
    manager.setHistoryLimit(3);
    ASSERT_TRUE(manager.resetGame());
    for (std::int32_t v : {7, 8, 9}) {
        first.value = v;
        ASSERT_TRUE(manager.recordHistoryPoint());
    }
    ASSERT_EQ(manager.getHistory().size(), 3u);
    ASSERT_EQ(manager.getHistoryPosition(), 4);
    const std::u16string path = manager.makeSlotFilePath(3);
    ASSERT_TRUE(manager.saveGame(path));
    ASSERT_TRUE(manager.resetGame());
    ASSERT_TRUE(manager.loadGame(path));
    EXPECT_EQ(first.value, 9);
    EXPECT_EQ(manager.getHistoryPosition(), 4);
    ASSERT_EQ(manager.getHistory().size(), 3u);
    // The oldest held entry, which came back from the file, still restores its value 7.
    ASSERT_TRUE(manager.restoreGameContext(manager.getHistory().front()));
    EXPECT_EQ(first.value, 7);
}

TEST_F(ContextManagerTest, PushHistoryKeepsTheLimitAndNumbersOn) {
    // pushHistory refuses a null entry. Without resetGame, five points are numbered 1 to 5, the
    // limit of 2 keeps 4 and 5, and the newest is the list's back.
    manager.setHistoryLimit(2);
    EXPECT_FALSE(manager.pushHistory(nullptr));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(manager.recordHistoryPoint());
    EXPECT_EQ(manager.getHistory().size(), 2u);
    EXPECT_EQ(manager.getHistoryPosition(), 5);
    EXPECT_EQ(manager.latestHistoryEntry(), manager.getHistory().back());
}

// A game saved with its history just below the largest number plays on: its
// points count on past INT32_MAX, and rewinds and jumps back find them.
TEST_F(ContextManagerTest, AGameLoadedAtTheTopOfTheNumbersRecordsAndRewindsOn) {
    // Loading this file leaves its two entries held as INT32_MAX - 2 (value 10) and INT32_MAX - 1
    // (value 20), with the position at INT32_MAX - 1.
    manager.setHistoryLimit(5);
    const std::string path = file("top.sdt");
    velmarin::test::writeAll(
        path, good().history(INT32_MAX - 1, {holderRecords(10, 2), holderRecords(20, 2)}).endTag().build());
    ASSERT_TRUE(manager.loadGame(wide(path)));
    ASSERT_EQ(manager.getHistoryPosition(), INT32_MAX - 1);
    // The points 30, 40 and 50 take INT32_MAX, INT32_MIN and INT32_MIN + 1, so the numbering wraps
    // past the largest number.
    for (const std::int32_t value : {30, 40, 50}) {
        first.value = value;
        ASSERT_TRUE(manager.recordHistoryPoint());
    }
    EXPECT_EQ(manager.getHistoryPosition(), INT32_MIN + 1);
    // Two rewinds go back across the wrap to INT32_MAX. The point recorded there takes INT32_MIN
    // again, replacing the 40 entry and dropping INT32_MIN + 1.
    ASSERT_TRUE(manager.rewind());
    EXPECT_EQ(first.value, 40);
    ASSERT_TRUE(manager.rewind());
    EXPECT_EQ(first.value, 30);
    EXPECT_EQ(manager.getHistoryPosition(), INT32_MAX);
    first.value = 60;
    ASSERT_TRUE(manager.recordHistoryPoint());
    EXPECT_EQ(manager.getHistoryPosition(), INT32_MIN);
    // Now held are INT32_MAX - 2 to INT32_MAX and INT32_MIN, four entries within the limit of 5.
    // INT32_MAX - 3, INT32_MIN + 1 and 0 are not held.
    const struct {
        std::int32_t number;
        bool held;
    } numbers[] = {{INT32_MAX - 3, false}, {INT32_MAX - 2, true}, {INT32_MAX, true},
                   {INT32_MIN, true},      {INT32_MIN + 1, false}, {0, false}};
    for (const auto& n : numbers) EXPECT_EQ(manager.isHistoryPositionHeld(n.number), n.held) << n.number;
    // Jumping back across the wrap drops INT32_MAX and INT32_MIN, which leaves two entries, so
    // INT32_MIN can no longer be restored.
    ASSERT_TRUE(manager.restoreHistoryPosition(INT32_MAX - 1));
    EXPECT_EQ(first.value, 20);
    EXPECT_EQ(manager.getHistory().size(), 2u);
    EXPECT_FALSE(manager.restoreHistoryPosition(INT32_MIN));
}

// A holder's failure of every kind ends the operation with false and never
// reaches the caller.
struct HolderFaultCase {
    // The name also becomes each instance's test name suffix.
    const char* name;
    Fault fault;
};

class HolderFaultTest : public ContextManagerTest, public ::testing::WithParamInterface<HolderFaultCase> {};

// With the first holder's load failing, loadGame stops before the second holder loads. With only
// its after-load step failing, the second holder's after-load step never runs.
TEST_P(HolderFaultTest, FailsTheRestoreAndStopsTheLaterHolders) {
    ASSERT_TRUE(manager.resetGame());
    const std::u16string path = manager.makeSlotFilePath(5);
    ASSERT_TRUE(manager.saveGame(path));
    first.loadFault = GetParam().fault;
    EXPECT_FALSE(manager.loadGame(path));
    EXPECT_EQ(second.loads, 0);
    first.loadFault = Fault::None;
    first.afterLoadFault = GetParam().fault;
    EXPECT_FALSE(manager.loadGame(path));
    EXPECT_EQ(second.afterLoads, 0);
}

// A reset failure does not stop the loop: the second holder still resets once. No history entry is
// recorded, so the history stays empty.
TEST_P(HolderFaultTest, FailsTheResetButResetsEveryHolder) {
    first.resetFault = GetParam().fault;
    EXPECT_FALSE(manager.resetGame());
    EXPECT_EQ(second.resets, 1);
    EXPECT_TRUE(manager.getHistory().empty());
}

// Saving has no result to return: only a throw fails it.
TEST_F(ContextManagerTest, AHolderThrowingWhileSavingFailsTheCaptureAndTheSave) {
    // Each thrown kind on the second holder's save makes the capture null, so neither a history
    // point nor a file results.
    for (Fault fault : {Fault::IOError, Fault::OutOfMemory, Fault::Runtime}) {
        second.saveFault = fault;
        const std::u16string path = manager.makeSlotFilePath(4);
        EXPECT_EQ(manager.captureGameContext(), nullptr);
        EXPECT_FALSE(manager.recordHistoryPoint());
        EXPECT_FALSE(manager.saveCurrentGame(path));
        EXPECT_FALSE(lumo::io::fs::exists(path));
    }
}

// The lambda names each instance by the case's name field.
INSTANTIATE_TEST_SUITE_P(Faults, HolderFaultTest,
                         ::testing::Values(HolderFaultCase{"False", Fault::ReturnFalse},
                                           HolderFaultCase{"StreamError", Fault::IOError},
                                           HolderFaultCase{"OutOfMemory", Fault::OutOfMemory},
                                           HolderFaultCase{"OtherException", Fault::Runtime}),
                         [](const auto& info) { return std::string(info.param.name); });

// The missing file fails before any holder is reset or loaded. The value, the reset count, the
// latest entry and the position are all those from before.
TEST_F(ContextManagerTest, AFailedReadLeavesTheGameAndHistoryAlone) {
    ASSERT_TRUE(manager.resetGame());
    first.value = 3;
    ASSERT_TRUE(manager.recordHistoryPoint());
    const auto before = manager.latestHistoryEntry();
    EXPECT_FALSE(manager.loadGame(wide(file("missing.sdt"))));
    EXPECT_EQ(first.value, 3);
    EXPECT_EQ(first.resets, 1);
    EXPECT_EQ(manager.latestHistoryEntry(), before);
    EXPECT_EQ(manager.getHistoryPosition(), 2);
}

TEST_F(ContextManagerTest, TheKeyScramblesTheBodyOnlySoAMismatchFailsTheLoadNotTheSummary) {
    manager.setKey(0x15A);
    const std::u16string path = manager.makeSlotFilePath(6);
    ASSERT_TRUE(manager.saveCurrentGame(path));
    // Only the key's low byte counts.
    manager.setKey(0x5A);
    EXPECT_TRUE(manager.loadGame(path));
    // Keys 0 and 0x5B differ from 0x5A in the low byte. The summary, which is not scrambled, still
    // reads, but the body fails to load.
    for (std::int32_t other : {0, 0x5B}) {
        manager.setKey(other);
        EXPECT_NE(manager.readFileSummary(path, nullptr), nullptr) << other;
        EXPECT_FALSE(manager.loadGame(path)) << other;
    }
}

TEST_F(ContextManagerTest, TheBodyIsStoredScrambledWithTheKeyByte) {
    manager.setKey(0x5A);
    const std::string name = "body.sdt";
    first.value = 0x01020304;
    second.value = 0x05060708;
    ASSERT_TRUE(manager.saveCurrentGame(wide(file(name))));
    // The expected file is a date item of 1700000000 seconds, then both holder records scrambled
    // with 0x5A, the second with its five padding bytes, then the end tag. The saved bytes must
    // match exactly.
    const auto expected = GameContextFileBuilder(kTitle())
                              .item("date", "Date", GameContextFileBuilder::datePayload(1700000000))
                              .body(holderRecords(0x01020304, 0x05060708, 5), 0x5A)
                              .endTag()
                              .build();
    EXPECT_EQ(velmarin::test::readAll(file(name)), expected);
}

// Files the reader meets, built field by field: what loads, and what gives
// its summary.
struct FileCase {
    // Each case builds a file and states three things: whether loadGame accepts it, whether
    // readFileSummary returns a summary, and the position a successful load leaves.
    const char* name;
    // This is a plain function pointer, which the table's captureless lambdas convert to.
    std::vector<std::uint8_t> (*build)();
    bool loads;
    bool summary;
    std::int32_t position;  // after a load
};


// Damage after the summary items, in the body length, the body or the tail, still leaves a
// summary. A wrong title, a newer version, too many items or an unreadable item fails both the
// load and the summary.
const FileCase kFileCases[] = {
    {"EndsAfterTheBody", [] { return good().build(); }, true, true, 1},
    {"EndTag", [] { return good().endTag().build(); }, true, true, 1},
    {"HistoryBlock", [] { return good().history(9, {holderRecords(3, 4)}).endTag().build(); }, true, true, 9},
    {"HistoryWithoutEndTag", [] { return good().history(9, {holderRecords(3, 4)}).build(); }, true, true, 9},
    {"UnknownTailTag", [] { return good().tail(velmarin::test::ByteWriter().tag("XXXX").take()).build(); }, false,
     true, 0},
    {"HistoryCutShort",
     [] {
         auto bytes = good().history(9, {holderRecords(3, 4)}).build();
         // Losing the last byte of the history block fails the load, though the body before it is
         // whole.
         bytes.pop_back();
         return bytes;
     },
     false, true, 0},
    {"HistoryCountBeyondTheFile", [] { return good().history(1, {}, 0, 0xFFFFFFFFu).build(); }, false, true, 0},
        // Without entries in the file the restored state takes the next number.
    {"EmptyHistoryBlock", [] { return good().history(4, {}).build(); }, true, true, 5},
    {"BodyLengthZero", [] { return good().bodyLength(0).build(); }, false, true, 0},
    {"BodyLengthAtTheLimit", [] { return good().bodyLength(0x10000000).build(); }, false, true, 0},
    {"BodyLengthBeyondTheFile", [] { return good().bodyLength(0x0FFFFFFF).build(); }, false, true, 0},
    {"BodyCutShort",
     [] {
         auto bytes = good().build();
         // Dropping the last byte leaves the body shorter than its declared length.
         bytes.pop_back();
         return bytes;
     },
     false, true, 0},
    {"ForeignTitle", [] { return GameContextFileBuilder(u"TOV5 GAME CONTEXT FILE:T:2").body(holderRecords(1, 2)).build(); },
     false, false, 0},
    {"LongerTitle",
     [] { return GameContextFileBuilder(std::u16string(kTitle()) + u"x").body(holderRecords(1, 2)).build(); }, false,
     false, 0},
    {"NewerVersion", [] { return GameContextFileBuilder(kTitle(), 1).body(holderRecords(1, 2)).build(); }, false, false, 0},
    {"NinetyNineItems",
     [] {
         GameContextFileBuilder b(kTitle());
         // A file with 99 items loads, while the same file with 100 items fails both the load and
         // the summary.
         for (int i = 0; i < 99; ++i) b.item("k", "Intg", GameContextFileBuilder::intPayload(i));
         return b.body(holderRecords(1, 2)).build();
     },
     true, true, 1},
    {"HundredItems",
     [] {
         GameContextFileBuilder b(kTitle());
         for (int i = 0; i < 100; ++i) b.item("k", "Intg", GameContextFileBuilder::intPayload(i));
         return b.body(holderRecords(1, 2)).build();
     },
     false, false, 0},
    {"UnknownItemKind",
     [] { return good().item("odd", "Odd!", {1, 2, 3}).build(); }, true, true, 1},
    {"UnknownItemLongerThanTheFile",
     [] { return good().item("odd", "Odd!", {1, 2, 3}, 0x7FFFFFFF).build(); }, false, false, 0},
    {"StringWithoutEnd",
     [] {
         // The string payload has no end, so the reader runs on into the bytes that follow, and
         // neither the load nor the summary succeeds.
         return GameContextFileBuilder(kTitle())
             .item("chapter", "Stri", velmarin::test::ByteWriter().utf16(u"abc").take())
             .bodyLength(0x00410041)
             .build();
     },
     false, false, 0},
};

class ContextFileCaseTest : public ContextManagerTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ContextFileCaseTest, LoadsAndSummarisesAsTheFormatSays) {
    const std::string path = file("case.sdt");
    velmarin::test::writeAll(path, GetParam().build());
    // 77 is set so that a load which restored nothing would still show.
    first.value = 77;
    const bool loaded = manager.loadGame(wide(path));
    EXPECT_EQ(loaded, GetParam().loads);
    if (loaded) {
        EXPECT_EQ(first.value, 1);
        EXPECT_EQ(second.value, 2);
        EXPECT_EQ(manager.getHistoryPosition(), GetParam().position);
    }
    // The summary is checked separately from the load, since several cases give a summary but do
    // not load.
    EXPECT_EQ(manager.readFileSummary(wide(path), nullptr) != nullptr, GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Files, ContextFileCaseTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a history block, the restored state becomes entry 1, the only one held.
TEST_F(ContextManagerTest, AFileEndingAfterTheBodyHasTheRestoredStateAsItsOnlyEntry) {
    const std::string path = file("short.sdt");
    velmarin::test::writeAll(path, good().build());
    ASSERT_TRUE(manager.loadGame(wide(path)));
    EXPECT_EQ(manager.getHistory().size(), 1u);
    EXPECT_EQ(manager.getHistoryPosition(), 1);
}

TEST_F(ContextManagerTest, UnknownItemKindsAreLeftOutOfTheSummary) {
    const std::string path = file("odd.sdt");
    // The unknown "Odd!" item is passed over by its stated length, so the "n" item after it still
    // reads. The two items kept are "date" and "n".
    velmarin::test::writeAll(path, good().item("odd", "Odd!", {1, 2, 3}).item("n", "Intg", GameContextFileBuilder::intPayload(4)).build());
    const auto summary = manager.readFileSummary(wide(path), nullptr);
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->size(), 2u);
    EXPECT_EQ(summary->find("odd"), nullptr);
    EXPECT_EQ(summary->findAs<tov::ContextSummaryInt>("n")->getValue(), 4);
}

TEST_F(ContextManagerTest, AKnownKindIsReadByItsOwnRulesWhateverItsSize) {
    const std::string path = file("size.sdt");
    // The "n" item claims 1000 bytes, but its kind fixes what is read, and the date item after it
    // is still found.
    velmarin::test::writeAll(path, GameContextFileBuilder(kTitle())
                                        .item("n", "Intg", GameContextFileBuilder::intPayload(42), 1000)
                                        .item("date", "Date", GameContextFileBuilder::datePayload(5))
                                        .body(holderRecords(1, 2))
                                        .build());
    const auto summary = manager.readFileSummary(wide(path), nullptr);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->findAs<tov::ContextSummaryInt>("n")->getValue(), 42);
    EXPECT_EQ(summary->findAs<tov::ContextSummaryDate>("date")->getValue().seconds, 5);
}

TEST_F(ContextManagerTest, WantedKeysStopTheReadingAtTheLastOneFound) {
    const std::string path = file("wanted.sdt");
    // The item after "date" is damaged: only a reader that goes on finds out.
    velmarin::test::writeAll(path, GameContextFileBuilder(kTitle())
                                        .item("date", "Date", GameContextFileBuilder::datePayload(8))
                                        .item("bad", "Odd!", {}, 0x7FFFFFFF)
                                        .body(holderRecords(1, 2))
                                        .build());
    // With "date" wanted, reading stops once it is found and removes the key from the list, never
    // reaching the damaged item. A full read reaches that item and fails.
    std::vector<std::string> wanted{"date"};
    const auto summary = manager.readFileSummary(wide(path), &wanted);
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(wanted.empty());
    EXPECT_EQ(summary->findAs<tov::ContextSummaryDate>("date")->getValue().seconds, 8);
    EXPECT_EQ(manager.readFileSummary(wide(path), nullptr), nullptr);
    std::vector<std::string> none;
    // An empty wanted list reads no item and gives an empty summary, not null.
    const auto empty = manager.readFileSummary(wide(path), &none);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), 0u);
}

struct VersionCase {
    std::int32_t current;
    std::uint32_t stored;
    bool accepted;
};

class ContextVersionTest : public ContextManagerTest, public ::testing::WithParamInterface<VersionCase> {};

// The stored code is compared with the current one as unsigned. A current -1 is the largest code
// and accepts 0xFFFFFFFF and 0, while a current 0 refuses 0xFFFFFFFF.
TEST_P(ContextVersionTest, NewerCodesAreRefusedComparedUnsigned) {
    manager.setVersionCode(GetParam().current);
    const std::string path = file("version.sdt");
    velmarin::test::writeAll(path, GameContextFileBuilder(kTitle(), GetParam().stored).body(holderRecords(1, 2)).build());
    EXPECT_EQ(manager.readFileSummary(wide(path), nullptr) != nullptr, GetParam().accepted);
    EXPECT_EQ(manager.loadGame(wide(path)), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Versions, ContextVersionTest,
                         ::testing::Values(VersionCase{3, 2, true}, VersionCase{3, 3, true}, VersionCase{3, 4, false},
                                           VersionCase{0, 0xFFFFFFFFu, false}, VersionCase{-1, 0xFFFFFFFFu, true},
                                           VersionCase{-1, 0, true}));

// A header provider that writes and checks a fixed block.
class FixedHeader : public tov::ContextFileHeaderProvider {
public:
    // The block takes nothing from the summary or the manager and is the same four bytes every
    // time.
    void write(lumo::io::OutputStream& out, const tov::ContextSummary&, tov::ContextManager&) override {
        out.write("HEAD", 4);
    }
    bool readAndCheck(lumo::io::InputStream& in, tov::ContextManager&) override {
        char bytes[4];
        // A short read or any other four bytes fails the check.
        return in.read(bytes, 4) == 4 && std::string(bytes, 4) == "HEAD";
    }
};

// With the header set, the plain file fails both summary and load. Once the header is cleared, the
// headed file fails both instead.
TEST_F(ContextManagerTest, WithAHeaderFilesWithoutItAreForeignAndTheReverse) {
    const std::u16string plain = manager.makeSlotFilePath(10);
    ASSERT_TRUE(manager.saveCurrentGame(plain));
    manager.setFileHeader(std::make_shared<FixedHeader>());
    const std::u16string headed = manager.makeSlotFilePath(11);
    ASSERT_TRUE(manager.saveCurrentGame(headed));
    EXPECT_EQ(manager.readFileSummary(plain, nullptr), nullptr);
    EXPECT_FALSE(manager.loadGame(plain));
    EXPECT_NE(manager.readFileSummary(headed, nullptr), nullptr);
    EXPECT_TRUE(manager.loadGame(headed));
    manager.setFileHeader(nullptr);
    EXPECT_EQ(manager.readFileSummary(headed, nullptr), nullptr);
    EXPECT_FALSE(manager.loadGame(headed));
}

// The summary is made from the same summarizers the save uses, so the offset reported for
// "chapter" lands on that item's eight payload bytes in slot012.sdt.
TEST_F(ContextManagerTest, SummaryItemOffsetPointsAtThePayloadInTheFile) {
    velmarin::test::FixedSummarizer chapter("chapter", std::make_shared<tov::ContextSummaryString>(u"Two"));
    manager.addSummarizer(&chapter);
    const tov::ContextSummary summary = manager.makeSummary();
    const std::u16string path = manager.makeSlotFilePath(12);
    ASSERT_TRUE(manager.saveCurrentGame(path));
    const auto bytes = velmarin::test::readAll(file("slot012.sdt"));
    const std::int64_t offset = manager.summaryItemOffset(summary, "chapter");
    ASSERT_GT(offset, 0);
    ASSERT_LE(static_cast<std::size_t>(offset) + 8, bytes.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + offset, bytes.begin() + offset + 8),
              GameContextFileBuilder::stringPayload(u"Two"));
    // An unknown key, or a summary without the item, gives offset 0.
    EXPECT_EQ(manager.summaryItemOffset(summary, "none"), 0);
    EXPECT_EQ(manager.summaryItemOffset(tov::ContextSummary(), "chapter"), 0);
}

TEST_F(ContextManagerTest, SummarizersAreListedOnceAndFoundByKey) {
    // Adding the date summarizer or the first holder again leaves the counts at 1 and 2.
    // findSummarizer needs the whole key, so "dat" finds nothing.
    manager.addSummarizer(&date);
    EXPECT_EQ(manager.getSummarizers().size(), 1u);
    EXPECT_EQ(manager.findSummarizer("date"), &date);
    EXPECT_EQ(manager.findSummarizer("dat"), nullptr);
    manager.addGameHolder(&first);
    EXPECT_EQ(manager.getGameHolders().size(), 2u);
}

}  // namespace

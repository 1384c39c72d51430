// The persistent data's file: every way a read can end (result codes 0 to 6),
// the sources tried in order, and a write that replaces the file whole or not
// at all, even when the writer is killed.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/io/ScrambleConstants.h"
#include "tests/engine/context/ContextTestManager.h"
#include "tests/engine/context/OpenFaultHook.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/SystemContextFileBuilder.h"

namespace {

using velmarin::test::ByteWriter;
using velmarin::test::readAll;
using velmarin::test::SystemContextFileBuilder;
using velmarin::test::TempDir;
using velmarin::test::ValueHolder;
using velmarin::test::wide;
using velmarin::test::writeAll;
using Fault = ValueHolder::Fault;
using Bytes = std::vector<std::uint8_t>;

constexpr char16_t kContextTitle[] = u"TOV5 SYSTEM CONTEXT FILE:Tale:v1";
constexpr std::uint8_t kKey = 0x5A;

// A value holder's record, written from its layout.
Bytes valueRecord(std::int32_t value, std::uint32_t padding = 0, std::uint32_t claimedPadding = UINT32_MAX) {
    ByteWriter w;
    // With claimedPadding at UINT32_MAX the header claims what is written. Any other value goes in
    // the header while padding zeros still follow, so valueRecord(1, 0, 16) claims 16 bytes and
    // supplies none.
    w.tag("VALU").i32(value).u32(claimedPadding == UINT32_MAX ? padding : claimedPadding);
    w.zeros(padding);
    return w.take();
}

// The two records in holder order, first then second, form one body.
Bytes twoRecords(std::int32_t first, std::int32_t second) {
    Bytes bytes = valueRecord(first);
    const Bytes more = valueRecord(second);
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

class SystemContextTest : public ::testing::Test {
protected:
    SystemContextTest() {
        manager.setKey(kKey);
        manager.addSystemHolder(&first);
        manager.addSystemHolder(&second);
    }
    // Clears the open fault even when a test stops early, so a failing path never carries into the
    // next test.
    void TearDown() override { velmarin::test::failOpeningPath({}); }

    // Creates the subfolder and returns it with a trailing slash, ready for a file name or a
    // source folder.
    std::string folder(const std::string& name) {
        const std::string path = dir.file(name);
        TempDir::makeFolder(path);
        return path + "/";
    }
    SystemContextFileBuilder valid(std::int32_t a = 5, std::int32_t b = 6) const {
        return std::move(SystemContextFileBuilder(kContextTitle, 1).body(twoRecords(a, b), kKey));
    }

    TempDir dir{"velmarin-system-context"};
    tov::ContextManager manager;
    ValueHolder first{11};
    ValueHolder second{22};
};

TEST_F(SystemContextTest, EachWayAReadEndsHasItsCode) {
    const std::string own = folder("own");
    const std::string path = own + "persists.cfg";
    struct Case {
        const char* what;
        Bytes file;
        std::int32_t expected;
    };
    const SystemContextFileBuilder good = valid();
    const Bytes whole = good.build();
    // The title is counted in UTF-16 units of two bytes each, plus the terminating 0 unit. The
    // 32-unit title gives 66 bytes, so cuts at 64, 68 and 70 land before the 0 unit, inside the
    // four-byte version and just after it.
    const std::size_t titleBytes = 2 * (std::u16string(kContextTitle).size() + 1);
    // These cases pin the codes: 0 for a good read, 3 for a title that differs in any way, and 4
    // for a version above the caller's. Code 5 covers a file that ends early or a body the holders
    // cannot read. 0xFFFFFFFF counts as newer, not as -1.
    const std::vector<Case> cases = {
        {"valid", whole, 0},
        {"other title", SystemContextFileBuilder(u"TOV5 SYSTEM CONTEXT FILE:Tale:v2", 1).body(twoRecords(1, 2), kKey).build(), 3},
        {"title a prefix", SystemContextFileBuilder(u"TOV5 SYSTEM CONTEXT FILE:Tale:v", 1).body(twoRecords(1, 2), kKey).build(), 3},
        {"title longer", SystemContextFileBuilder(u"TOV5 SYSTEM CONTEXT FILE:Tale:v10", 1).body(twoRecords(1, 2), kKey).build(), 3},
        {"newer version", valid().versionCode(2).build(), 4},
        {"version negative, unsigned above", valid().versionCode(0xFFFFFFFF).build(), 4},
        {"empty file", {}, 5},
        {"cut in the title", good.cutAfter(10), 5},
        {"cut before the 0 unit", good.cutAfter(titleBytes - 2), 5},
        {"cut in the version", good.cutAfter(titleBytes + 2), 5},
        {"no body block", good.cutAfter(titleBytes + 4), 5},
        {"body length 0", valid().bodyLength(0).build(), 5},
        {"body length at the limit", valid().bodyLength(0x10000000).build(), 5},
        {"body length beyond the file", valid().bodyLength(0x0FFFFFFF).build(), 5},
        {"body cut short", good.cutAfter(whole.size() - 1), 5},
        {"records refused", SystemContextFileBuilder(kContextTitle, 1).body(valueRecord(1), kKey).build(), 5},
        {"plain body where a scrambled one belongs", SystemContextFileBuilder(kContextTitle, 1).body(twoRecords(1, 2)).build(), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.file);
        first.value = 99;
        second.value = 98;
        EXPECT_EQ(manager.readSystemContextFile(wide(path), kContextTitle, 1), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(first.value, 5);
            EXPECT_EQ(second.value, 6);
        } else if (c.expected == 5 && first.loads > 0) {
            // A body the holders refused leaves them reset.
            EXPECT_EQ(first.value, 0);
            EXPECT_EQ(second.value, 0);
        }
        // Only first.loads is cleared, and that is the counter the check above reads, so each
        // case's loads are counted alone.
        first.loads = 0;
    }

    // No file, and a folder where the file belongs.
    EXPECT_EQ(manager.readSystemContextFile(wide(own + "none.cfg"), kContextTitle, 1), 1);
    // A folder at the file's path reads as no file, code 1, the same as a missing path.
    TempDir::makeFolder(own + "folder.cfg");
    EXPECT_EQ(manager.readSystemContextFile(wide(own + "folder.cfg"), kContextTitle, 1), 1);

    // A file that is there but cannot be opened.
    writeAll(path, whole);
    // With open forced to fail, the file exists and is valid yet gives 2. Clearing the fault below
    // gives 0 again, so the 2 came only from the open.
    velmarin::test::failOpeningPath(path);
    EXPECT_EQ(manager.readSystemContextFile(wide(path), kContextTitle, 1), 2);
    velmarin::test::failOpeningPath({});
    EXPECT_EQ(manager.readSystemContextFile(wide(path), kContextTitle, 1), 0);
}

TEST_F(SystemContextTest, TheRecordsAreBoundedByTheBody) {
    // The first record claims padding that only the bytes after the body
    // would give: the body's end ends the records.
    const std::string path = folder("own") + "persists.cfg";
    // A single record claims 16 padding bytes and the body holds none of them; 16 zeros and two
    // valid records follow outside the body. A reader that ran past the body would skip those
    // zeros, hand record 3 to the second holder and succeed. Getting 5 with both holders reset
    // shows the body's end stopped the reading.
    Bytes body = valueRecord(1, 0, 16);
    const Bytes tail = twoRecords(3, 4);
    Bytes file = SystemContextFileBuilder(kContextTitle, 1).body(body, kKey).build();
    file.insert(file.end(), 16, 0);
    file.insert(file.end(), tail.begin(), tail.end());
    writeAll(path, file);
    EXPECT_EQ(manager.readSystemContextFile(wide(path), kContextTitle, 1), 5);
    EXPECT_EQ(first.value, 0);
    EXPECT_EQ(second.value, 0);
}

TEST_F(SystemContextTest, AHolderThatRefusesToResetGivesSix) {
    const std::string own = folder("own");
    const std::u16string path = wide(own + "persists.cfg");
    manager.addSystemContextSource(wide(own), kContextTitle, 1);
    writeAll(own + "persists.cfg", valid().build());
    // Refused before anything is read.
    second.resetFault = Fault::ReturnFalse;
    EXPECT_EQ(manager.loadSystemContext(), 6);
    // A body refused, and then the reset that would clean up refused too.
    second.loadFault = Fault::Runtime;
    // The body's throw makes the manager reset the holders, and the second holder refuses again; a
    // refused reset outranks the refused body.
    EXPECT_EQ(manager.readSystemContextFile(path, kContextTitle, 1), 6);
    // With the reset working, a refused body or a refused afterLoad is 5.
    second.resetFault = Fault::None;
    EXPECT_EQ(manager.readSystemContextFile(path, kContextTitle, 1), 5);
    second.loadFault = Fault::None;
    first.afterLoadFault = Fault::ReturnFalse;
    // afterLoad refusing after every record has loaded is treated like a refused body.
    EXPECT_EQ(manager.readSystemContextFile(path, kContextTitle, 1), 5);
    first.afterLoadFault = Fault::None;
    // With every fault cleared the same file loads through the source, so the earlier codes came
    // from the faults alone.
    EXPECT_EQ(manager.loadSystemContext(), 0);
}

TEST_F(SystemContextTest, TheSourcesAreTriedInOrderAndTheFirstIsWritten) {
    const std::string own = folder("own");
    const std::string earlier = folder("earlier");
    const std::u16string earlierTitle = u"TOV5 SYSTEM CONTEXT FILE:Old:v0";
    // The own folder holds a newer file, the earlier game a valid older one.
    writeAll(own + "persists.cfg", valid().versionCode(7).build());
    writeAll(earlier + "persists.cfg", SystemContextFileBuilder(earlierTitle, 0).body(twoRecords(40, 41), kKey).build());
    manager.addSystemContextSource(wide(own), kContextTitle, 1);
    manager.addSystemContextSource(wide(earlier), earlierTitle, 0);
    // A second source for a listed folder is dropped: the first one counts.
    manager.addSystemContextSource(wide(own), u"other", 9);
    ASSERT_EQ(manager.getSystemContextSources().size(), 2u);
    EXPECT_EQ(manager.getSystemContextSources()[0].title, kContextTitle);
    // The own file's version 7 is above 1, so it gives 4 and the manager falls through to the
    // earlier source, whose records 40 and 41 load.
    EXPECT_EQ(manager.loadSystemContext(), 0);
    EXPECT_EQ(first.value, 40);
    EXPECT_EQ(second.value, 41);
    const Bytes earlierBefore = readAll(earlier + "persists.cfg");

    // The write goes to the own folder with the own title, laid out as the
    // builder lays it out.
    first.value = 7;
    second.value = 8;
    // The save ignores where the data came from: it replaces the own folder's newer file with
    // version 1 and the own title.
    ASSERT_TRUE(manager.saveSystemContext());
    EXPECT_EQ(readAll(own + "persists.cfg"), SystemContextFileBuilder(kContextTitle, 1).body(twoRecords(7, 8), kKey).build());
    EXPECT_EQ(readAll(earlier + "persists.cfg"), earlierBefore);
    EXPECT_EQ(manager.loadSystemContext(), 0);
    EXPECT_EQ(first.value, 7);

    // Nothing anywhere: the last source's code; no sources at all: 0.
    std::remove((own + "persists.cfg").c_str());
    std::remove((earlier + "persists.cfg").c_str());
    // With both files removed, the own source gives 1, then the earlier source gives 1, and that
    // last code is returned.
    EXPECT_EQ(manager.loadSystemContext(), 1);
    // A manager with no sources loads nothing and reports 0, but has nowhere to save.
    tov::ContextManager none;
    none.addSystemHolder(&first);
    EXPECT_EQ(none.loadSystemContext(), 0);
    EXPECT_FALSE(none.saveSystemContext());
}

TEST_F(SystemContextTest, TheFileNameIsTheManagersAndAFailedWriteKeepsTheOldFile) {
    const std::string own = folder("own");
    manager.setSystemFileName(u"keep.dat");
    manager.addSystemContextSource(wide(own), kContextTitle, 1);
    EXPECT_EQ(manager.getSystemContextFilePath(), wide(own) + u"keep.dat");
    first.value = 1;
    ASSERT_TRUE(manager.saveSystemContext());
    const Bytes before = readAll(own + "keep.dat");
    first.value = 2;
    // The second holder throws after the first has written its record, so the save fails partway;
    // the old bytes must still be there unchanged.
    second.saveFault = Fault::IOError;
    EXPECT_FALSE(manager.saveSystemContext());
    EXPECT_EQ(readAll(own + "keep.dat"), before);
}

// A positive VELMARIN_KILL_MOMENTS sets the number of rounds; if it is unset, zero, negative or
// not a number, 12 rounds run.
int killMoments() {
    const char* text = std::getenv("VELMARIN_KILL_MOMENTS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 12;
}

TEST_F(SystemContextTest, AWriterKilledAtAnyMomentLeavesAReadableFile) {
    const std::string own = folder("own");
    // Padding of 3 << 20 bytes makes each save long enough that a kill often lands inside a write.
    ValueHolder big(0, 3 << 20);
    tov::ContextManager writer;
    writer.setKey(kKey);
    writer.addSystemHolder(&big);
    writer.addSystemContextSource(wide(own), kContextTitle, 1);
    const std::u16string path = writer.getSystemContextFilePath();
    std::mt19937 random(20261214);
    std::int32_t lastSeen = 0;
    for (int moment = 0; moment < killMoments(); ++moment) {
        SCOPED_TRACE(moment);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child starts above any value seen so far and saves forever; only the kill, or a
            // failed save exiting with 3, ends it.
            for (big.value = lastSeen + 1;; ++big.value)
                if (!writer.saveSystemContext()) _exit(3);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(2, 80)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << WEXITSTATUS(status);
        // The read loads into the parent's own copy of big, which the child never touched.
        const std::int32_t result = writer.readSystemContextFile(path, kContextTitle, 1);
        // Before any complete write the file may not exist yet, and that is the only time code 1
        // is accepted.
        if (lastSeen == 0 && result == 1) continue;
        ASSERT_EQ(result, 0);
        // Every kill must leave either the previous file or a newer complete one, so the value
        // never goes backwards.
        ASSERT_GE(big.value, lastSeen);
        lastSeen = big.value;
    }
}

}  // namespace

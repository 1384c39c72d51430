// Damaged game-context files: every cut, random damage, and lengths that lie
// fail cleanly or load, and never cost more memory than the file's size and
// a little more.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "engine/context/GameContextFile.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/engine/context/ContextTestManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/GameContextFileBuilder.h"

namespace {

using velmarin::test::ByteWriter;
using velmarin::test::GameContextFileBuilder;

// Headroom over the file's size that a read may allocate: 1 << 20 is 1,048,576 bytes, so a
// 300-byte cut may cost at most 1,048,876 bytes.
constexpr std::size_t kAllowance = 1 << 20;

// Pixel colour for the fixture thumbnail; it puts x and y into different bytes so neighbouring
// pixels differ, and the int32 arithmetic is done before the cast.
std::uint32_t gradient(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x * 7 + (y * 13 << 8) + ((x ^ y) << 16));
}

// Body bytes for the fixtures: two "VALU"-tagged records, each an int32 then a zero uint32; each
// fixture passes its own pair so no two bodies are alike.
std::vector<std::uint8_t> holderRecords(std::int32_t a, std::int32_t b) {
    return ByteWriter().tag("VALU").i32(a).u32(0).tag("VALU").i32(b).u32(0).take();
}

// Three files the game writes: a small one, one with every item kind and a
// thumbnail, one with a history.
std::vector<std::vector<std::uint8_t>> fixtures() {
    const std::u16string title = velmarin::test::kTestContextTitle;
    std::vector<std::vector<std::uint8_t>> files;
    // The first fixture holds only a date item and a body written with key byte 0x5A, the key the
    // test constructor gives the manager.
    files.push_back(GameContextFileBuilder(title)
                        .item("date", "Date", GameContextFileBuilder::datePayload(1700000000))
                        .body(holderRecords(1, 2), 0x5A)
                        .endTag()
                        .build());
    files.push_back(GameContextFileBuilder(title)
                        .item("chapter", "Stri", GameContextFileBuilder::stringPayload(u"Chapter one"))
                        .item("use_time", "Intg", GameContextFileBuilder::intPayload(3600))
                        .item("date", "Date", GameContextFileBuilder::datePayload(1700000000))
                        .item("thumbnail", "Imag", GameContextFileBuilder::bmpPayload({24, 18}, gradient))
                        .body(holderRecords(3, 4), 0x5A)
                        .endTag()
                        .build());
    // The empty string item's payload is only its two zero terminator bytes, so this fixture also
    // covers a zero-length text.
    files.push_back(GameContextFileBuilder(title)
                        .item("comment", "Stri", GameContextFileBuilder::stringPayload(u""))
                        .body(holderRecords(5, 6), 0x5A)
                        .history(2, {holderRecords(7, 8), holderRecords(5, 6)}, 0x5A)
                        .endTag()
                        .build());
    return files;
}

class HostileContextFileTest : public ::testing::Test, public velmarin::test::ContextTestManager {
protected:
    HostileContextFileTest() {
        // The manager reads with the same key byte every fixture body was built with.
        manager.setKey(0x5A);
        manager.setSaveHistoryInFile(true);
    }

    // Reads bytes the ways the game does; each read's memory is bounded.
    void readEveryWay(const std::vector<std::uint8_t>& bytes) {
        // Every call overwrites the same file, so one temporary path serves every input.
        const std::string path = file("hostile.sdt");
        velmarin::test::writeAll(path, bytes);
        const std::u16string wide = velmarin::test::wide(path);
        velmarin::test::AllocationCounter counter;
        // Results are ignored on purpose: damaged bytes may pass or fail, and only the absence of
        // a crash and the bound below are checked.
        manager.readFileSummary(wide, nullptr);
        std::vector<std::string> wanted{"date"};
        manager.readFileSummary(wide, &wanted);
        manager.loadGame(wide);
        // The counter spans all three reads; the file size is printed on failure so a broken bound
        // names the input.
        EXPECT_LE(counter.largest(), bytes.size() + kAllowance) << bytes.size() << " bytes";
    }
};

TEST_F(HostileContextFileTest, TheFixturesLoad) {
    // Checks that the intact fixtures load and summarise, so failures in the other tests come from
    // the damage alone.
    for (const auto& bytes : fixtures()) {
        velmarin::test::writeAll(file("good.sdt"), bytes);
        EXPECT_TRUE(manager.loadGame(velmarin::test::wide(file("good.sdt"))));
        EXPECT_NE(manager.readFileSummary(velmarin::test::wide(file("good.sdt")), nullptr), nullptr);
    }
}

TEST_F(HostileContextFileTest, EveryCutFailsCleanly) {
    for (const auto& bytes : fixtures()) {
        // Every prefix from the empty file up to one byte short of the whole, so each field is cut
        // at each of its bytes.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            readEveryWay(cut);
        }
    }
}

TEST_F(HostileContextFileTest, RandomDamageFailsCleanlyOrLoads) {
    // A fixed seed makes input number i the same damage on every run.
    std::mt19937 rng(94);
    const auto files = fixtures();
    for (int i = 0; i < 20000; ++i) {
        // Input i damages a fresh copy of fixture i % 3.
        std::vector<std::uint8_t> bytes = files[static_cast<std::size_t>(i) % files.size()];
        velmarin::test::mutateBytes(bytes, rng);
        // In memory: the file system's part is the same for every input.
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        // The format carries the title and key the fixtures were built with; outputs give
        // readGameContext a place for each part it reads.
        tov::GameContextFormat format;
        format.title = velmarin::test::kTestContextTitle;
        format.keyByte = 0x5A;
        tov::ContextSummary summary;
        tov::ContextBlock body;
        std::int32_t position = 0;
        tov::ContextHistory history;
        tov::GameContextOutputs outputs;
        outputs.summary = &summary;
        outputs.body = &body;
        outputs.position = &position;
        outputs.history = &history;
        velmarin::test::AllocationCounter counter;
        // Only a successful read yields a body; restoring it checks that what the reader accepted
        // is also taken by restoreGameContext without a crash.
        if (tov::readGameContext(in, bytes.size(), format, outputs)) {
            ASSERT_NE(body, nullptr);
            manager.restoreGameContext(body);
        }
        // ASSERT stops at the first breach, and the index together with seed 94 rebuilds that
        // exact input.
        ASSERT_LE(counter.largest(), bytes.size() + kAllowance) << "input " << i;
    }
}

TEST_F(HostileContextFileTest, LengthsAndCountsThatLieAreRefusedBeforeAllocating) {
    const std::u16string title = velmarin::test::kTestContextTitle;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each case claims a size or count far beyond the bytes present; the 1024 x 1024 thumbnail
    // alone claims 1024 * 1024 * 3 = 3,145,728 pixel bytes.
    const Case cases[] = {
        {"body length 0x0FFFFFFF", GameContextFileBuilder(title).body(holderRecords(1, 2)).bodyLength(0x0FFFFFFF).build()},
        {"history count 2^32 - 1",
         GameContextFileBuilder(title).body(holderRecords(1, 2)).history(1, {holderRecords(1, 2)}, 0x5A, 0xFFFFFFFFu).build()},
        {"history block 0x0FFFFFFF",
         GameContextFileBuilder(title)
             .body(holderRecords(1, 2))
             .tail(ByteWriter().tag("GCQI").i32(1).u32(1).u32(0x0FFFFFFF).take())
             .build()},
        {"item size 0xFFFFFFFF",
         GameContextFileBuilder(title).item("x", "Zzzz", {}, 0xFFFFFFFFu).body(holderRecords(1, 2)).build()},
        {"thumbnail 1024 x 1024",
         GameContextFileBuilder(title)
             .item("thumbnail", "Imag",
                   ByteWriter().ascii("BM").u32(0).u32(0).u32(54).u32(40).i32(1024).i32(1024).u16(1).u16(24).zeros(24).take())
             .body(holderRecords(1, 2))
             .build()},
        {"string without end", GameContextFileBuilder(title).item("c", "Stri", std::vector<std::uint8_t>(150, 'a')).build()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = c.bytes;
        // Padded to 200 bytes, so the claim is far beyond what is there.
        bytes.resize(std::max<std::size_t>(bytes.size(), 200), 0);
        velmarin::test::writeAll(file("lie.sdt"), bytes);
        const std::u16string path = velmarin::test::wide(file("lie.sdt"));
        velmarin::test::AllocationCounter counter;
        // A tighter bound than kAllowance: for a 200-byte file it is 200 + 65,536 + 4,096 = 69,832
        // bytes, so each false claim must be refused before anything of that size is allocated.
        EXPECT_FALSE(manager.loadGame(path));
        EXPECT_LE(counter.largest(), bytes.size() + 64 * 1024 + 4096);
    }
}

TEST_F(HostileContextFileTest, NotAFileAtTheSlotPathNeverBlocks) {
    const std::string path = file("slot001.sdt");
    // A FIFO under the name slot 1 reads: unlike a regular file, opening it for reading can wait
    // for a writer that never comes.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::u16string wide = velmarin::test::wide(path);
    // In a child that an alarm ends, so a wait for a pipe's other end shows
    // as a failure instead of a hung suite.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGALRM's default action ends the child after 10 seconds, which the parent sees as a
        // signal rather than an exit.
        alarm(10);
        // All four calls must refuse the path; && stops at the first one that does not, and that
        // case also exits with 1.
        const bool clean = manager.readFileSummary(wide, nullptr) == nullptr && !manager.loadGame(wide) &&
                           !manager.saveCurrentGame(wide) && manager.readSlotSummary(1, nullptr) == nullptr;
        // _exit ends the child without running the exit handlers and destructors it copied from
        // the parent.
        _exit(clean ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by the alarm fails here and reports the signal number.
    ASSERT_TRUE(WIFEXITED(status)) << "the child was stopped by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

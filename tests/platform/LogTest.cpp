#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "tests/support/LogOutputsGuard.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelfRun.h"
#include "tests/support/TempDir.h"

using namespace lumo::log;

namespace {

// 5 March 2024, 07:08:09 UTC; the tests run with TZ=UTC.
lumo::util::TimeStamp fixedTime() { return {1709622489}; }

class RecordingOutput : public Output {
public:
    void write(std::u16string_view stamp, std::u16string_view text) override {
        entries.push_back({std::u16string(stamp), std::u16string(text)});
    }
    struct Entry {
        std::u16string stamp;
        std::u16string text;
    };
    std::vector<Entry> entries;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts the registry and the clock back after each test, and replaces the
// built-in outputs by recorders.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = getOutputs();
        setWallClock(fixedTime);
        for (OutputEntry& e : getOutputs()) {
            if (e.name == u"MessageBox") e.output = messageBox;
            if (e.name == u"DebugString") e.output = debugString;
        }
    }
    void TearDown() override {
        getOutputs() = saved_;
        setWallClock(nullptr);
    }

    std::shared_ptr<RecordingOutput> messageBox = std::make_shared<RecordingOutput>();
    std::shared_ptr<RecordingOutput> debugString = std::make_shared<RecordingOutput>();
    velmarin::test::TempDir dir_;

private:
    std::vector<OutputEntry> saved_;
};

}  // namespace

TEST_F(LogTest, BuiltInOutputsAndTheirLevels) {
    ASSERT_EQ(getOutputs().size(), 2u);
    EXPECT_EQ(getOutputs()[0].name, u"MessageBox");
    EXPECT_EQ(getOutputs()[0].level, 2);
    EXPECT_EQ(getOutputs()[1].name, u"DebugString");
    EXPECT_EQ(getOutputs()[1].level, 3);
}

TEST_F(LogTest, EntriesReachEveryOutputAtOrAboveTheirLevel) {
    auto userLog = std::make_shared<RecordingOutput>();
    ASSERT_TRUE(addOutput(u"UserLog", userLog, 3));
    struct Case {
        std::int32_t level;
        std::size_t messageBox, debugString, userLog;  // entries received so far
    };
    const Case cases[] = {{2, 1, 1, 1}, {3, 1, 2, 2}, {4, 1, 2, 2}, {1, 2, 3, 3}};
    for (const Case& c : cases) {
        write(c.level, u"entry at %d", c.level);
        EXPECT_EQ(messageBox->entries.size(), c.messageBox) << c.level;
        EXPECT_EQ(debugString->entries.size(), c.debugString) << c.level;
        EXPECT_EQ(userLog->entries.size(), c.userLog) << c.level;
    }
    EXPECT_EQ(messageBox->entries[0].text, u"entry at 2");
    EXPECT_EQ(messageBox->entries[0].stamp, u"24-03-05 07:08:09");

    // Level 4 reaches an output once its level is raised to 4.
    EXPECT_TRUE(setOutputLevel(u"DebugString", 4));
    write(4, u"information");
    EXPECT_EQ(debugString->entries.back().text, u"information");
    EXPECT_EQ(userLog->entries.size(), 3u);

    // "--log-level MessageBox:1" silences the boxes.
    EXPECT_TRUE(setOutputLevel(u"MessageBox", 1));
    write(2, u"error");
    EXPECT_EQ(messageBox->entries.size(), 2u);
    EXPECT_EQ(debugString->entries.back().text, u"error");

    EXPECT_FALSE(setOutputLevel(u"NoSuchOutput", 2));
    EXPECT_FALSE(setOutputLevel(u"messagebox", 2));
    EXPECT_EQ(getOutputs()[0].level, 1);
}

TEST_F(LogTest, NamesAreUnique) {
    EXPECT_FALSE(addOutput(u"DebugString", std::make_shared<RecordingOutput>(), 6));
    EXPECT_EQ(getOutputs().size(), 2u);
    EXPECT_TRUE(addOutput(u"Extra", std::make_shared<RecordingOutput>(), 6));
    EXPECT_EQ(getOutputs().back().name, u"Extra");
}

// A log is read by people with the usual tools (cat, less, grep): UTF-8
// lines, as standard error shows the entries.
TEST_F(LogTest, UserLogIsUtf8Lines) {
    const std::string path = dir_.file("user.log");
    ASSERT_TRUE(openUserLogFile(lumo::text::utf8ToUtf16(path)));
    EXPECT_EQ(getOutputs().back().name, u"UserLog");
    EXPECT_EQ(getOutputs().back().level, 3);
    write(3, u"%s %d", u"héllo", 5);
    write(2, u"😀 second");
    write(4, u"not written");
    // An undecodable byte of a file name shows as U+FFFD.
    write(3, u"File %s", std::u16string(u"a\xDCFF"));
    const std::string expected = "24-03-05 07:08:09 h\xC3\xA9llo 5\n24-03-05 07:08:09 \xF0\x9F\x98\x80 second\n"
                                 "24-03-05 07:08:09 File a\xEF\xBF\xBD\n";
    EXPECT_EQ(readFile(path), expected);

    // A second file is refused and the first stays in use.
    const std::string other = dir_.file("other.log");
    EXPECT_FALSE(openUserLogFile(lumo::text::utf8ToUtf16(other)));
    write(3, u"third");
    EXPECT_EQ(readFile(path), expected + "24-03-05 07:08:09 third\n");
    EXPECT_FALSE(std::ifstream(other).good());
}

TEST_F(LogTest, UserLogAppendsToAnExistingFile) {
    const std::string path = dir_.file("user.log");
    std::ofstream(path, std::ios::binary) << "old\n";
    ASSERT_TRUE(openUserLogFile(lumo::text::utf8ToUtf16(path)));
    write(3, u"new");
    EXPECT_EQ(readFile(path), "old\n24-03-05 07:08:09 new\n");
}

// A log of UTF-16 text, as earlier versions wrote it, would become a mix of
// two encodings that no tool reads: it is kept aside whole, replacing an older
// one kept so, and the log begins afresh, saying where the old one went.
TEST_F(LogTest, AUserLogOfUtf16TextIsKeptAsideAndBegunAfresh) {
    const std::string path = dir_.file("user.log");
    const std::string aside = path + ".old";
    const std::u16string oldText = u"23-01-02 03:04:05 an old entry\r\n";
    const std::string oldBytes(reinterpret_cast<const char*>(oldText.data()), oldText.size() * 2);
    std::ofstream(path, std::ios::binary) << oldBytes;
    std::ofstream(aside, std::ios::binary) << "older still\n";
    ASSERT_TRUE(openUserLogFile(lumo::text::utf8ToUtf16(path)));
    write(3, u"new");
    EXPECT_EQ(readFile(aside), oldBytes);
    EXPECT_EQ(readFile(path), "24-03-05 07:08:09 The log file " + path + " held UTF-16 text; it was kept as " + aside +
                                  ".\n24-03-05 07:08:09 new\n");
}

// Where the UTF-16 log cannot be set aside (a folder stands in the way), it is
// left as it is: no UTF-8 line is appended to it, and that is said.
TEST_F(LogTest, AUserLogOfUtf16TextThatCannotBeSetAsideIsLeftAlone) {
    const std::string path = dir_.file("user.log");
    const std::string aside = path + ".old";
    ASSERT_EQ(mkdir(aside.c_str(), 0700), 0);
    std::ofstream(aside + "/kept", std::ios::binary) << "x";
    const std::u16string oldText = u"23-01-02 03:04:05 an old entry\r\n";
    const std::string oldBytes(reinterpret_cast<const char*>(oldText.data()), oldText.size() * 2);
    std::ofstream(path, std::ios::binary) << oldBytes;
    ASSERT_TRUE(openUserLogFile(lumo::text::utf8ToUtf16(path)));
    write(3, u"new");
    EXPECT_EQ(readFile(path), oldBytes);
    ASSERT_EQ(debugString->entries.size(), 2u);
    EXPECT_EQ(debugString->entries[0].text,
              u"The log file " + lumo::text::utf8ToUtf16(path) +
                  u" holds UTF-16 text and cannot be renamed; nothing is written to it.");
}

// Only a plain file takes the log, and opening one never waits: a pipe would
// hold the game's start for ever, and a link planted in the save folder would
// point the entries at another file. Each is refused and said so.
TEST_F(LogTest, UserLogThatIsNotAPlainFileIsRefusedAndSaidSo) {
    const std::string notes = dir_.file("notes.txt");
    std::ofstream(notes, std::ios::binary) << "mine";
    const std::string link = dir_.file("link.log");
    ASSERT_EQ(symlink(notes.c_str(), link.c_str()), 0);
    const std::string dangling = dir_.file("dangling.log");
    ASSERT_EQ(symlink(dir_.file("made-through-the-link").c_str(), dangling.c_str()), 0);
    const std::string folder = dir_.file("folder.log");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string pipe = dir_.file("pipe.log");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Someone reading the pipe lets a writer's open through at once.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string unread = dir_.file("unread.log");
    ASSERT_EQ(mkfifo(unread.c_str(), 0600), 0);

    for (const std::string& path : {link, dangling, folder, pipe, unread}) {
        SCOPED_TRACE(path);
        std::erase_if(getOutputs(), [](const OutputEntry& e) { return e.name == u"UserLog"; });
        debugString->entries.clear();
        ASSERT_TRUE(openUserLogFile(lumo::text::utf8ToUtf16(path)));
        write(3, u"entry");
        ASSERT_EQ(debugString->entries.size(), 2u);
        EXPECT_EQ(debugString->entries[0].text, u"The log file " + lumo::text::utf8ToUtf16(path) +
                                                    u" is not a plain file; nothing is written to it.");
        EXPECT_EQ(debugString->entries[1].text, u"entry");
    }
    EXPECT_EQ(readFile(notes), "mine");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("made-through-the-link")));
    char byte;
    EXPECT_EQ(read(reader, &byte, 1), 0);  // nothing came through the pipe, and no writer holds it
    close(reader);
    struct stat st {};
    ASSERT_EQ(lstat(unread.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(LogTest, UserLogThatCannotBeOpenedIsStillRegistered) {
    ASSERT_TRUE(openUserLogFile(lumo::text::utf8ToUtf16(dir_.file("missing/folder/user.log"))));
    EXPECT_EQ(getOutputs().back().name, u"UserLog");
    write(2, u"lost");
    EXPECT_EQ(debugString->entries.size(), 1u);
    EXPECT_FALSE(openUserLogFile(lumo::text::utf8ToUtf16(dir_.file("user.log"))));
}

TEST_F(LogTest, LongEntriesAreCut) {
    const std::u16string text(3000, u'x');
    write(3, u"%s", text);
    ASSERT_EQ(debugString->entries.size(), 1u);
    EXPECT_EQ(debugString->entries[0].text, std::u16string(2047, u'x'));
    write(3, text.c_str());
    EXPECT_EQ(debugString->entries[1].text.size(), 2047u);
    // A 0 written by %c ends the text, as a terminated string would.
    write(3, u"a%cb", 0);
    EXPECT_EQ(debugString->entries[2].text, u"a");
    write(3, nullptr);
    EXPECT_EQ(debugString->entries[3].text, u"");
}

TEST_F(LogTest, TimeStamps) {
    EXPECT_EQ(formatTimeStamp(fixedTime()), u"24-03-05 07:08:09");
    EXPECT_EQ(formatTimeStamp({946684799}), u"99-12-31 23:59:59");
    EXPECT_EQ(formatTimeStamp({0}), u"70-01-01 00:00:00");
    // A time the calendar conversion cannot take gives an empty stamp.
    EXPECT_EQ(formatTimeStamp({INT64_MAX}), u"");
}

TEST_F(LogTest, RealOutputsWriteToStandardError) {
    // The tests run with SDL's offscreen driver, so the box falls back too.
    getOutputs()[0].output = std::make_shared<OutputToMessageBox>();
    getOutputs()[1].output = std::make_shared<OutputToDebugString>();
    // An error reaches both outputs, and standard error once; so does one the
    // box alone takes, and a warning, which only the debug output takes.
    ::testing::internal::CaptureStderr();
    write(2, u"Disk %s", u"full");
    setOutputLevel(u"DebugString", 1);
    write(2, u"Disk %s", u"still full");
    setOutputLevel(u"DebugString", 3);
    write(3, u"Disk %s", u"nearly full");
    // Unpaired surrogates (undecodable bytes of file names) show as U+FFFD.
    write(3, u"File %s", std::u16string(u"a\xDCFF\xD83D\xDE00"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "24-03-05 07:08:09 Disk full\n24-03-05 07:08:09 Disk still full\n"
              "24-03-05 07:08:09 Disk nearly full\n24-03-05 07:08:09 File a\xEF\xBF\xBD\xF0\x9F\x98\x80\n");
}

// Workers log (a movie's decoder, a sound stream's reader, the hand-over's
// server) while the main thread logs and registers outputs: every entry
// reaches standard error once and every output whole, however the threads
// meet.
TEST_F(LogTest, EntriesFromManyThreadsAtOnceEachArriveOnceAndWhole) {
    getOutputs()[0].output = std::make_shared<OutputToMessageBox>();
    getOutputs()[1].output = std::make_shared<OutputToDebugString>();
    const auto counted = std::make_shared<RecordingOutput>();
    ASSERT_TRUE(addOutput(u"Counted", counted, kLevelWarning));
    constexpr int kWorkers = 4;
    constexpr int kEntries = 200;
    std::vector<std::string> expected;
    for (int thread = 0; thread <= kWorkers; ++thread) {
        for (int i = 0; i < kEntries; ++i)
            expected.push_back("24-03-05 07:08:09 thread " + std::to_string(thread) + " entry " + std::to_string(i));
    }

    ::testing::internal::CaptureStderr();
    std::latch start(kWorkers + 1);
    std::vector<std::thread> workers;
    for (int thread = 1; thread <= kWorkers; ++thread) {
        workers.emplace_back([&start, thread] {
            start.arrive_and_wait();
            // Errors, which the box takes too, and warnings.
            for (int i = 0; i < kEntries; ++i) write(i % 2 ? kLevelError : kLevelWarning, u"thread %d entry %d", thread, i);
        });
    }
    std::vector<std::shared_ptr<RecordingOutput>> added;
    start.arrive_and_wait();
    for (int i = 0; i < kEntries; ++i) {
        write(kLevelWarning, u"thread %d entry %d", 0, i);
        if (i % 10 == 0) {
            added.push_back(std::make_shared<RecordingOutput>());
            const std::u16string name = u"Added" + lumo::text::utf8ToUtf16(std::to_string(i));
            EXPECT_TRUE(addOutput(name, added.back(), kLevelWarning));
        }
    }
    for (std::thread& worker : workers) worker.join();
    std::istringstream shown(::testing::internal::GetCapturedStderr());

    std::vector<std::string> lines;
    for (std::string line; std::getline(shown, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(lines == expected) << lines.size() << " lines for " << expected.size() << " entries";
    std::vector<std::string> received;
    for (const RecordingOutput::Entry& e : counted->entries)
        received.push_back(lumo::text::utf16ToUtf8(e.stamp + u" " + e.text));
    std::sort(received.begin(), received.end());
    EXPECT_TRUE(received == expected) << received.size() << " entries received for " << expected.size();
    // An output registered meanwhile takes what comes after it, the main
    // thread's own next entry among them.
    for (const std::shared_ptr<RecordingOutput>& output : added) EXPECT_FALSE(output->entries.empty());
}

namespace {

// What the two writers below are told, by environment variables.
constexpr const char* kSharedLogVariable = "VELMARIN_SHARED_LOG";
constexpr const char* kGoVariable = "VELMARIN_SHARED_LOG_GO";
constexpr const char* kWriterVariable = "VELMARIN_SHARED_LOG_WRITER";
constexpr int kLinesEachWriter = 500;
constexpr const char* kLogOpen = "the shared log is open\n";

// Lines of many lengths, so that one written over another shows.
std::u16string padding(int line) { return std::u16string(static_cast<std::size_t>(line * 7 % 61), u'.'); }

}  // namespace

// The half of the test below that runs in each of its two processes: the
// user log is opened, that is said on standard error, and once the go comes
// (the FIFO at kGoVariable opens) the lines are written.
TEST(LogWriterProcess, DISABLED_WritesItsLinesOnTheGo) {
    const char* log = std::getenv(kSharedLogVariable);
    const char* go = std::getenv(kGoVariable);
    const char* writer = std::getenv(kWriterVariable);
    if (!log || !go || !writer) GTEST_SKIP() << "run by LogTest.TwoProcessesWritingOneLogAtOnceKeepEveryLineWhole";
    const velmarin::test::LogOutputsGuard outputs;
    setWallClock(fixedTime);
    ASSERT_TRUE(setOutputLevel(u"MessageBox", 1));
    ASSERT_TRUE(setOutputLevel(u"DebugString", 1));
    ASSERT_TRUE(openUserLogFile(lumo::text::utf8ToUtf16(log)));
    std::fputs(kLogOpen, stderr);
    std::fflush(stderr);
    const int released = open(go, O_RDONLY);
    ASSERT_GE(released, 0);
    close(released);
    const std::u16string name = lumo::text::utf8ToUtf16(writer);
    for (int i = 0; i < kLinesEachWriter; ++i) write(kLevelWarning, u"%s line %d %s", name, i, padding(i));
    setWallClock(nullptr);
}

// A save file handed to a running game: the second copy of the game writes
// the log while the first one does. Both have the log open before either
// writes; every line of both comes out whole, none lost.
TEST_F(LogTest, TwoProcessesWritingOneLogAtOnceKeepEveryLineWhole) {
    const std::string log = dir_.file("user.log");
    const std::string go = dir_.file("go");
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    // This test program again, its report on standard error.
    const std::vector<std::string> arguments = {"-c", velmarin::test::selfRunCommand("LogWriterProcess.*") + " >&2",
                                                velmarin::test::selfPath()};
    std::vector<std::unique_ptr<velmarin::test::ChildProgram>> writers;
    std::vector<std::string> expected;
    for (const std::string name : {"first", "second"}) {
        writers.push_back(std::make_unique<velmarin::test::ChildProgram>(
            "/bin/sh", arguments,
            std::vector<std::pair<std::string, std::string>>{
                {kSharedLogVariable, log}, {kGoVariable, go}, {kWriterVariable, name}}));
        for (int i = 0; i < kLinesEachWriter; ++i) {
            expected.push_back("24-03-05 07:08:09 " + name + " line " + std::to_string(i) + " " +
                               lumo::text::utf16ToUtf8(padding(i)));
        }
    }
    // Each says so as soon as its log is open; the deadline is a hang guard only.
    for (const auto& writer : writers) {
        std::string said;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (said.find(kLogOpen) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            writer->readErrors(said, 1.0);
        ASSERT_NE(said.find(kLogOpen), std::string::npos) << said;
    }
    // Held open until both have ended: a writer that reaches the FIFO later
    // passes at once.
    const int release = open(go.c_str(), O_RDWR);
    ASSERT_GE(release, 0);
    for (const auto& writer : writers) {
        const velmarin::test::ProgramRun run = writer->finish(120);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
    }
    close(release);

    const std::string written = readFile(log);
    EXPECT_TRUE(written.empty() || written.back() == '\n');
    std::vector<std::string> lines;
    std::istringstream in(written);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> wrong;
    std::set_symmetric_difference(lines.begin(), lines.end(), expected.begin(), expected.end(),
                                  std::back_inserter(wrong));
    EXPECT_TRUE(wrong.empty()) << lines.size() << " lines for " << expected.size() << " entries; "
                               << wrong.size() << " lines not as written, the first: "
                               << (wrong.empty() ? "" : wrong.front());
}

TEST(LogLevelOptionTest, ParsesOutputColonLevel) {
    struct Case {
        const char16_t* value;
        bool valid;
        const char16_t* output;
        std::int32_t level;
    };
    const Case cases[] = {
        {u"MessageBox:1", true, u"MessageBox", 1},
        {u"UserLog:4", true, u"UserLog", 4},
        {u"DebugString:6", true, u"DebugString", 6},
        {u"DebugString: \t+3", true, u"DebugString", 3},
        {u"DebugString:5th", true, u"DebugString", 5},
        {u":2", true, u"", 2},
        {u"A:2:3", true, u"A", 2},
        {u"DebugString:9", false, nullptr, 0},
        {u"DebugString:0", false, nullptr, 0},
        {u"DebugString:-1", false, nullptr, 0},
        {u"DebugString:", false, nullptr, 0},
        {u"DebugString:x3", false, nullptr, 0},
        {u"DebugString:4294967299", false, nullptr, 0},
        {u"DebugString", false, nullptr, 0},
        {u"-s", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto option = parseLevelOption(c.value);
        ASSERT_EQ(option.has_value(), c.valid) << lumo::text::utf16ToUtf8(c.value);
        if (!option) continue;
        EXPECT_EQ(option->output, c.output);
        EXPECT_EQ(option->level, c.level);
    }
}

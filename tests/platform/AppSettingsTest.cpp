#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "platform/text/SystemCodePage.h"
#include "platform/text/Utf8.h"
#include "platform/util/AppSettings.h"
#include "platform/util/RegFile.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/FileReplaceCounter.h"

using lumo::util::AppSettings;

namespace {

class AppSettingsTest : public velmarin::test::SettingsFolderFixture {
protected:
    std::string userFile(const std::string& maker = "Maker", const std::string& app = "Game") const {
        return config() + "/" + maker + "/" + app + ".reg";
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
};

// Runs f in a child process; true when it exits with 0.
template <class F>
bool inChildProcess(F f) {
    const pid_t pid = fork();
    if (pid == 0) _exit(f() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char kGolden[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n"
    "\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\display]\n"
    "\"FullscreenWidth\"=dword:00000500\n"
    "\"Negative\"=dword:ffffffd6\n"
    "\"WindowResizable\"=dword:00000001\n"
    "\"Maximised\"=dword:00000000\n"
    "\"UserDataDirStr\"=\"/home/me/\\\"saves\\\"\\\\\"\n"
    "\"Title\"=\"\xE6\x97\xA5\xE6\x9C\xAC\"\n"
    "\n";

TEST_F(AppSettingsTest, ValuesWrittenByOneProcessAreReadByAnother) {
    ASSERT_TRUE(inChildProcess([] {
        AppSettings app(u"Maker", u"Game");
        if (!app.open(u"", true)) return false;
        app.closeKey();
        AppSettings s(u"Maker", u"Game");
        if (!s.open(u"display", true)) return false;
        s.writeInt("FullscreenWidth", 1280);
        s.writeInt("Negative", -42);
        s.writeBool("WindowResizable", true);
        s.writeBool("Maximised", false);
        s.writeString("UserDataDirStr", u"/home/me/\"saves\"\\");
        s.writeString("Title", u"\u65E5\u672C");
        return !s.hasError();
    }));
    EXPECT_EQ(readText(userFile()), kGolden);

    AppSettings s(u"Maker", u"Game");
    ASSERT_TRUE(s.open(u"display", false));
    EXPECT_EQ(s.readInt("FullscreenWidth", 0), 1280);
    EXPECT_EQ(s.readInt("fullscreenwidth", 0), 1280);  // names ignore letter case
    EXPECT_EQ(s.readInt("Negative", 0), -42);
    EXPECT_TRUE(s.readBool("WindowResizable"));
    EXPECT_FALSE(s.readBool("Maximised", true));
    EXPECT_EQ(s.readString(u"UserDataDirStr", u""), u"/home/me/\"saves\"\\");
    EXPECT_EQ(s.readString(u"Title", u""), u"\u65E5\u672C");
    EXPECT_TRUE(s.hasValue("Title"));
    EXPECT_FALSE(s.hasValue("Missing"));
    EXPECT_FALSE(s.hasError());
}

TEST_F(AppSettingsTest, WrongTypesAndMissingValuesGiveTheDefaultAndAStickyError) {
    AppSettings s(u"Maker", u"Game");
    ASSERT_TRUE(s.open(u"", true));
    s.writeString("text", u"42");
    s.writeInt("number", 7);
    ASSERT_FALSE(s.hasError());

    EXPECT_EQ(s.readInt("text", -1), -1);
    EXPECT_TRUE(s.hasError());
    EXPECT_EQ(s.readInt("number", 0), 7);
    EXPECT_TRUE(s.hasError());  // never cleared

    AppSettings t(u"Maker", u"Game");
    ASSERT_TRUE(t.open(u"", false));
    EXPECT_EQ(t.readString(u"number", u"dflt"), u"dflt");
    EXPECT_TRUE(t.hasError());

    AppSettings u(u"Maker", u"Game");
    ASSERT_TRUE(u.open(u"", false));
    EXPECT_TRUE(u.hasValue("text"));  // any type
    EXPECT_FALSE(u.hasError());
    EXPECT_TRUE(u.readBool("missing", true));
    EXPECT_TRUE(u.hasError());
}

TEST_F(AppSettingsTest, DeletingAValueIsNoErrorWhenItIsAbsent) {
    AppSettings s(u"Maker", u"Game");
    EXPECT_FALSE(s.deleteValue("x"));  // closed
    EXPECT_FALSE(s.hasError());
    ASSERT_TRUE(s.open(u"cat", true));
    s.writeInt("Width", 640);
    s.writeString("Name", u"n");
    EXPECT_FALSE(s.deleteValue("Missing"));
    EXPECT_FALSE(s.hasError());
    EXPECT_TRUE(s.deleteValue("width"));  // names ignore letter case
    EXPECT_FALSE(s.deleteValue("Width"));
    EXPECT_FALSE(s.hasError());
    EXPECT_EQ(readText(userFile()),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\cat]\n"
              "\"Name\"=\"n\"\n\n");

    // In a batch a deletion lands after the writes collected before it.
    s.beginBatch();
    s.writeInt("Later", 1);
    EXPECT_TRUE(s.deleteValue("Later"));
    EXPECT_TRUE(s.deleteValue("Name"));
    EXPECT_TRUE(s.hasValue("Name"));  // not yet
    s.writeInt("Kept", 2);
    EXPECT_TRUE(s.commitBatch());
    EXPECT_FALSE(s.hasValue("Later"));
    EXPECT_FALSE(s.hasValue("Name"));
    EXPECT_EQ(s.readInt("Kept", 0), 2);
    EXPECT_FALSE(s.hasError());

    // The machine-wide file is never changed.
    velmarin::test::TempDir::makeFolder(machine() + "/Maker");
    const std::string machineText =
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game]\n\"A\"=dword:00000001\n";
    writeText(machine() + "/Maker/Game.reg", machineText);
    AppSettings m(u"Maker", u"Game");
    ASSERT_TRUE(m.openLocalMachine(u""));
    EXPECT_FALSE(m.deleteValue("A"));
    m.beginBatch();
    EXPECT_FALSE(m.deleteValue("A"));
    EXPECT_FALSE(m.hasError());
    m.closeKey();
    EXPECT_EQ(readText(machine() + "/Maker/Game.reg"), machineText);
}

TEST_F(AppSettingsTest, StringsLongerThanTheReadBufferAreNotRead) {
    AppSettings s(u"Maker", u"Game");
    ASSERT_TRUE(s.open(u"", true));
    const std::u16string fits(AppSettings::kMaxStringBytes / 2 - 1, u'x');  // 8,192 bytes with the terminator
    const std::u16string tooLong(AppSettings::kMaxStringBytes / 2, u'y');
    s.writeString("fits", fits);
    s.writeString("long", tooLong);
    s.writeString("nul", std::u16string(u"ab\0cd", 5));
    ASSERT_FALSE(s.hasError());
    EXPECT_EQ(s.readString(u"fits", u"d"), fits);
    EXPECT_FALSE(s.hasError());
    EXPECT_EQ(s.readString(u"nul", u"d"), u"ab");
    EXPECT_EQ(s.readString(u"long", u"d"), u"d");
    EXPECT_TRUE(s.hasError());
}

TEST_F(AppSettingsTest, ClosedKeysWriteNothingAndTheErrorStays) {
    AppSettings s(u"Maker", u"Game");
    s.writeInt("x", 1);
    EXPECT_TRUE(s.hasError());
    EXPECT_FALSE(exists(userFile()));
    EXPECT_FALSE(s.hasValue("x"));

    ASSERT_TRUE(s.open(u"", true));
    s.writeInt("x", 2);
    EXPECT_TRUE(s.hasError());
    EXPECT_EQ(s.readInt("x", 0), 2);
}

TEST_F(AppSettingsTest, OpeningFollowsTheKeyPath) {
    AppSettings s(u"Maker", u"Game");
    EXPECT_FALSE(s.open(u"", false));  // nothing exists yet
    EXPECT_FALSE(exists(userFile()));
    ASSERT_TRUE(s.open(u"cat", true));
    EXPECT_FALSE(s.open(u"", true));  // already open
    s.writeInt("inCategory", 1);
    s.closeKey();
    EXPECT_FALSE(s.isOpen());

    ASSERT_TRUE(s.open(u"", false));  // the application key exists through its subkey
    EXPECT_FALSE(s.hasValue("inCategory"));
    s.closeKey();
    ASSERT_TRUE(s.open(u"CAT", false));
    EXPECT_TRUE(s.hasValue("inCategory"));
    s.closeKey();
    EXPECT_FALSE(s.open(u"other", false));

    AppSettings noApp(u"Maker", u"");
    EXPECT_FALSE(noApp.open(u"", true));
    AppSettings noMaker(u"", u"Game");
    EXPECT_FALSE(noMaker.open(u"", true));
    EXPECT_FALSE(noMaker.openLocalMachine(u""));
}

TEST_F(AppSettingsTest, NamesFromDataNeverLeaveTheSettingsFolder) {
    const std::u16string bad[] = {u"..", u".", u"a/b", u"/abs", u"a\\b", std::u16string(u"a\0b", 3), u"line\nbreak",
                                  std::u16string(300, u'm')};
    for (const std::u16string& name : bad) {
        AppSettings asMaker(name, u"Game");
        EXPECT_FALSE(asMaker.open(u"", true)) << lumo::text::utf16ToUtf8(name);
        AppSettings asApp(u"Maker", name);
        EXPECT_FALSE(asApp.open(u"", true)) << lumo::text::utf16ToUtf8(name);
    }
    // Nothing was made anywhere: not in the settings folder, not beside it.
    EXPECT_TRUE(std::filesystem::is_empty(config()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_.path()), {}), 3);

    // A category is a key name inside the file, whatever it holds.
    AppSettings s(u"Maker", u"Game");
    ASSERT_TRUE(s.open(u"../..", true));
    s.writeInt("v", 1);
    EXPECT_FALSE(s.hasError());
    EXPECT_TRUE(std::filesystem::exists(userFile()));
    AppSettings nul(u"Maker", u"Game");
    EXPECT_FALSE(nul.open(std::u16string(u"a\0b", 3), true));

    // Value names that the text cannot hold are refused, not mangled.
    s.writeInt(std::string_view("a\nb"), 1);
    EXPECT_TRUE(s.hasError());
}

TEST_F(AppSettingsTest, MachineWideKeyIsReadOnly) {
    AppSettings s(u"Maker", u"Game");
    EXPECT_FALSE(s.openLocalMachine(u""));
    EXPECT_FALSE(exists(machine() + "/Maker"));

    velmarin::test::TempDir::makeFolder(machine() + "/Maker");
    writeText(machine() + "/Maker/Game.reg",
              "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game\\cat]\n"
              "\"UserDataDirType\"=dword:00000003\n");
    EXPECT_FALSE(s.openLocalMachine(u"missing"));
    ASSERT_TRUE(s.openLocalMachine(u"cat"));
    EXPECT_EQ(s.readInt("UserDataDirType", 0), 3);
    EXPECT_FALSE(s.hasError());
    s.writeInt("UserDataDirType", 1);
    EXPECT_TRUE(s.hasError());
    EXPECT_EQ(s.readInt("UserDataDirType", 0), 3);
    s.closeKey();

    // The user's key is another key.
    EXPECT_FALSE(s.open(u"cat", false));
}

TEST_F(AppSettingsTest, DamagedFilesAreKeptAsideAndReported) {
    velmarin::test::TempDir::makeFolder(config() + "/Maker");
    const std::string damaged = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n\"a\"=dwo";
    writeText(userFile(), damaged);

    AppSettings s(u"Maker", u"Game");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.open(u"", false));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find(userFile()), std::string::npos) << reported;
    EXPECT_NE(reported.find("line 3"), std::string::npos) << reported;
    EXPECT_EQ(readText(userFile() + ".bad"), damaged);
    EXPECT_FALSE(exists(userFile()));

    // The same when the damage is first met by a write.
    writeText(userFile(), "garbage");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(s.open(u"", true));
    s.writeInt("a", 5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(".bad"), std::string::npos);
    EXPECT_EQ(readText(userFile() + ".bad"), "garbage");
    EXPECT_EQ(s.readInt("a", 0), 5);
    EXPECT_FALSE(s.hasError());
}

TEST_F(AppSettingsTest, AFileThatCannotBeReadIsNeverOverwritten) {
    std::filesystem::create_directories(userFile());  // a folder where the file should be
    AppSettings s(u"Maker", u"Game");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.open(u"", true));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_directory(userFile()));
}

TEST_F(AppSettingsTest, ReadsAHandEditedUtf16File) {
    velmarin::test::TempDir::makeFolder(config() + "/Maker");
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\r\n"
        u"\"Name\"=\"\u65E5\u672C\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        // The rewritten file starts with the header text itself, with no byte order mark before
        // it.
        bytes += static_cast<char>(c >> 8);
    }
    writeText(userFile(), bytes);
    AppSettings s(u"Maker", u"Game");
    ASSERT_TRUE(s.open(u"", false));
    EXPECT_EQ(s.readString(u"Name", u""), u"\u65E5\u672C");
    s.writeInt("added", 1);  // rewritten as UTF-8, the old value kept
    EXPECT_EQ(readText(userFile()).substr(0, 7), "Windows");
    EXPECT_EQ(s.readString(u"Name", u""), u"\u65E5\u672C");
}

TEST_F(AppSettingsTest, NarrowValueNamesAreInTheAnsiCodePage) {
    const std::uint32_t saved = lumo::text::systemCodePage();
    // Narrow value names are converted through the system code page, so the test switches it to
    // 932 first.
    ASSERT_TRUE(lumo::text::setSystemCodePage(932));
    AppSettings s(u"Maker", u"Game");
    ASSERT_TRUE(s.open(u"", true));
    s.writeString("\x83\x65\x83\x58\x83\x67", u"value");  // "\u30C6\u30B9\u30C8" in code page 932
    EXPECT_EQ(s.readString(u"\u30C6\u30B9\u30C8", u""), u"value");
    EXPECT_TRUE(s.hasValue("\x83\x65\x83\x58\x83\x67"));
    // In the file the name is stored as UTF-8.
    EXPECT_NE(readText(userFile()).find("\"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\"=\"value\""), std::string::npos);
    // Restored so that later tests see the code page the process had before.
    lumo::text::setSystemCodePage(saved);
}

TEST_F(AppSettingsTest, ObjectsSharingAFileKeepEachOthersValues) {
    AppSettings a(u"Maker", u"Game"), b(u"Maker", u"Game");
    ASSERT_TRUE(a.open(u"one", true));
    ASSERT_TRUE(b.open(u"two", true));
    // Two objects on different keys of one file write in turn, and each must keep the values the
    // other wrote.
    for (int i = 0; i < 5; ++i) {
        a.writeInt("a", i);
        b.writeInt("b", i * 10);
    }
    // The last values written were 4 and 4 × 10 = 40.
    EXPECT_EQ(a.readInt("a", -1), 4);
    EXPECT_EQ(b.readInt("b", -1), 40);

    // Two processes writing at once lose nothing either.
    auto writer = [](const char* name) {
        return [name] {
            AppSettings s(u"Maker", u"Game");
            if (!s.open(u"shared", true)) return false;
            for (int i = 0; i < 50; ++i) s.writeInt(std::string(name) + std::to_string(i), i);
            return !s.hasError();
        };
    };
    // The child writes x0 to x49 while the parent writes y0 to y49 into the same key at the same
    // time.
    const pid_t other = fork();
    if (other == 0) _exit(writer("x")() ? 0 : 1);
    EXPECT_TRUE(writer("y")());
    int status = 0;
    waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    AppSettings s(u"Maker", u"Game");
    ASSERT_TRUE(s.open(u"shared", false));
    // All 100 values must be in the file.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(s.readInt("x" + std::to_string(i), -1), i);
        EXPECT_EQ(s.readInt("y" + std::to_string(i), -1), i);
    }
}

TEST_F(AppSettingsTest, ABatchReplacesTheFileOnceAndCanClearAKey) {
    {
        // The setup object is gone before the counting starts.
        AppSettings setup(u"Maker", u"Game");
        ASSERT_TRUE(setup.open(u"list", true));
        for (int i = 0; i < 10; ++i) setup.writeInt("old" + std::to_string(i), i);
    }
    // Counts replacements of files in the maker folder from here on.
    velmarin::test::FileReplaceCounter renames(config() + "/Maker");
    ASSERT_TRUE(renames.valid());
    AppSettings other(u"Maker", u"Game");
    ASSERT_TRUE(other.open(u"", false));
    // A single write outside a batch replaces the file once.
    other.writeString("Kept", u"yes");  // outside any batch: written at once
    EXPECT_EQ(renames.take(), 1);
    {
        AppSettings s(u"Maker", u"Game");
        ASSERT_TRUE(s.open(u"list", true));
        s.beginBatch();
        // Inside a batch, clearing the key's values takes effect only at the commit.
        s.clearValues();
        for (int i = 0; i < 100; ++i) s.writeInt("new" + std::to_string(i), i);
        s.writeString("text", u"t");
        // Nothing reached the file yet.
        EXPECT_EQ(s.readInt("old3", -1), 3);
        EXPECT_FALSE(s.hasValue("new0"));
        // The clear and 101 writes together give one replacement.
        EXPECT_TRUE(s.commitBatch());
        EXPECT_EQ(renames.take(), 1);
        // This commit replaces nothing: the next count, 1, comes only from the destructor.
        EXPECT_TRUE(s.commitBatch());  // nothing left to write
        s.beginBatch();
        // This batch is left open for the destructor to commit.
        s.writeInt("last", 7);
    }  // closing commits the open batch
    EXPECT_EQ(renames.take(), 1);
    AppSettings check(u"Maker", u"Game");
    ASSERT_TRUE(check.open(u"list", false));
    EXPECT_FALSE(check.hasValue("old3"));
    EXPECT_EQ(check.readInt("new99", -1), 99);
    EXPECT_EQ(check.readInt("last", -1), 7);
    EXPECT_EQ(check.readString(u"text", u""), u"t");
    EXPECT_FALSE(check.hasError());
    // The object still open on the application key reads its own value, untouched by the batch on
    // list.
    EXPECT_EQ(other.readString(u"Kept", u""), u"yes");  // another key keeps its values
}

// A scratch folder in memory when the machine has one, so that ten thousand
// flushed writes take seconds rather than minutes; the atomic replacement is the
// same on every file system.
std::unique_ptr<velmarin::test::TempDir> fastScratchFolder() {
    const char* saved = std::getenv("TMPDIR");
    const std::string old = saved ? saved : "";
    // /dev/shm is used only when it is a folder this process can write to. TMPDIR points there
    // only while the TempDir is made.
    if (std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    auto folder = std::make_unique<velmarin::test::TempDir>("velmarin-kill");
    // Puts back the previous TMPDIR, or removes the variable when there was none, so the rest of
    // the process sees the environment as before.
    if (saved) {
        setenv("TMPDIR", old.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    return folder;
}

TEST_F(AppSettingsTest, KillingAWriterAtAnyMomentLeavesAReadableFile) {
    const auto scratch = fastScratchFolder();
    // The user settings folder is moved to the scratch folder, so the file below is the one
    // AppSettings writes.
    setenv("XDG_CONFIG_HOME", scratch->path().c_str(), 1);
    const std::string file = scratch->path() + "/Maker/Game.reg";
    constexpr int kWrites = 10000;
    constexpr int kRounds = 24;

    // Each round waits for its writer's first write, however long a loaded
    // machine takes to start it, then kills it a few moments later, in the
    // middle of one of the writes that follow.
    std::mt19937 rng(2026);
    // written counts the writes known to have reached the file: the stored counter + 1.
    int rounds = 0, written = 0;
    // The loop stops after 24 rounds, or once all 10,000 writes are in.
    while (rounds < kRounds && written < kWrites) {
        int progress[2];
        // The pipe tells the parent when the child's first write has finished.
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(progress[0]);
            // Carries on from the last write that reached the file.
            AppSettings s(u"Maker", u"Game");
            if (!s.open(u"", true)) _exit(1);
            // A missing counter reads as −1, so a fresh file starts from 0.
            for (int i = s.readInt("counter", -1) + 1; i < kWrites; ++i) {
                // A size that changes with every write, so a torn file would show.
                if (i % 2 == 0) {
                    s.writeInt("counter", i);
                } else {
                    // The text is i % 97 + 3 units long, for example 3 + 3 = 6 units at i = 3.
                    s.writeString("text", std::u16string(static_cast<std::size_t>(i % 97), u'z') + u"end");
                    s.writeInt("counter", i);
                }
                // Only the first write signals. After it the write end is closed and marked −1.
                if (progress[1] >= 0) {
                    [[maybe_unused]] const ssize_t n = write(progress[1], "w", 1);
                    close(progress[1]);
                    progress[1] = -1;
                }
            }
            _exit(0);
        }
        // The parent closes its own write end, so its read sees end of file if the child exits
        // without writing.
        close(progress[1]);
        char first = 0;
        [[maybe_unused]] const ssize_t n = read(progress[0], &first, 1);  // 0 when the writer ended first
        close(progress[0]);
        // Between 0 and 2999 µs pass between the first write and the kill.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ++rounds;

        // After each kill the file must exist and parse as a whole. If it does not, the failing
        // line and the text are printed.
        ASSERT_TRUE(exists(file)) << "round " << rounds;
        const std::string text = readText(file);
        std::size_t line = 0;
        ASSERT_TRUE(lumo::util::parseRegFile(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), &line))
            << "round " << rounds << " line " << line << "\n" << text;
        AppSettings s(u"Maker", u"Game");
        ASSERT_TRUE(s.open(u"", false));
        const int before = written;
        written = s.readInt("counter", -1) + 1;
        ASSERT_FALSE(s.hasError()) << "round " << rounds;
        // Every round must get further than the last, since its first write finished before the
        // signal.
        ASSERT_GT(written, before) << "round " << rounds;
    }
    // No round ever met a damaged file to set aside.
    EXPECT_FALSE(exists(file + ".bad"));
    // Whatever a killed writer left behind is gone after the next write.
    AppSettings s(u"Maker", u"Game");
    ASSERT_TRUE(s.open(u"", false));
    s.writeInt("last", 1);
    // Exactly one entry remains in the maker folder: the settings file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch->path() + "/Maker"), {}), 1);
    // Rounds and writes reached are recorded in the test report.
    RecordProperty("rounds", rounds);
    RecordProperty("writes", written);
}

}  // namespace

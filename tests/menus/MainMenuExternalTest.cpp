// The main menu's open items: what reaches the desktop's opener, started as
// the game starts it (a stand-in "xdg-open" first on PATH records what it
// was given), and what is refused.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/posix/ExternalOpenerPosix.h"
#include "platform/text/Utf8.h"
#include "tests/menus/MainMenuFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using lumo::text::decodeFileName;
using velmarin::test::MainMenuFixture;
using velmarin::test::OptionNode;
using velmarin::test::pump;
using velmarin::test::TempDir;

// Each test gets its own temporary root holding bin, runs and "game dir", the last with a manual
// page. PATH is saved in SetUp and put back in TearDown, because installRecordingOpener changes it
// for the whole process.
class MainMenuExternalTest : public MainMenuFixture {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        // PATH may be unset, so the optional keeps unset apart from empty and TearDown can restore
        // exactly what was there.
        savedPath_ = path ? std::optional<std::string>(path) : std::nullopt;
        TempDir::makeFolder(bin());
        TempDir::makeFolder(runs());
        TempDir::makeFolder(game());
        TempDir::makeFolder(game() + "/manual");
        // The page must exist: "manual/index.html" is accepted while "manual/missing.html" is
        // refused in the refusal test.
        std::ofstream(game() + "/manual/index.html") << "<html></html>\n";
    }
    void TearDown() override {
        if (savedPath_) {
            setenv("PATH", savedPath_->c_str(), 1);
        } else {
            unsetenv("PATH");
        }
    }

    std::string bin() const { return root_dir_.file("bin"); }
    std::string runs() const { return root_dir_.file("runs"); }
    // Because of the space in this folder name, both the recorded working folder and the resolved
    // file paths contain a space.
    std::string game() const { return root_dir_.file("game dir"); }

    // An "xdg-open" that writes, per run, its working folder and then every
    // argument, each ended by a NUL byte, into a file of its own in runs().
    void installRecordingOpener() {
        // Each run writes to a file named after its process id, first as ".part" and then renamed,
        // so awaitRuns never reads a half-written record.
        const std::string script = bin() + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "out='" << runs() << "'/run.$$\n"
                                 "{ pwd -P; printf '\\0'; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } "
                                 "> \"$out.part\" && mv \"$out.part\" \"$out\"\n";
        // Without the execute bits, the shell would not run the script when it is found on PATH.
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        // bin comes first so this script wins over any system xdg-open. /usr/bin and /bin stay on
        // PATH so that sh and mv still resolve.
        setenv("PATH", (bin() + ":/usr/bin:/bin").c_str(), 1);
    }

    // The finished records of the stand-in's runs, once there are count of them.
    std::vector<std::vector<std::string>> awaitRuns(std::size_t count) const {
        std::vector<std::vector<std::string>> records;
        // The opener runs as a separate process, so this polls up to 3000 times 10 ms, about 30 s.
        // On timeout it returns what it found, and the caller's size assertion reports the
        // shortfall.
        for (int i = 0; i < 3000; ++i) {
            records.clear();
            for (const auto& file : std::filesystem::directory_iterator(runs())) {
                if (file.path().extension() == ".part") continue;
                std::ifstream in(file.path(), std::ios::binary);
                std::ostringstream s;
                s << in.rdbuf();
                std::vector<std::string> fields;
                std::string field;
                // A field ends at each NUL. pwd prints a newline before its NUL, which is why the
                // tests expect folder + "\n".
                for (char c : s.str()) {
                    if (c == '\0') {
                        fields.push_back(field);
                        field.clear();
                    } else {
                        field += c;
                    }
                }
                records.push_back(fields);
            }
            if (records.size() >= count) return records;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return records;
    }

    // The game in "game dir" with one open item per path, ids "open0", "open1", ...
    void useGame(const std::vector<std::u16string>& paths) {
        std::vector<OptionNode> items;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::u16string n = decodeFileName(std::to_string(i));
            items.push_back(entry({{"Type", text(u"OpenExternal")},
                                   {"Id", text(u"open" + n)},
                                   {"Name", text(u"Open " + n)},
                                   {"Path", text(paths[i])}}));
        }
        velmarin::test::ScenarioBuilder builder;
        builder.codePages(932, 932, 1200);
        builder.options(
            OptionNode::map({{"MainMenu", OptionNode::map({{"Items", OptionNode::tuple(std::move(items))}})}}));
        const std::string file = game() + "/game.sec5";
        builder.writeTo(file);
        auto reader = std::make_shared<tov::SecReader>();
        ASSERT_TRUE(reader->open(decodeFileName(file)));
        reader_ = reader;
        command_.reset();
    }

    // Opens the menu and presses the item of that number.
    void pressItem(std::size_t index) {
        open();
        // The button id is "button" followed by the item id "open<n>" given in useGame.
        auto* item = button("buttonopen" + std::to_string(index));
        ASSERT_NE(item, nullptr);
        clickOn(*item);
        EXPECT_FALSE(isOpen()) << "an open item closes the menu";
        EXPECT_EQ(pause_->pauseCount(), 0);
    }

    TempDir root_dir_{"velmarin-mainmenu"};
    std::optional<std::string> savedPath_;
    // Tests that point openerInUse_ here start real processes. The last test leaves it alone, so
    // requests go to opener_, which only records them.
    lumo::core::ExternalOpenerPosix posixOpener_;
};

TEST_F(MainMenuExternalTest, AddressesAndFilesOfTheGameReachTheOpenerAsOneArgumentEach) {
    installRecordingOpener();
    openerInUse_ = &posixOpener_;
    // The shell text must arrive as one literal argument. The later checks in three folders
    // confirm that no "pwned" file was created.
    const std::u16string injection = u"https://example.org/?q=;$(touch pwned)";
    useGame({u"https://example.org/a b", u"manual/index.html", injection});
    // canonical matches pwd -P, which prints the path with symlinks resolved.
    const std::string folder = std::filesystem::canonical(game()).string();
    const std::string page = std::filesystem::canonical(game() + "/manual/index.html").string();

    pressItem(0);
    auto records = awaitRuns(1);
    ASSERT_EQ(records.size(), 1u);
    // An address containing a space still arrives as a single argument after the working folder.
    EXPECT_EQ(records[0], (std::vector<std::string>{folder + "\n", "https://example.org/a b"}));

    // The runs folder is emptied between presses so that awaitRuns(1) sees only the new run.
    std::filesystem::remove_all(runs());
    TempDir::makeFolder(runs());
    pressItem(1);
    records = awaitRuns(1);
    ASSERT_EQ(records.size(), 1u);
    // The relative path reaches the opener as the full path of the file inside the game folder.
    EXPECT_EQ(records[0], (std::vector<std::string>{folder + "\n", page}));

    std::filesystem::remove_all(runs());
    TempDir::makeFolder(runs());
    pressItem(2);
    records = awaitRuns(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (std::vector<std::string>{folder + "\n", "https://example.org/?q=;$(touch pwned)"}));
    EXPECT_FALSE(std::filesystem::exists(game() + "/pwned"));
    EXPECT_FALSE(std::filesystem::exists(bin() + "/pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(MainMenuExternalTest, PathsOutsideTheGameAndOtherSchemesAreRefusedAndLogged) {
    installRecordingOpener();
    openerInUse_ = &posixOpener_;
    // These are escaping the folder, an absolute path, the file and javascript schemes, and a file
    // that does not exist.
    const std::vector<std::u16string> refused = {u"../x", u"/x/y", u"file:x", u"javascript:x",
                                                 u"manual/missing.html"};
    std::vector<std::u16string> paths = refused;
    paths.push_back(u"mailto:someone@example.org");
    useGame(paths);
    const auto log = velmarin::test::captureLog(u"MainMenuExternalTest", lumo::log::kLevelWarning);

    for (std::size_t i = 0; i < refused.size(); ++i) {
        pressItem(i);
        // Each refusal adds exactly one warning, and that warning names the refused path.
        ASSERT_EQ(log->lines.size(), i + 1) << "refusing the item logs one line";
        EXPECT_NE(log->lines[i].find(refused[i]), std::u16string::npos);
    }
    // Only the accepted address after them ever starts the opener.
    pressItem(refused.size());
    // None of the refused items started the opener, so the only record comes from the mailto
    // press.
    const auto records = awaitRuns(1);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 2u);
    EXPECT_EQ(records[0][1], "mailto:someone@example.org");
    // The accepted address adds no warning.
    EXPECT_EQ(log->lines.size(), refused.size());
}

TEST_F(MainMenuExternalTest, TheOpenerWorksInTheScenarioFolderAndTheMenuClosesWhateverItAnswers) {
    useGame({u"https://example.org/", u"manual/index.html"});
    // pressItem still expects the menu closed when the opener answers false.
    opener_.result = false;
    pressItem(0);
    opener_.result = true;
    pressItem(1);
    const std::u16string folder = reader_->folder();
    ASSERT_EQ(opener_.requests.size(), 2u);
    EXPECT_EQ(opener_.requests[0].target, u"https://example.org/");
    EXPECT_EQ(opener_.requests[0].workingFolder, folder);
    EXPECT_EQ(opener_.requests[1].workingFolder, folder);
    // Both sides are canonicalized because the target is a resolved file path, not the relative
    // text from the item.
    EXPECT_EQ(std::filesystem::canonical(lumo::text::encodeFileName(opener_.requests[1].target)).string(),
              std::filesystem::canonical(game() + "/manual/index.html").string());
}

}  // namespace

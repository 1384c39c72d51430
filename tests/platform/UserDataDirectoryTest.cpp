/*
 * Tests how the user data (save) folder is chosen and made. buildPath falls through from kind 1 (a
 * chosen folder) to kind 2 (under the data folder) to kind 3 (a UserData folder under a base
 * folder). Stored choices are read from user settings first, then machine settings. Folders the
 * user does not own, or others may write to, are refused, folders made for the user get mode 0700,
 * and join-only calls create nothing. The fixture supplies scratch settings, machine and data
 * folders, and the helpers here store choices, list the scratch tree and build the paths each case
 * expects.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "platform/core/App.h"
#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"
#include "platform/util/AppSettings.h"
#include "platform/util/UserDataDirectory.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/ForeignUserProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnedFolderCases.h"
#include "tests/support/WorkingFolder.h"

using namespace lumo::util;
using lumo::text::utf16ToUtf8;
using lumo::text::utf8ToUtf16;
using velmarin::test::ForeignUserProcess;

namespace lumo::util {

// Found by gtest so failure messages show a refused folder as its path and reason; any reason
// other than kNotOwnFolder is printed as "others may write".
void PrintTo(const RefusedSaveFolder& r, std::ostream* out) {
    *out << utf16ToUtf8(r.folder) << (r.reason == FolderRefusal::kNotOwnFolder ? " (not own)" : " (others may write)");
}

}  // namespace lumo::util

namespace {

// The shape a result's refused list has when exactly one folder was refused.
std::vector<RefusedSaveFolder> refusedFor(const std::string& folder, FolderRefusal reason) {
    return {{utf8ToUtf16(folder), reason}};
}

// The exact warning text the concurrent test expects for each refused folder.
std::u16string notUsed(const std::string& folder) {
    return u"The save folder " + utf8ToUtf16(folder) + u" is not used: others may write to it.";
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    // lstat describes a link itself rather than its target. Only the permission bits are kept, and
    // a missing path gives 0.
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class UserDataDirectoryTest : public velmarin::test::SettingsFolderFixture {
protected:
    // Writes a kind and folder text under the Maker/Game key, or under its category subkey when
    // one is given. The ASSERTs only leave this helper, so the test goes on after a failed write.
    void storeUserChoice(std::int32_t kind, std::u16string_view folder, std::u16string_view category = u"") {
        AppSettings s(u"Maker", u"Game");
        ASSERT_TRUE(s.open(category, true));
        s.writeInt("UserDataDirType", kind);
        s.writeString("UserDataDirStr", folder);
        ASSERT_FALSE(s.hasError());
    }
    // Writes the machine-wide choice as a registry-export text file. The kind follows seven zeros,
    // so only kinds 0 to 9 give the eight-digit dword.
    void storeMachineChoice(std::int32_t kind, const std::string& folder = "") {
        velmarin::test::TempDir::makeFolder(machine() + "/Maker");
        writeText(machine() + "/Maker/Game.reg",
                  "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game]\n"
                  "\"UserDataDirType\"=dword:0000000" + std::to_string(kind) + "\n\"UserDataDirStr\"=\"" + folder +
                  "\"\n");
    }
    // Every path below the scratch folder, folders with a trailing "/".
    std::set<std::string> tree() const {
        // Listing every path lets a join-only call be checked for creating nothing at all anywhere
        // in the scratch tree.
        std::set<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path()))
            paths.insert(entry.path().string() + (entry.is_directory() ? "/" : ""));
        return paths;
    }
    std::string base() const { return root_.file("base"); }
    // Where kind 3 puts the user's folder: UserData/<user name> under the base folder.
    std::string userDataFolder() const { return base() + "/UserData/" + utf16ToUtf8(getUserName()); }
    static bool isFolder(const std::string& path) { return std::filesystem::is_directory(path); }
};

TEST_F(UserDataDirectoryTest, FolderKindsFallThroughInOrder) {
    velmarin::test::TempDir::makeFolder(base());
    const std::string chosen = root_.file("chosen");
    velmarin::test::TempDir::makeFolder(chosen);
    struct Case {
        const char* what;
        std::int32_t kind;
        std::string folder;
        const char16_t* application;
        std::int32_t expectedKind;
        std::string expectedPath;
        std::string expectedSecond;
    };
    // The second path is the root of the kind used: the chosen folder itself for kind 1, the data
    // folder for 2, the base folder for 3. A missing or empty kind 1 folder falls to 2, and kind 2
    // without a usable application name falls to 3.
    const Case cases[] = {
        {"kind 1, existing folder", 1, chosen + "/", u"Game", 1, chosen, chosen},
        {"kind 1, missing folder", 1, chosen + "/missing", u"Game", 2, data() + "/Maker/Game", data()},
        {"kind 1, empty folder text", 1, "", u"Game", 2, data() + "/Maker/Game", data()},
        {"kind 2", 2, "", u"Game", 2, data() + "/Maker/Game", data()},
        {"kind 0 counts as 2", 0, "", u"Game", 2, data() + "/Maker/Game", data()},
        {"kind 2 without application", 2, "", u"", 3, userDataFolder(), base()},
        {"kind 1 falls to 2 then 3", 1, chosen + "/missing", u"", 3, userDataFolder(), base()},
        {"kind 3", 3, chosen, u"Game", 3, userDataFolder(), base()},
        {"kind 2 with a name leading out", 2, "", u"..", 3, userDataFolder(), base()},
    };
    for (const Case& c : cases) {
        // The base is passed with a trailing "/", but the expected paths have none, so the results
        // come back without a trailing separator.
        const UserDataDirResult r = UserDataDirectory::buildPath(c.kind, utf8ToUtf16(c.folder), u"Maker", c.application,
                                                                 u"", utf8ToUtf16(base() + "/"), false);
        EXPECT_EQ(r.kind, c.expectedKind) << c.what;
        EXPECT_EQ(utf16ToUtf8(r.path), c.expectedPath) << c.what;
        EXPECT_EQ(utf16ToUtf8(r.secondPath), c.expectedSecond) << c.what;
        // Not join only, so the folder of whichever kind was used must exist afterwards.
        EXPECT_TRUE(isFolder(c.expectedPath)) << c.what;
    }
    // Nothing was made for the ".." application: the data folder holds only what the table expects.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data()), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data() + "/Maker"), {}), 1);
    // The category becomes one more folder level below the application.
    EXPECT_EQ(utf16ToUtf8(resolveUserDataFolder(2, u"", u"Maker", u"Game", u"cat", u"", false)),
              data() + "/Maker/Game/cat");
}

TEST_F(UserDataDirectoryTest, ManufacturersThatLeaveTheDataFolderAreRefused) {
    velmarin::test::TempDir::makeFolder(base());
    // Names that are "." or "..", contain either separator or are absolute are refused as the
    // maker and as the category, and each call falls to kind 3.
    for (const std::u16string maker : {u"..", u".", u"a/b", u"/abs", u"a\\b", u"../escape"}) {
        const auto r = UserDataDirectory::buildPath(2, u"", maker, u"Game", u"", utf8ToUtf16(base()), false);
        EXPECT_EQ(r.kind, 3) << utf16ToUtf8(maker);
        // The same names as a category, join only, must also fall to kind 3.
        const auto joined = UserDataDirectory::buildPath(2, u"", u"Maker", u"Game", maker, utf8ToUtf16(base()), true);
        EXPECT_EQ(joined.kind, 3) << "category " << utf16ToUtf8(maker);
    }
    // Only the kind 3 folders were made; nothing beside the data folder.
    EXPECT_TRUE(std::filesystem::is_empty(data()));
    EXPECT_FALSE(std::filesystem::exists(root_.file("escape")));
    EXPECT_FALSE(std::filesystem::exists(root_.file("Game")));
}

TEST_F(UserDataDirectoryTest, JoinOnlyCreatesNothing) {
    // Join only builds the kind 2 path without checking whether it exists or creating it.
    const auto r = UserDataDirectory::buildPath(2, u"", u"Maker", u"Game", u"cat", u"", true);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(utf16ToUtf8(r.path), data() + "/Maker/Game/cat");
    EXPECT_EQ(utf16ToUtf8(r.secondPath), data());
    EXPECT_FALSE(std::filesystem::exists(data() + "/Maker"));

    // Even when the data folder itself is missing.
    setenv("XDG_DATA_HOME", root_.file("nothing/here/").c_str(), 1);
    // Join only works even though no part of this data folder exists, and still creates nothing.
    EXPECT_EQ(utf16ToUtf8(resolveUserDataFolder(2, u"", u"M", u"A", u"", u"", true)), root_.file("nothing/here/M/A"));
    EXPECT_FALSE(std::filesystem::exists(root_.file("nothing")));
}

TEST_F(UserDataDirectoryTest, MissingDataFolderIsCreatedAndHomeIsTheDefault) {
    // Without XDG_DATA_HOME the data folder is .local/share under HOME.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", root_.file("home").c_str(), 1);
    EXPECT_EQ(utf16ToUtf8(getAppDataFolder()), root_.file("home/.local/share"));
    EXPECT_EQ(utf16ToUtf8(resolveUserDataFolder(2, u"", u"Maker", u"Game", u"", u"", false)),
              root_.file("home/.local/share/Maker/Game"));
    // Not join only, so every missing level down to Game was created.
    EXPECT_TRUE(isFolder(root_.file("home/.local/share/Maker/Game")));

    // A relative XDG_DATA_HOME is ignored and the HOME default applies.
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    EXPECT_EQ(utf16ToUtf8(getAppDataFolder()), root_.file("home/.local/share"));
}

TEST_F(UserDataDirectoryTest, NothingCreatableGivesKindZero) {
    // A file where the base folder should be, so kind 3 cannot be made either.
    writeText(base(), "a file in the way");
    const auto r = UserDataDirectory::buildPath(3, u"", u"Maker", u"Game", u"", utf8ToUtf16(base()), false);
    // Kind 3 is the last fallback; when it fails the result is kind 0 with both paths empty.
    EXPECT_EQ(r.kind, 0);
    EXPECT_TRUE(r.path.empty());
    EXPECT_TRUE(r.secondPath.empty());
}

TEST_F(UserDataDirectoryTest, KindThreeDefaultsToTheProgramFolder) {
    // An empty base folder means the program's own folder, with its trailing separator removed.
    const auto r = UserDataDirectory::buildPath(3, u"", u"Maker", u"Game", u"", u"", true);
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.secondPath, lumo::io::fs::removeTrailingSeparator(lumo::core::getModuleDirectory()));
    EXPECT_EQ(r.path, r.secondPath + u"/UserData/" + getUserName());
}

TEST_F(UserDataDirectoryTest, StoredChoicesAreReadUserFirstThenMachineWide) {
    velmarin::test::TempDir::makeFolder(base());
    const std::string chosen = root_.file("chosen");
    velmarin::test::TempDir::makeFolder(chosen);

    {
        // With nothing stored the default kind 2 applies; setDefaultKind changes what is used when
        // no valid choice is stored.
        UserDataDirectory request(u"Maker", u"Game", u"", false);
        request.setBaseFolder(utf8ToUtf16(base()));
        EXPECT_EQ(utf16ToUtf8(request.resolve()), data() + "/Maker/Game");  // nothing stored: kind 2
        request.setDefaultKind(3);
        EXPECT_EQ(utf16ToUtf8(request.resolve()), userDataFolder());
        EXPECT_FALSE(request.hasError());
    }
    {
        // User kind 4 is not a valid kind, so the machine-wide kind 3 is used and the error flag
        // is set.
        storeUserChoice(4, u"");
        storeMachineChoice(3);
        UserDataDirectory request(u"Maker", u"Game", u"", false);
        request.setBaseFolder(utf8ToUtf16(base()));
        const UserDataDirChoice choice = request.readRegistryChoice();
        EXPECT_EQ(choice.kind, 3);
        EXPECT_TRUE(request.hasError());
        EXPECT_EQ(utf16ToUtf8(request.resolve()), userDataFolder());
    }
    {
        // The machine file from the block above is still there, but a valid user choice comes
        // first and leaves no error.
        storeUserChoice(1, utf8ToUtf16(chosen));
        UserDataDirectory request(u"Maker", u"Game", u"", false);
        const UserDataDirChoice choice = request.readRegistryChoice();
        EXPECT_EQ(choice.kind, 1);
        EXPECT_EQ(utf16ToUtf8(choice.folder), chosen);
        EXPECT_EQ(utf16ToUtf8(request.resolve()), chosen);
        EXPECT_FALSE(request.hasError());
    }
    {
        // The choice lives under the category's key.
        storeUserChoice(1, utf8ToUtf16(chosen + "/missing"), u"cat");
        UserDataDirectory request(u"Maker", u"Game", u"cat", false);
        EXPECT_EQ(request.readRegistryChoice().kind, 1);
        // The stored folder does not exist, so the read kind 1 falls to kind 2 with the category
        // folder appended.
        EXPECT_EQ(utf16ToUtf8(request.resolve()), data() + "/Maker/Game/cat");
    }
    {
        // A stored 0 counts as invalid: the read choice is the default kind, its folder text is
        // empty, and the error flag is set.
        storeUserChoice(0, u"", u"bad");
        UserDataDirectory request(u"Maker", u"Game", u"bad", false);
        request.setDefaultKind(2);
        const UserDataDirChoice choice = request.readRegistryChoice();
        EXPECT_EQ(choice.kind, 2);
        EXPECT_TRUE(choice.folder.empty());
        EXPECT_TRUE(request.hasError());
    }
}

// The stored choices of the user and of the machine, over scratch settings and
// data folders, as the companions resolve them: the kind really used, its path
// and the root it was built under.
TEST_F(UserDataDirectoryTest, ResolutionReportsTheKindUsedAndItsRoot) {
    velmarin::test::TempDir::makeFolder(base());
    const std::string chosen = root_.file("chosen");
    velmarin::test::TempDir::makeFolder(chosen);
    writeText(root_.file("a-file"), "not a folder");
    const std::string userFile = config() + "/Maker/Game.reg";
    const std::string machineFile = machine() + "/Maker/Game.reg";
    // Marks a case where nothing is stored at that level.
    constexpr std::int32_t kNone = -1;
    struct Case {
        const char* what;
        std::int32_t userKind;
        std::string userFolder;
        std::int32_t machineKind;
        std::string machineFolder;
        const char16_t* manufacturer;
        std::int32_t kind;
        std::string path, root;
        bool error;
    };
    const std::string kind2 = data() + "/Maker/Game";
    // Kind 2 ignores any stored folder text. A file or a vanished folder as the kind 1 choice
    // falls to kind 2 without error, while an invalid stored kind sets the error even when the
    // machine choice is then used.
    const Case cases[] = {
        {"nothing stored", kNone, "", kNone, "", u"Maker", 2, kind2, data(), false},
        {"kind 1", 1, chosen, kNone, "", u"Maker", 1, chosen, chosen, false},
        {"kind 1 with a trailing separator", 1, chosen + "/", kNone, "", u"Maker", 1, chosen, chosen, false},
        {"kind 1 naming a file", 1, root_.file("a-file"), kNone, "", u"Maker", 2, kind2, data(), false},
        {"kind 1 naming a vanished folder", 1, root_.file("gone"), kNone, "", u"Maker", 2, kind2, data(), false},
        {"kind 2", 2, chosen, kNone, "", u"Maker", 2, kind2, data(), false},
        {"kind 3", 3, chosen, kNone, "", u"Maker", 3, userDataFolder(), base(), false},
        {"user kind 0, machine kind 3", 0, "", 3, "", u"Maker", 3, userDataFolder(), base(), true},
        {"user kind 4, machine kind 1", 4, "", 1, chosen, u"Maker", 1, chosen, chosen, true},
        {"user kind 4, no machine choice", 4, "", kNone, "", u"Maker", 2, kind2, data(), true},
        {"neither valid", 0, "", 5, "", u"Maker", 2, kind2, data(), true},
        {"machine kind 3 alone", kNone, "", 3, "", u"Maker", 3, userDataFolder(), base(), false},
        {"empty manufacturer", kNone, "", kNone, "", u"", 3, userDataFolder(), base(), false},
    };
    // Every case runs twice, join only first, so the same choices are checked both with and
    // without creating folders.
    for (const bool joinOnly : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (joinOnly ? ", join only" : ""));
            // Both settings files are removed so the previous case's choices cannot carry over.
            std::filesystem::remove(userFile);
            std::filesystem::remove(machineFile);
            if (c.userKind != kNone) storeUserChoice(c.userKind, utf8ToUtf16(c.userFolder));
            if (c.machineKind != kNone) storeMachineChoice(c.machineKind, c.machineFolder);
            // Snapshot taken after storing the choices, so only what resolving does is compared.
            const std::set<std::string> before = tree();

            UserDataDirectory request(c.manufacturer, u"Game", u"", joinOnly);
            request.setBaseFolder(utf8ToUtf16(base() + "/"));
            const UserDataDirResult r = request.resolveResult();
            EXPECT_EQ(r.kind, c.kind);
            EXPECT_EQ(utf16ToUtf8(r.path), c.path);
            EXPECT_EQ(utf16ToUtf8(r.secondPath), c.root);
            EXPECT_EQ(request.hasError(), c.error);
            if (joinOnly) {
                // Join only must leave the scratch tree exactly as it was.
                EXPECT_EQ(tree(), before);
            } else {
                EXPECT_TRUE(isFolder(c.path));
            }
        }
    }
}

// Whoever may put, replace or remove files in the save folder could read or
// replace the saves, or plant a link where the game writes. A chosen folder
// is used only when it is the user's own and nobody else may write to it,
// also when a link leads there (a folder on another disk); else the default
// folder is, and the result says which folder was refused and why.
TEST_F(UserDataDirectoryTest, AChosenFolderOthersMayWriteToIsNotUsedAndSaidSo) {
    for (const velmarin::test::OwnedFolderCase& c : velmarin::test::kOwnedFolderCases) {
        SCOPED_TRACE(c.name);
        // makeOwnedFolderCase gives an empty path when it cannot make the case itself.
        std::string folder = velmarin::test::makeOwnedFolderCase(root_.path(), c);
        // Not run by root: a folder of root's is another user's.
        if (folder.empty()) folder = c.mode & 2 ? "/tmp" : "/";
        const UserDataDirResult r =
            UserDataDirectory::buildPath(1, utf8ToUtf16(folder), u"Maker", u"Game", u"", u"", false);
        EXPECT_EQ(r.kind, c.savesUsed ? 1 : 2);
        EXPECT_EQ(utf16ToUtf8(r.path), c.savesUsed ? folder : data() + "/Maker/Game");
        // Another user's folder is refused as not the user's own, whatever its mode; the user's
        // own folder only because others may write to it.
        const FolderRefusal why = c.foreign ? FolderRefusal::kNotOwnFolder : FolderRefusal::kOthersMayWrite;
        EXPECT_EQ(r.refused, c.savesUsed ? std::vector<RefusedSaveFolder>{} : refusedFor(folder, why));
        // A chosen folder keeps its mode: it is the user's to set.
        if (!c.foreign) {
            // Only folders of the user's own are compared; the check shows that a refused chosen
            // folder keeps the mode it had.
            EXPECT_EQ(modeOf(root_.file(c.name)), c.mode);
        }
    }
}

// The save-data manager's worker resolves the save folder (a deletion) while
// its window may too: a refused folder is said whole whichever thread meets it.
TEST_F(UserDataDirectoryTest, ThreadsMeetingRefusedFoldersAtOnceSayEachWhole) {
    // Captures the warning-level lines logged under "SaveFolder", which warnOfRefusedSaveFolders
    // writes.
    const auto log = velmarin::test::captureLog(u"SaveFolder", lumo::log::kLevelWarning);
    const std::string shared[2] = {root_.file("shared-a"), root_.file("shared-b")};
    for (const std::string& folder : shared) {
        velmarin::test::TempDir::makeFolder(folder);
        // Group-writable, so both folders are refused as folders others may write to.
        ASSERT_EQ(chmod(folder.c_str(), 0770), 0);
    }
    // Each thread alternates between the two, so that the folder last said changes.
    const auto resolve = [&shared](int first) {
        for (int i = 0; i < 100; ++i) {
            const std::u16string folder = utf8ToUtf16(shared[(first + i) % 2]);
            warnOfRefusedSaveFolders(
                UserDataDirectory::buildPath(1, folder, u"Maker", u"Game", u"", u"", false).refused);
        }
    };
    // The worker starts at the other folder, so at each step the two threads usually meet
    // different folders.
    std::thread worker(resolve, 1);
    resolve(0);
    worker.join();
    EXPECT_FALSE(log->lines.empty());
    // Every captured line must be one complete message for one of the folders; a line mixing both
    // or cut short fails.
    for (const std::u16string& line : log->lines) EXPECT_TRUE(line == notUsed(shared[0]) || line == notUsed(shared[1]));
}

// The folders the game makes for the user are closed to everyone else; one
// of another user's in their place is not used, also when a link leads there.
// A link to a folder of the user's own (on another disk, say) is used.
TEST_F(UserDataDirectoryTest, TheFoldersMadeForTheUserAreTheirsAlone) {
    velmarin::test::TempDir::makeFolder(base());
    struct Case {
        const char* category;  // one per case, so that each folder is new to the log
        mode_t mode;           // 0: no folder yet
        bool foreign;
        bool linked;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"new", 0, false, false, 2},
        {"shared", 0777, false, false, 2},
        {"group-writable", 0775, false, false, 2},
        {"another-users", 0700, true, false, 3},
        {"another-users-shared", 0777, true, false, 3},
        {"linked", 0700, false, true, 2},
        {"linked-shared", 0777, false, true, 2},
        {"linked-another-users", 0700, true, true, 3},
    };
    for (const bool joinOnly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.category) + (joinOnly ? ", join only" : ""));
            // Changing a folder's owner needs root, so cases with another user's folder are
            // skipped otherwise.
            if (c.foreign && !ForeignUserProcess::canChangeUser()) continue;  // only root can make one
            std::filesystem::remove_all(data() + "/Maker");
            std::filesystem::remove_all(base() + "/UserData");
            const std::string kind2 = data() + "/Maker/Game/" + c.category;
            // A linked case makes the real folder outside the data folder and puts a link to it at
            // the kind 2 path.
            const std::string folder = c.linked ? root_.file(c.category) : kind2;
            if (c.mode != 0) {
                std::filesystem::remove_all(folder);
                ASSERT_TRUE(std::filesystem::create_directories(folder));
                ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
            }
            if (c.foreign) {
                ASSERT_EQ(chown(folder.c_str(), ForeignUserProcess::kNobody, ForeignUserProcess::kNobody), 0);
            }
            if (c.linked) {
                ASSERT_TRUE(std::filesystem::create_directories(data() + "/Maker/Game"));
                ASSERT_EQ(symlink(folder.c_str(), kind2.c_str()), 0);
            }
            const UserDataDirResult r = UserDataDirectory::buildPath(
                2, u"", u"Maker", u"Game", utf8ToUtf16(c.category), utf8ToUtf16(base()), joinOnly);
            EXPECT_EQ(r.kind, c.kind);
            EXPECT_EQ(utf16ToUtf8(r.path), c.kind == 2 ? kind2 : userDataFolder());
            EXPECT_EQ(r.refused, c.kind == 2 ? std::vector<RefusedSaveFolder>{}
                                             : refusedFor(kind2, FolderRefusal::kNotOwnFolder));
            // A used kind 2 folder is narrowed to 0700 even when it was 0777, unlike a chosen kind
            // 1 folder, which is refused. A join-only call with no folder yet has nothing to
            // check.
            if (c.kind == 2 && !(joinOnly && c.mode == 0)) {
                EXPECT_EQ(modeOf(folder), 0700u);
            }
            if (c.kind == 3) {
                EXPECT_EQ(modeOf(folder), c.mode);  // a folder not used is left as it was
                // Only a call that creates folders makes the kind 3 folder, which must then be
                // 0700.
                if (!joinOnly) {
                    EXPECT_EQ(modeOf(userDataFolder()), 0700u);
                }
            }
        }
    }
}

// A relative folder text lies beside the scenario (the base folder) for
// every program, whatever folder it was started from.
TEST_F(UserDataDirectoryTest, ARelativeChosenFolderLiesInTheBaseFolderWhateverTheWorkingFolder) {
    // The correct folder is under the base; the working folders each hold their own "saves" so
    // resolving against the working folder would give a wrong but existing folder.
    const std::string saves = base() + "/saves";
    std::filesystem::create_directories(saves);
    for (const char* working : {"one", "two"}) {
        SCOPED_TRACE(working);
        std::filesystem::create_directories(root_.file(working) + "/saves");
        velmarin::test::WorkingFolder in(root_.file(working));
        // Three spellings of the same relative folder must all resolve to one normalized path.
        for (const std::u16string text : {u"saves", u"./saves/", u"saves/../saves"}) {
            const UserDataDirResult r =
                UserDataDirectory::buildPath(1, text, u"Maker", u"Game", u"", utf8ToUtf16(base() + "/"), false);
            EXPECT_EQ(r.kind, 1) << utf16ToUtf8(text);
            EXPECT_EQ(utf16ToUtf8(r.path), saves) << utf16ToUtf8(text);
        }
        EXPECT_EQ(utf16ToUtf8(chosenFolderPath(u"saves", utf8ToUtf16(base()))), saves);
        // Without a base folder, the program's folder is the base.
        EXPECT_EQ(chosenFolderPath(u"saves", u""),
                  lumo::io::fs::joinPath(lumo::io::fs::removeTrailingSeparator(lumo::core::getModuleDirectory()),
                                         u"saves"));
    }
    // An absolute folder text is returned as given, trailing "/" included, and the base is not
    // used.
    EXPECT_EQ(utf16ToUtf8(chosenFolderPath(utf8ToUtf16(saves + "/"), u"/elsewhere")), saves + "/");
    // An empty folder text gives an empty path rather than the base folder.
    EXPECT_EQ(chosenFolderPath(u"", u"/elsewhere"), u"");
}

TEST_F(UserDataDirectoryTest, AWrittenChoiceIsReadBackWhateverItsKind) {
    UserDataDirectory request(u"Maker", u"Game", u"cat", true);
    // With nothing stored the read choice is kind 2.
    EXPECT_EQ(request.readRegistryChoice().kind, 2);
    for (const std::int32_t kind : {3, 7, 1}) {
        // The write does not check the kind, so kind 7 is written like any other and sets no
        // error.
        request.writeRegistryChoice(kind, u"/some/where");
        EXPECT_FALSE(request.hasError());
        // A new object reads the stored value, so the check does not rely on anything kept in the
        // writer.
        UserDataDirectory reader(u"Maker", u"Game", u"cat", true);
        const UserDataDirChoice choice = reader.readRegistryChoice();
        // Reading rejects kind 7: the reader gets the default kind 2, an empty folder and its
        // error flag.
        EXPECT_EQ(choice.kind, kind == 7 ? 2 : kind);
        EXPECT_EQ(choice.folder, kind == 7 ? u"" : u"/some/where");
        EXPECT_EQ(reader.hasError(), kind == 7);
    }
}

TEST_F(UserDataDirectoryTest, AChoiceThatCannotBeWrittenSetsTheErrorFlag) {
    {
        // With an empty manufacturer the choice has no key to go under, so the write fails.
        UserDataDirectory request(u"", u"Game", u"", false);
        request.writeRegistryChoice(1, u"/x");
        EXPECT_TRUE(request.hasError());
    }
    // A file where the settings folder should be.
    writeText(root_.file("config-file"), "");
    // The settings folder's path is taken by a file, so it cannot be created.
    setenv("XDG_CONFIG_HOME", root_.file("config-file").c_str(), 1);
    UserDataDirectory request(u"Maker", u"Game", u"", false);
    request.writeRegistryChoice(1, u"/x");
    EXPECT_TRUE(request.hasError());
    // The file in the way is left as it was, still empty.
    EXPECT_EQ(readText(root_.file("config-file")), "");
}

TEST_F(UserDataDirectoryTest, JoinAndCreateDirectory) {
    struct Case {
        std::u16string parent, name, expected;
    };
    // An empty parent or name, a ".." name, or a name with a separator gives an empty path. A
    // trailing separator on the parent is not doubled, and "/" joins as "/c".
    const Case cases[] = {
        {u"/a/b/", u"c", u"/a/b/c"}, {u"/a/b", u"c", u"/a/b/c"}, {u"/", u"c", u"/c"},      {u"", u"c", u""},
        {u"/a", u"", u""},           {u"/a", u"..", u""},        {u"/a", u"x/y", u""},
    };
    // Join only, so no folder under these parents is created.
    for (const Case& c : cases)
        EXPECT_EQ(joinAndCreateDirectory(c.parent, c.name, true), c.expected) << utf16ToUtf8(c.parent + u"|" + c.name);
    // Not join only, so the folder is made; the "/" at the end of the parent does not appear in
    // the result.
    const std::u16string made = joinAndCreateDirectory(utf8ToUtf16(root_.path() + "/"), u"made", false);
    EXPECT_EQ(utf16ToUtf8(made), root_.file("made"));
    EXPECT_TRUE(isFolder(root_.file("made")));
}

}  // namespace

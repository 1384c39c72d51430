#pragma once
// Where the game keeps its saves and per-user files. The player's choice of
// folder kind is stored in the settings ("UserDataDirType", "UserDataDirStr"),
// the user's first, then the machine-wide ones; without a valid choice the
// request's default kind holds. Each kind that cannot be made falls through to
// the next:
//
//   1  the folder "UserDataDirStr" names, when it exists; a relative text
//      lies inside the base folder (or the program's folder)
//   2  the user's data folder / manufacturer / application [/ category]
//   3  the base folder (or the program's folder) / "UserData" / the user's login name
//
// Nobody but the user may put, replace or remove files in a save folder: a
// folder of kind 1 is used only when it is a folder of the user's own that no
// group or other user may write to; a folder of kind 2 or 3 that exists only
// when it is the user's own, and it is then closed to everyone else (mode
// 0700). A link in the folder's place is judged by the folder it leads to. A
// folder refused so is passed over for the next kind, and the result names it
// with the reason, for the program to say where the player learns of it.
//
// Names from the scenario (manufacturer, application, category) are single
// folder names: "..", separators and NUL are refused, so they never lead out of
// the data folder. Nothing throws; an empty path means no folder could be made.
//
// Each result names the root its path was built under, the folder that a
// clean-up of the path must stop at and leave standing: the chosen folder
// itself for kind 1, the user's data folder for kind 2, the base folder for kind 3.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/UserFolders.h"

namespace lumo::util {

// The kinds above, and the one a request holds when nothing says otherwise.
inline constexpr bool isUserDataKind(std::int32_t kind) { return kind >= 1 && kind <= 3; }
inline constexpr std::int32_t kDefaultUserDataKind = 2;

struct UserDataDirChoice {
    std::int32_t kind = 0;
    std::u16string folder;
};

// A save folder passed over, and why.
struct RefusedSaveFolder {
    std::u16string folder;
    FolderRefusal reason;

    bool operator==(const RefusedSaveFolder&) const = default;
};

struct UserDataDirResult {
    std::int32_t kind = 0;  // 0: none could be made, and both paths are empty
    std::u16string path;
    // The root: kind 1 the folder itself, kind 2 the user's data folder, kind 3
    // the base folder used; each without a trailing separator.
    std::u16string secondPath;
    // The folders refused on the way to path, in the order they were met.
    std::vector<RefusedSaveFolder> refused;
};

class UserDataDirectory {
public:
    // With joinOnly, paths are built but no folder is created.
    UserDataDirectory(std::u16string_view manufacturer, std::u16string_view application,
                      std::u16string_view category, bool joinOnly);

    // The base of kind 3; empty means the program's folder.
    void setBaseFolder(std::u16string_view folder) { baseFolder_ = folder; }
    // The kind used without a valid stored choice; starts as 2.
    void setDefaultKind(std::int32_t kind) { defaultKind_ = kind; }
    // Sticky: a stored "UserDataDirType" outside 1 to 3 was met and ignored,
    // or writeRegistryChoice failed.
    bool hasError() const { return error_; }

    // The stored choice, else {default kind, ""}.
    UserDataDirChoice readRegistryChoice();
    // The folder of the stored choice, with the kind really used and its root.
    UserDataDirResult resolveResult();
    // resolveResult().path.
    std::u16string resolve();
    // Stores the choice in the user's settings (the category's key, made when
    // missing) for every later resolution, the game's too. The kind and folder
    // are stored as given; a failure sets the error flag.
    void writeRegistryChoice(std::int32_t kind, std::u16string_view folder);

    static UserDataDirResult buildPath(std::int32_t kind, std::u16string_view folder, std::u16string_view manufacturer,
                                       std::u16string_view application, std::u16string_view category,
                                       std::u16string_view baseFolder, bool joinOnly);

private:
    std::u16string manufacturer_;
    std::u16string application_;
    std::u16string category_;
    bool joinOnly_;
    std::u16string baseFolder_;
    std::int32_t defaultKind_ = kDefaultUserDataKind;
    bool error_ = false;
};

// The absolute folder a text of kind 1 names. A relative text is taken
// inside the base folder (empty: the program's folder), never the working
// folder, so that every program finds the same folder. Empty for an empty text.
std::u16string chosenFolderPath(std::u16string_view folder, std::u16string_view baseFolder);

// Whether the user's files may be kept in the folder of kind 1 that path
// names (or a link there leads to): a folder of the user's own that no group
// or other user may write to. findUserFolderRefusal says why not.
bool isUnsharedSaveFolder(const std::u16string& path);

// A warning about a save folder refused (format: one %s, the folder), written
// unless the same warning named the same folder last: every program resolves
// its save folder more than once, the save-data manager's worker too. Any
// thread.
void warnOncePerFolder(const char16_t* format, const std::u16string& folder);
// The warning of each refused folder, in turn, by warnOncePerFolder: "The save
// folder ... is not used: " and the reason.
void warnOfRefusedSaveFolders(std::span<const RefusedSaveFolder> refused);

// UserDataDirectory::buildPath(...).path.
std::u16string resolveUserDataFolder(std::int32_t kind, std::u16string_view folder, std::u16string_view manufacturer,
                                     std::u16string_view application, std::u16string_view category,
                                     std::u16string_view baseFolder, bool joinOnly);

// parent (without a trailing separator) + "/" + name; without joinOnly the
// folder is created when missing. Empty when either is empty, name is not a
// single folder name, or the creation fails.
std::u16string joinAndCreateDirectory(std::u16string_view parent, std::u16string_view name, bool joinOnly);

// The user's data folder ($XDG_DATA_HOME, default ~/.local/share) without a
// trailing separator; empty when unknown.
std::u16string getAppDataFolder();
// The login name of the user; empty when unknown or longer than 256 characters.
std::u16string getUserName();

}  // namespace lumo::util

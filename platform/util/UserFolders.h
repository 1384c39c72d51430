#pragma once
// The per-user and machine-wide folders of the desktop's base-directory
// convention, which stand in for the registry hives and the application-data
// folder. A variable that is unset, empty or not an absolute path counts as
// unset, as the convention says.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::util {

// $HOME, else the password database's entry; empty when neither is known.
std::u16string getHomeDirectory();
// $XDG_CONFIG_HOME, default ~/.config; empty without a home.
std::u16string getConfigHome();
// The entries of $XDG_CONFIG_DIRS in order of preference, default /etc/xdg.
std::vector<std::u16string> getConfigDirs();
// $XDG_DATA_HOME, default ~/.local/share; empty without a home.
std::u16string getDataHome();

// The login name of the process's user from the password database; empty when unknown.
std::u16string getLoginName();

// True when path names an existing folder (following symbolic links).
bool isFolder(const std::u16string& path);

// Creates the folder and any missing parents (mode 0700, as the convention
// asks for its folders). False when it is not a folder afterwards.
bool createFolders(const std::u16string& path);

// Save folders, which nobody but the user may put, replace or remove files
// in. Why such a folder is refused:
enum class FolderRefusal : std::uint8_t {
    kNotOwnFolder,   // it is no folder of the user's own (another user's, say)
    kOthersMayWrite  // its group or other users may write to it
};
// A folder the user chose must be a folder of theirs that no group or other
// user may write to; a link in its place (to a folder on another disk, say)
// is judged by the folder it leads to. None when it is such a folder.
std::optional<FolderRefusal> findUserFolderRefusal(const std::u16string& path);
// A folder kept for the user (one the program makes): when it exists, or a
// link in its place leads to one, a folder of theirs, which is then closed to
// everyone else (mode 0700). Why it cannot be kept so; none when it is (or
// does not exist).
std::optional<FolderRefusal> keepUserFolderPrivate(const std::u16string& path);

}  // namespace lumo::util

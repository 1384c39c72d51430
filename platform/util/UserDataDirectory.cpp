/*
 * Decides which folder holds an application's user data. The choice is a kind and a folder stored
 * as UserDataDirType and UserDataDirStr in the user's settings, else in the machine-wide ones,
 * else the default kind with no folder. buildPath tries kind 1 (the chosen folder), kind 2 (the
 * per-user data folder with manufacturer, application and category below it) and kind 3
 * (UserData/<login name> under the base or program folder) in that order, starting at the stored
 * kind and falling back past any folder that is missing or refused. Refused folders are gathered
 * in the result for warnOfRefusedSaveFolders.
 */
#include "platform/util/UserDataDirectory.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/App.h"
#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "platform/util/AppSettings.h"
#include "platform/util/UserFolders.h"

namespace lumo::util {
namespace {

// A folder of kind 2 or 3, kept private when it exists; else noted as refused.
bool isKeptPrivate(const std::u16string& folder, std::vector<RefusedSaveFolder>& refused) {
    // keepUserFolderPrivate gives a reason when the folder cannot be used; the folder then goes
    // into refused and the caller moves on to the next kind.
    const std::optional<FolderRefusal> refusal = keepUserFolderPrivate(folder);
    if (refusal) refused.push_back({folder, *refusal});
    return !refusal;
}

}  // namespace

void warnOncePerFolder(const char16_t* format, const std::u16string& folder) {
    static std::mutex lock;
    // Format strings compare by content. A warning is skipped only when it names the same folder
    // as the previous time it was given: folders A, A, B, A log A, B, A.
    static std::vector<std::pair<std::u16string, std::u16string>> said;  // each warning's last folder
    {
        const std::lock_guard guard(lock);
        const auto saidBefore = std::find_if(said.begin(), said.end(), [&](const auto& s) { return s.first == format; });
        if (saidBefore == said.end()) {
            said.emplace_back(format, folder);
        } else if (saidBefore->second == folder) {
            return;
        } else {
            saidBefore->second = folder;
        }
    }
    // The lock covers only the bookkeeping; the log write runs outside it.
    log::write(log::kLevelWarning, format, folder);
}

void warnOfRefusedSaveFolders(std::span<const RefusedSaveFolder> refused) {
    for (const RefusedSaveFolder& r : refused) {
        warnOncePerFolder(r.reason == FolderRefusal::kNotOwnFolder
                              ? u"The save folder %s is not used: it is not a folder of this user's own."
                              : u"The save folder %s is not used: others may write to it.",
                          r.folder);
    }
}

namespace {

std::u16string baseFolderOrProgramFolder(std::u16string_view baseFolder) {
    // An empty base folder means the program's own folder.
    return io::fs::removeTrailingSeparator(baseFolder.empty() ? core::getModuleDirectory()
                                                              : std::u16string(baseFolder));
}

std::u16string dataFolderPath(const std::u16string& appData, std::u16string_view manufacturer,
                              std::u16string_view application, std::u16string_view category, bool joinOnly) {
    // An empty data folder, manufacturer or application gives an empty result; only category may
    // be left out.
    if (appData.empty() || manufacturer.empty() || application.empty()) return {};
    // Unlike the folders below it, the data folder itself may not exist yet on a new account.
    if (!joinOnly && !createFolders(appData)) return {};
    // joinOnly builds the path without touching the disk; otherwise each level is created, and a
    // level that fails empties the path so the later ones are skipped.
    std::u16string path = joinAndCreateDirectory(appData, manufacturer, joinOnly);
    if (!path.empty()) path = joinAndCreateDirectory(path, application, joinOnly);
    if (!path.empty() && !category.empty()) path = joinAndCreateDirectory(path, category, joinOnly);
    return path;
}

}  // namespace

UserDataDirectory::UserDataDirectory(std::u16string_view manufacturer, std::u16string_view application,
                                     std::u16string_view category, bool joinOnly)
    : manufacturer_(manufacturer), application_(application), category_(category), joinOnly_(joinOnly) {}

UserDataDirResult UserDataDirectory::resolveResult() {
    const UserDataDirChoice choice = readRegistryChoice();
    return buildPath(choice.kind, choice.folder, manufacturer_, application_, category_, baseFolder_, joinOnly_);
}

std::u16string UserDataDirectory::resolve() { return resolveResult().path; }

UserDataDirChoice UserDataDirectory::readRegistryChoice() {
    AppSettings settings(manufacturer_, application_);
    // User settings come first, machine-wide ones second. A stored kind that isUserDataKind
    // rejects sets error_ and falls through to the next place, and finally to defaultKind_ with no
    // folder.
    for (const bool machine : {false, true}) {
        const bool opened = machine ? settings.openLocalMachine(category_) : settings.open(category_, false);
        if (opened && settings.hasValue("UserDataDirType")) {
            UserDataDirChoice choice{settings.readInt("UserDataDirType", 0), settings.readString(u"UserDataDirStr", u"")};
            settings.closeKey();
            if (isUserDataKind(choice.kind)) return choice;
            error_ = true;
        }
        settings.closeKey();
    }
    return {defaultKind_, {}};
}

void UserDataDirectory::writeRegistryChoice(std::int32_t kind, std::u16string_view folder) {
    AppSettings settings(manufacturer_, application_);
    if (!settings.open(category_, true)) {
        error_ = true;
        return;
    }
    // Both values land in one replacement of the file, so no reader ever sees
    // the new kind with the old folder.
    settings.beginBatch();
    settings.writeInt("UserDataDirType", kind);
    settings.writeString("UserDataDirStr", folder);
    if (!settings.commitBatch() || settings.hasError()) error_ = true;
}

UserDataDirResult UserDataDirectory::buildPath(std::int32_t kind, std::u16string_view folder,
                                               std::u16string_view manufacturer, std::u16string_view application,
                                               std::u16string_view category, std::u16string_view baseFolder,
                                               bool joinOnly) {
    std::vector<RefusedSaveFolder> refused;
    // Kind 1 counts only when the stored folder resolves to an existing folder that
    // findUserFolderRefusal accepts; otherwise it falls back to kind 2.
    if (kind == 1) {
        const std::u16string full = chosenFolderPath(folder, baseFolder);
        if (!full.empty() && isFolder(full)) {
            std::u16string path = io::fs::removeTrailingSeparator(full);
            const std::optional<FolderRefusal> refusal = findUserFolderRefusal(path);
            if (!refusal) return {1, path, path, {}};
            refused.push_back({std::move(path), *refusal});
        }
    }
    // Kind 3 skips the per-user data folder; every other kind, kind 1 after its fallback included,
    // tries it first.
    if (kind != 3) {
        std::u16string root = getAppDataFolder();
        std::u16string path = dataFolderPath(root, manufacturer, application, category, joinOnly);
        if (!path.empty() && isKeptPrivate(path, refused))
            return {2, std::move(path), std::move(root), std::move(refused)};
    }
    std::u16string base = baseFolderOrProgramFolder(baseFolder);
    std::u16string user = getUserName();
    // A missing or over-long login name still gives a folder of its own under UserData.
    if (user.empty()) user = u"UnknownUserName";
    std::u16string path = joinAndCreateDirectory(base, u"UserData", joinOnly);
    if (!path.empty()) path = joinAndCreateDirectory(path, user, joinOnly);
    // Kind 0 with an empty path means no folder could be used; the refusals gathered so far still
    // go back to the caller.
    if (path.empty() || !isKeptPrivate(path, refused)) return {0, {}, {}, std::move(refused)};
    return {3, std::move(path), std::move(base), std::move(refused)};
}

std::u16string chosenFolderPath(std::u16string_view folder, std::u16string_view baseFolder) {
    if (folder.empty()) return {};
    if (folder.front() == u'/' || folder.front() == u'\\') return io::fs::getFullPath(folder);
    const std::u16string base = baseFolderOrProgramFolder(baseFolder);
    // Without a base, the working folder would stand in for it.
    return base.empty() ? std::u16string() : io::fs::getFullPath(io::fs::joinPath(base, folder));
}

bool isUnsharedSaveFolder(const std::u16string& path) { return !findUserFolderRefusal(path); }

std::u16string resolveUserDataFolder(std::int32_t kind, std::u16string_view folder, std::u16string_view manufacturer,
                                     std::u16string_view application, std::u16string_view category,
                                     std::u16string_view baseFolder, bool joinOnly) {
    // Only the path is returned; the refusals are dropped, so this call leads to no warning.
    return UserDataDirectory::buildPath(kind, folder, manufacturer, application, category, baseFolder, joinOnly).path;
}

std::u16string joinAndCreateDirectory(std::u16string_view parent, std::u16string_view name, bool joinOnly) {
    // A name that io::fs::isSingleName rejects gives an empty result.
    if (parent.empty() || !io::fs::isSingleName(name)) return {};
    if (!joinOnly) return io::fs::createSubdirectory(parent, name);
    std::u16string path = io::fs::removeTrailingSeparator(parent);
    // Joins with one "/": parent "/data/" and name "Maker" give "/data/Maker".
    if (path.empty() || path.back() != u'/') path += u'/';
    return path + std::u16string(name);
}

std::u16string getAppDataFolder() {
    const std::u16string folder = getDataHome();
    return folder.empty() ? folder : io::fs::removeTrailingSeparator(folder);
}

std::u16string getUserName() {
    std::u16string name = getLoginName();
    // A name over 256 units counts as unknown, and buildPath then uses UnknownUserName.
    return name.size() <= 256 ? name : std::u16string();
}

}  // namespace lumo::util

/*
 * Deletes each file of the save folder that isDeleteTarget accepts, one at a time, and then the
 * save folder itself, but only when every file went. Progress counts files. The folder is resolved
 * again for its own removal and is removed only when it lies strictly below the root it was
 * resolved under.
 */
#include "programs/tov5_userdataman/core/DeleteSaveDataTask.h"

#include "platform/io/FileSystem.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"

namespace userdata {

namespace fs = lumo::io::fs;

void DeleteSaveDataTask::run() {
    std::vector<std::u16string> files;
    if (!listSaveFolderFiles(context_, files,
                             [this](const std::u16string& path) { return isDeleteTarget(context_, path); })) {
        addError(std::u16string(loadText(TextId::kSaveDataNotListed)));
        return;
    }
    // A failed file does not stop the loop, so the messages name every file left behind.
    int failures = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        addMessage(textThenPath(TextId::kDeletingFile, files[i]));
        if (!fs::remove(files[i])) {
            addMessage(textWithPath(TextId::kFileNotDeleted, files[i]));
            ++failures;
        }
        setProgress(i, files.size());
    }
    if (failures > 0) {
        addError(std::u16string(loadText(TextId::kSomeFilesNotDeleted)));
        return;
    }
    // Reached only when no file failed; the progress is set full even when removeSaveFolder
    // refused or failed, since its own messages tell why.
    removeSaveFolder();
    setProgress(files.size(), files.size());
}

void DeleteSaveDataTask::removeSaveFolder() {
    const lumo::util::UserDataDirResult folder = resolveSaveFolder(context_);
    if (folder.path.empty()) {
        addError(std::u16string(loadText(TextId::kSaveFolderUnknown)));
        return;
    }
    // Only the save folder itself, strictly below its root: the folders above
    // it (the game's, the maker's, "UserData") may hold what others keep there.
    const std::u16string& root = folder.secondPath;
    // With root "/a/b": "/a/b/c" passes; "/a/bc" fails the slash test; "/a/b/" and "/a/b" fail the
    // length test.
    const bool belowRoot = !root.empty() && folder.path.size() > root.size() + 1 &&
                           folder.path.compare(0, root.size(), root) == 0 && folder.path[root.size()] == u'/';
    if (!belowRoot || fs::isSymbolicLink(folder.path)) return;
    addMessage(textThenPath(TextId::kDeletingFolder, folder.path));
    if (!fs::remove(folder.path)) addMessage(textWithPath(TextId::kFolderNotDeleted, folder.path));
}

}  // namespace userdata

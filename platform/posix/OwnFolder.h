#pragma once
// Folders a program keeps this user's files in (the runtime folder, the save
// folder): someone who may put, replace or remove entries in them could take
// the files' place or plant links where they will be written.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/util/UserFolders.h"

namespace lumo::core {

// What a symbolic link at the folder's own path means to a check.
enum class FolderLink {
    kRefused,  // the path must name a real folder
    kFollowed  // the folder the link leads to is checked in its place
};

// Why the folder is not one owned by owner that neither its group nor other
// users may write to; none when it is. Its mode is left as it is.
std::optional<util::FolderRefusal> unsharedFolderRefusal(const std::string& path, uid_t owner,
                                                         FolderLink link = FolderLink::kRefused);
bool isUnsharedFolder(const std::string& path, uid_t owner, FolderLink link = FolderLink::kRefused);

// For a folder the program made for owner: why it is not owner's folder with
// the access of its group and others taken away (mode 0700), which is done
// first when they may reach into it; none when it is. A folder of owner's
// whose mode cannot be changed stays open to others, and counts as one they
// may write to.
std::optional<util::FolderRefusal> privateFolderRefusal(const std::string& path, uid_t owner,
                                                        FolderLink link = FolderLink::kRefused);
bool makePrivateFolder(const std::string& path, uid_t owner, FolderLink link = FolderLink::kRefused);

}  // namespace lumo::core

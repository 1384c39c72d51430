#pragma once
// Folders a program keeps this user's files in (the runtime folder, the save
// folder): someone who may put, replace or remove entries in them could take
// the files' place or plant links where they will be written.

#include <sys/types.h>

#include <string>

namespace lumo::core {

// What a symbolic link at the folder's own path means to a check.
enum class FolderLink {
    kRefused,  // the path must name a real folder
    kFollowed  // the folder the link leads to is checked in its place
};

// A folder owned by owner that neither its group nor other users may write
// to. Its mode is left as it is.
bool isUnsharedFolder(const std::string& path, uid_t owner, FolderLink link = FolderLink::kRefused);
// A folder owned by owner, for a folder the program made for owner: when its
// group or others may reach into it, that access is taken away first (mode
// 0700).
bool makePrivateFolder(const std::string& path, uid_t owner, FolderLink link = FolderLink::kRefused);

}  // namespace lumo::core

#pragma once
// Folders a program keeps this user's files in (the runtime folder, the save
// folder): someone who may put, replace or remove entries in them could take
// the files' place or plant links where they will be written.

#include <sys/types.h>

#include <string>

namespace lumo::core {

// A real folder (not a symbolic link) owned by owner that neither its group
// nor other users may write to. Its mode is left as it is.
bool isUnsharedFolder(const std::string& path, uid_t owner);
// A real folder (not a symbolic link) owned by owner, for a folder the program
// made for owner: when its group or others may reach into it, that access is
// taken away first (mode 0700).
bool makePrivateFolder(const std::string& path, uid_t owner);

}  // namespace lumo::core

#pragma once
// The folders a program may or may not keep a user's files in, as the checks
// of the runtime folder and of the save folder meet them: the user's own, with
// modes others may write by or not, another user's, and ones reached through
// a link. The runtime folder takes no link; the save folder is judged by the
// folder a link leads to. Another user's folder can only be made by root
// (canChangeUser()).

#include <sys/types.h>

#include <string>

namespace velmarin::test {

struct OwnedFolderCase {
    const char* name;
    mode_t mode;
    bool foreign;  // owned by another user
    bool linked;       // reached through a link
    bool runtimeUsed;  // the lock and the hand-over socket are kept in it
    bool savesUsed;    // the saves are kept in it
};

inline constexpr OwnedFolderCase kOwnedFolderCases[] = {
    {"private", 0700, false, false, true, true},
    {"readable-by-all", 0755, false, false, true, true},
    {"group-writable", 0770, false, false, false, false},
    {"shared", 01777, false, false, false, false},
    {"another-users", 0700, true, false, false, false},
    {"another-users-shared", 01777, true, false, false, false},
    {"linked", 0700, false, true, false, true},
    {"linked-shared", 01777, false, true, false, false},
    {"linked-another-users", 0700, true, true, false, false},
};

// Makes the case's folder inside parent, named after it, and returns the path
// to give a program: the link for a linked case. Empty when the case needs
// root and the test is not run by root; failures throw.
std::string makeOwnedFolderCase(const std::string& parent, const OwnedFolderCase& c);

}  // namespace velmarin::test

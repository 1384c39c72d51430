#pragma once
// The two system calls of the file operations whose failures a test cannot
// bring about for real: a root user passes every permission check, and every
// local file system here renames without replacing. Tests point them at
// failing forms for a while; nothing else changes them.

#include <sys/stat.h>

namespace lumo::io::fs {

struct FileSystemCalls {
    int (*stat)(const char* path, struct stat* st);
    int (*renameNoReplace)(const char* from, const char* to);
};

FileSystemCalls& fileSystemCalls();

}  // namespace lumo::io::fs

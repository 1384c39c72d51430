#pragma once
// Where the harnesses whose readers take files by name, and whose writers
// replace files the crash-safe way, keep their scratch folders
// (velmarin::test::TempDir's parent): a memory file system (/dev/shm, where
// the machine has one as tmpfs), where the writers' syncs return at once and
// no input reaches a disk. On a disk each input's syncs took longer than all
// the rest the harness did. Empty where there is none: the system's
// temporary folder, slower but the same.

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <string>

namespace velmarin::fuzz {

inline std::string memoryFileSystem() {
    struct statfs fs {};
    if (statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    return {};
}

}  // namespace velmarin::fuzz

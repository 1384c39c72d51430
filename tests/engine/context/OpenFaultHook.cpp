// The test program's own open: passes through to the C library's, except for
// the one path set to fail. <fcntl.h> stays out of this file, whose inline
// wrappers of open would clash with the definitions here.

#include "tests/engine/context/OpenFaultHook.h"

#include <dlfcn.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

std::mutex failingLock;
std::string failing;

bool failsToOpen(const char* path) {
    const std::lock_guard<std::mutex> hold(failingLock);
    return path && !failing.empty() && failing == path;
}

// The open flags that come with a mode argument (Linux values).
constexpr int kCreate = 0100;
constexpr int kTemporaryFile = 020000000 | 0200000;

using OpenFunction = int (*)(const char*, int, ...);

int forward(const char* name, const char* path, int flags, mode_t mode) {
    if (failsToOpen(path)) {
        errno = EACCES;
        return -1;
    }
    const auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, name));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(path, flags, mode);
}

mode_t modeArgument(int flags, va_list args) {
    return (flags & kCreate) != 0 || (flags & kTemporaryFile) == kTemporaryFile ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return forward("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return forward("open64", path, flags, mode);
}

namespace velmarin::test {

void failOpeningPath(const std::string& path) {
    const std::lock_guard<std::mutex> hold(failingLock);
    failing = path;
}

}  // namespace velmarin::test

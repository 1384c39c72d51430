#include "platform/posix/ExternalOpenerPosix.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "platform/text/Utf8.h"

extern char** environ;

namespace lumo::core {
namespace {

bool holdsNul(const std::u16string& s) { return s.find(u'\0') != std::u16string::npos; }

// The opener takes a leading "-" for an option of its own; the same file
// named from the working folder does not start with one.
std::string asArgument(const std::u16string& target) {
    std::string argument = text::encodeFileName(target);
    if (!argument.empty() && argument.front() == '-') argument.insert(0, "./");
    return argument;
}

// Collects the opener's exit status when it ends, so it never lingers as a
// zombie; it may run as long as the program it started.
void reapLater(pid_t pid) {
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the ended opener stays a zombie until this process ends; it has run all the same.
    }
}

class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        // Ignored signals and the blocked set survive exec; the opened program
        // starts with the defaults instead, in a session of its own, so it
        // outlives this process as if started from the desktop.
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    bool changeFolder(const std::string& folder) {
        return posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()) == 0;
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

}  // namespace

bool ExternalOpenerPosix::open(const std::u16string& target, const std::u16string& workingFolder) {
    if (target.empty() || holdsNul(target) || holdsNul(workingFolder)) return false;
    SpawnSettings settings;
    const std::string folder = text::encodeFileName(workingFolder);
    if (!folder.empty() && !settings.changeFolder(folder)) return false;

    std::string program = "xdg-open";
    std::string argument = asArgument(target);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // A program that cannot be found or started, or a working folder that
    // cannot be entered, is reported here, before anything runs.
    if (posix_spawnp(&pid, program.c_str(), settings.actions(), settings.attributes(), argv, environ) != 0)
        return false;
    reapLater(pid);
    return true;
}

std::unique_ptr<ExternalOpener> makeDesktopOpener() { return std::make_unique<ExternalOpenerPosix>(); }

}  // namespace lumo::core

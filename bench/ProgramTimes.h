#pragma once
// What the benchmarks of whole programs share: the monotonic clock the
// programs log their times in, reading a number after a key in a program's
// log, the environment of a headless run in fresh settings and runtime
// folders, and the CPU time a running process has used.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace velmarin::bench {

// The steady clock in microseconds: the clock the programs log their times in.
inline std::int64_t nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The number after `key` in text, or -1.
inline std::int64_t numberAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::strtoll(text.c_str() + at + key.size(), nullptr, 10);
}

// "main window" -> "main_window_us".
inline std::string counterName(std::string step) {
    for (char& c : step)
        if (c == ' ' || c == '-') c = '_';
    return step + "_us";
}

// Offscreen video and dummy audio, every folder the program writes in under
// home (made private, as the runtime folder must be).
inline std::vector<std::pair<std::string, std::string>> headlessEnvironment(const std::string& home) {
    chmod(home.c_str(), 0700);
    return {{"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"XDG_RUNTIME_DIR", home},
            {"XDG_CONFIG_HOME", home},
            {"XDG_DATA_HOME", home}};
}

// The nanoseconds every live thread of the process has run, from the
// scheduler's own count; -1 when the process is gone.
inline std::int64_t processCpuNanoseconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    std::int64_t sum = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        std::int64_t ran = 0;
        if (in >> ran) sum += ran;
    }
    closedir(dir);
    return sum;
}

// Whether the process has ended (a zombie not yet waited for counts as ended).
inline bool processEnded(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return true;
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}

}  // namespace velmarin::bench

#pragma once
// Runs the independent command-line tools some tests compare with, and reads
// the files they write. Tools are called by their full Debian paths, so that
// nothing else of the same name on the path stands in for them.

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace velmarin::test {

struct ToolResult {
    int status = -1;
    std::string output;  // standard output and standard error
};

inline ToolResult runTool(const std::string& command) {
    ToolResult result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::vector<std::uint8_t> readAll(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::array<std::uint8_t, 4096> buffer{};
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
            bytes.insert(bytes.end(), buffer.data(), buffer.data() + n);
        std::fclose(f);
    }
    return bytes;
}

// Replaces the file. The old one is removed first: ext4 flushes a file that
// was truncated and written again to the disk when it is closed, which costs
// milliseconds in a loop over thousands of files.
inline bool writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::remove(path.c_str());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector may hold no buffer at all, which fwrite must not be given.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace velmarin::test

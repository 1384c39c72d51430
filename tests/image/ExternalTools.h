#pragma once
// Runs the independent tools the image file tests compare with (ImageMagick,
// file, Python with Pillow). The Debian programs are called by their own
// names, so that nothing else named like them on the path stands in for them.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace velmarin::test {

inline constexpr const char* kImageMagickConvert = "/usr/bin/convert-im6.q16";
inline constexpr const char* kImageMagickCompare = "/usr/bin/compare-im6.q16";
inline constexpr const char* kSystemPython = "/usr/bin/python3";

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
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) bytes.insert(bytes.end(), buffer.data(), buffer.data() + n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace velmarin::test

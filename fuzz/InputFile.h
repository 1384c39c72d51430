#pragma once
// The input as a file that a reader opens by its path, without touching the
// disk: one in-memory file per process, rewritten for each input.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmarin::fuzz {

// The file's path, or empty when the input could not be written.
inline std::u16string inputAsFile(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("fuzz-input", 0);
    static const std::u16string path = [] {
        std::u16string p;
        for (char c : "/proc/self/fd/" + std::to_string(fd)) p.push_back(static_cast<char16_t>(c));
        return p;
    }();
    if (fd < 0 || ftruncate(fd, 0) != 0) return {};
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return {};
    return path;
}

}  // namespace velmarin::fuzz

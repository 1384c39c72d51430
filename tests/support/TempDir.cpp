/*
 * Creates a folder with a unique name inside parent, or else inside TMPDIR when it is set and
 * non-empty, or else inside /tmp. It removes the whole tree when the object goes.
 */
#include "tests/support/TempDir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace velmarin::test {

TempDir::TempDir(const std::string& prefix) : TempDir(prefix, {}) {}

TempDir::TempDir(const std::string& prefix, const std::string& parent) {
    const char* base = std::getenv("TMPDIR");
    const std::string folder = !parent.empty() ? parent : base && *base ? base : "/tmp";
    std::string pattern = folder + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp replaces the six X characters in place, so it needs this writable copy ending in
    // NUL.
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // This form reports errors through the error code, so a failed removal does not throw out of
    // the destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::makeFolder(const std::string& path) { mkdir(path.c_str(), 0700); }

}  // namespace velmarin::test

#pragma once
// Runs a stretch of a test from another working folder, and goes back to the
// one before when the object goes. A folder that cannot be entered throws.

#include <filesystem>
#include <string>
#include <system_error>

namespace velmarin::test {

class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace velmarin::test

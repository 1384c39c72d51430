#pragma once
// A scratch folder removed with everything in it when the object goes.

#include <string>

namespace velmarin::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "velmarin-test");
    // In the folder parent, or the system's temporary folder when it is empty.
    TempDir(const std::string& prefix, const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    static void makeFolder(const std::string& path);

private:
    std::string path_;
};

}  // namespace velmarin::test

#pragma once
// Hands a file, a folder or an address to the desktop, which opens it with the
// program the user chose for it: the main menu's external items, the save-data
// manager's view of the save folder.

#include <memory>
#include <string>

namespace lumo::core {

class ExternalOpener {
public:
    virtual ~ExternalOpener() = default;

    // Starts the desktop's opener for target, with workingFolder as its working
    // folder (empty: this process's), and returns without waiting for it. True
    // once it runs; false when it cannot be started. Whether the desktop then
    // finds a program for target is not known here.
    virtual bool open(const std::u16string& target, const std::u16string& workingFolder) = 0;
};

// The desktop's own opener (platform/posix/ExternalOpenerPosix.h).
std::unique_ptr<ExternalOpener> makeDesktopOpener();

}  // namespace lumo::core

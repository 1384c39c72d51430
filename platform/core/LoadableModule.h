#pragma once
// Parts of the program that pull in large libraries (the movie and sound
// decoders, the desktop's dialogs) are built as modules of their own and
// opened on first use, so that start-up maps none of those libraries. A
// module lies in the program's module folder (ProgramFiles.h), or in the
// folder the environment variable VELMARIN_MODULE_DIR names; it finds the
// engine's own functions in the program, which exports them. A module, once
// open, stays open.

#include <cstdint>
#include <string>

namespace lumo::core {

inline constexpr const char* kModuleFolderVariable = "VELMARIN_MODULE_DIR";

// The folder modules are opened from, ending in "/": $VELMARIN_MODULE_DIR when
// it is set and not empty, else the program's module folder.
std::string getLoadableModuleDirectory();

// Opens fileName in that folder and returns the address of its function
// entryName; null when the file is missing, does not load or lacks the
// function, with the loader's reason in error.
void* openLoadableModule(const char* fileName, const char* entryName, std::string& error);

// Opens a module whose entry function returns its table of functions, the
// table's first field its version: null, with the reason in error, when the
// module cannot be opened or is of another version than the caller's.
template <class Table>
const Table* openLoadableModuleTable(const char* fileName, const char* entryName, std::uint32_t version,
                                     std::string& error) {
    using Entry = const Table* (*)();
    const auto entry = reinterpret_cast<Entry>(openLoadableModule(fileName, entryName, error));
    const Table* table = entry ? entry() : nullptr;
    if (table && table->version != version) {
        error = std::string(fileName) + ": of another version";
        return nullptr;
    }
    return table;
}

}  // namespace lumo::core

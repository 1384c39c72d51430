#pragma once
// Reads a save-data zip that may be damaged or made to harm: the path must
// name a regular file (it is opened without waiting), and a first pass over
// the whole central directory, before anything is written anywhere, accepts
// the archive only when every entry is a plain save-data file under a name of
// its own. Entries are then read one at a time, their CRC checked.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/io/File.h"

namespace userdata {

struct ZipEntry {
    std::u16string name;
    std::uint64_t directoryOffset = 0;  // where minizip finds the entry again
    std::uint64_t fileNumber = 0;
    std::uint64_t size = 0;  // as the directory states it
};

class SaveZipReader {
public:
    enum class Result {
        Ok,
        CannotOpen,        // not a readable regular file, or not a zip
        BadDirectory,      // the directory cannot be read, or holds no entry
        NotSaveData,       // a name that is not one plain save-data file name, a repeat, a link or a folder
        CannotOpenEntry,   // an entry this reader cannot decode (encrypted, unknown method)
    };

    explicit SaveZipReader(const std::u16string& path);
    ~SaveZipReader();
    SaveZipReader(const SaveZipReader&) = delete;
    SaveZipReader& operator=(const SaveZipReader&) = delete;

    bool isOpen() const { return zip_ != nullptr || empty_; }
    // The first pass; entries are filled only when it gives Ok.
    Result readDirectory(const std::function<bool(const std::u16string&)>& isSaveData, std::vector<ZipEntry>& entries);

    bool openEntry(const ZipEntry& entry);
    // Up to count bytes of the open entry; 0 at its end, below 0 on a failure.
    int readEntry(void* buffer, unsigned count);
    // False when the entry was damaged (its CRC among them) or not read to its end.
    bool closeEntry();
    // False when the archive cannot be closed cleanly.
    bool close();

private:
    lumo::io::File file_;
    void* zip_ = nullptr;
    // A zip of no entries, which minizip does not open: its directory is what fails.
    bool empty_ = false;
    std::uint64_t expected_ = 0;
    std::uint64_t read_ = 0;
};

}  // namespace userdata

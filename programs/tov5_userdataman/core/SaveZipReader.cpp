#include "programs/tov5_userdataman/core/SaveZipReader.h"

#include <sys/stat.h>
#include <unzip.h>

#include <set>

#include "platform/io/IOException.h"

#include "programs/tov5_userdataman/core/MinizipFiles.h"
#include "programs/tov5_userdataman/core/ZipEntryName.h"

namespace userdata {
namespace {

constexpr unsigned kUnixHost = 3;
constexpr unsigned long kDosDirectory = 0x10;
constexpr unsigned long kEncrypted = 1;

unzFile handle(void* zip) { return static_cast<unzFile>(zip); }

// Only a plain file may be restored: a link or a folder, by its Unix mode or
// its DOS attribute, never.
bool isPlainFile(const unz_file_info64& info) {
    if (info.external_fa & kDosDirectory) return false;
    if ((info.version >> 8) != kUnixHost) return true;
    const unsigned long type = (info.external_fa >> 16) & S_IFMT;
    return type == 0 || type == S_IFREG;
}

// The end record, with a count of 0 entries, at the start of the file.
bool holdsOnlyAnEndRecord(lumo::io::File& file) {
    std::uint8_t head[22];
    try {
        file.seek(0, 0);
        if (file.readUpTo(head, sizeof head) != sizeof head) return false;
    } catch (const lumo::io::IOException&) {
        return false;
    }
    return head[0] == 'P' && head[1] == 'K' && head[2] == 5 && head[3] == 6 && head[10] == 0 && head[11] == 0;
}

}  // namespace

SaveZipReader::SaveZipReader(const std::u16string& path) : file_(path, lumo::io::kFileRead, lumo::io::kShareAuto) {
    if (!file_.isOpen()) return;
    zlib_filefunc64_def functions = zipReadFunctions(file_);
    zip_ = unzOpen2_64("", &functions);
    if (!zip_) empty_ = holdsOnlyAnEndRecord(file_);
}

SaveZipReader::~SaveZipReader() { close(); }

bool SaveZipReader::close() {
    if (!zip_) return true;
    const bool closed = unzClose(handle(zip_)) == UNZ_OK;
    zip_ = nullptr;
    file_.close();
    return closed;
}

SaveZipReader::Result SaveZipReader::readDirectory(const std::function<bool(const std::u16string&)>& isSaveData,
                                                   std::vector<ZipEntry>& entries) {
    if (empty_) return Result::BadDirectory;
    if (!zip_) return Result::CannotOpen;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(handle(zip_), &global) != UNZ_OK || global.number_entry == 0) return Result::BadDirectory;
    std::vector<ZipEntry> found;
    std::set<std::u16string> names;
    int status = unzGoToFirstFile(handle(zip_));
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        // Room for one byte more than a name may have, so that a longer one is
        // seen whole in its stated length and refused, never cut to fit.
        char stored[kMaxEntryNameBytes + 1];
        if (unzGetCurrentFileInfo64(handle(zip_), &info, stored, sizeof stored, nullptr, 0, nullptr, 0) != UNZ_OK)
            return Result::BadDirectory;
        if (info.size_filename > kMaxEntryNameBytes) return Result::NotSaveData;
        const auto name =
            fileNameOfZipEntry(std::string_view(stored, info.size_filename), (info.flag & kZipUtf8NameFlag) != 0);
        if (!name || !isSaveData(*name) || !isPlainFile(info) || !names.insert(*name).second)
            return Result::NotSaveData;
        if ((info.flag & kEncrypted) || (info.compression_method != 0 && info.compression_method != Z_DEFLATED))
            return Result::CannotOpenEntry;
        unz64_file_pos position{};
        if (unzGetFilePos64(handle(zip_), &position) != UNZ_OK) return Result::BadDirectory;
        found.push_back({*name, position.pos_in_zip_directory, position.num_of_file, info.uncompressed_size});
        status = unzGoToNextFile(handle(zip_));
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) return Result::BadDirectory;
    entries = std::move(found);
    return Result::Ok;
}

bool SaveZipReader::openEntry(const ZipEntry& entry) {
    if (!zip_) return false;
    unz64_file_pos position{entry.directoryOffset, entry.fileNumber};
    if (unzGoToFilePos64(handle(zip_), &position) != UNZ_OK) return false;
    expected_ = entry.size;
    read_ = 0;
    return unzOpenCurrentFile(handle(zip_)) == UNZ_OK;
}

int SaveZipReader::readEntry(void* buffer, unsigned count) {
    if (!zip_) return -1;
    const int n = unzReadCurrentFile(handle(zip_), buffer, count);
    if (n > 0) read_ += static_cast<unsigned>(n);
    return n;
}

bool SaveZipReader::closeEntry() {
    // minizip checks the CRC only of an entry read to its stated end; data
    // that end early must not pass as a whole file.
    if (!zip_) return false;
    const bool whole = read_ == expected_;
    return unzCloseCurrentFile(handle(zip_)) == UNZ_OK && whole;
}

}  // namespace userdata

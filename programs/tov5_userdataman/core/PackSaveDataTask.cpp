/*
 * Writes the zip through the replacing stream from MinizipFiles, one entry per listed file in list
 * order. The stream is committed only after minizip closed the zip and every file went in. Each
 * file adds a message and moves the progress. The first failing file ends the loop, and an abort
 * is noticed between blocks of a file's data. Full progress is shown only after a successful
 * commit.
 */
#include "programs/tov5_userdataman/core/PackSaveDataTask.h"

#include <zip.h>

#include <memory>
#include <optional>

#include "platform/io/FileInputStream.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/text/Utf8.h"
#include "platform/util/TimeValues.h"
#include "programs/tov5_userdataman/core/MinizipFiles.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"
#include "programs/tov5_userdataman/core/ZipEntryName.h"

namespace userdata {
namespace {

// Size of the copy buffer, which is allocated once per file.
constexpr std::size_t kBlockSize = 65536;

// A zip's date holds the years 1980 to 2107; a file dated outside them keeps the nearest.
tm_zip zipDateOf(const lumo::util::LocalDateTime& local) {
    tm_zip date{};
    // Any earlier year gives 1 January 1980, 00:00:00.
    if (local.year < 1980) {
        date.tm_mday = 1;
        date.tm_year = 1980;
        return date;
    }
    if (local.year > 2107) {
        // Any later year gives 31 December 2107, 23:59:59; tm_mon counts from 0, so 11 is
        // December.
        date = {59, 59, 23, 31, 11, 2107};
        return date;
    }
    date.tm_sec = static_cast<uInt>(local.second);
    date.tm_min = static_cast<uInt>(local.minute);
    date.tm_hour = static_cast<uInt>(local.hour);
    date.tm_mday = static_cast<uInt>(local.day);
    date.tm_mon = static_cast<uInt>(local.month - 1);
    date.tm_year = static_cast<uInt>(local.year);
    return date;
}

}  // namespace

PackSaveDataTask::PackSaveDataTask(std::u16string zipPath, std::vector<std::u16string> files)
    : zipPath_(std::move(zipPath)), files_(std::move(files)) {}

void PackSaveDataTask::run() {
    if (writeZip()) setProgress(files_.size(), files_.size());
}

bool PackSaveDataTask::writeZip() {
    lumo::io::ReplacingFileOutputStream out(zipPath_);
    zlib_filefunc64_def functions = zipWriteFunctions(out);
    // The path passed here is ignored: openGiven hands minizip the stream itself.
    zipFile zip = out.isOpen() ? zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions) : nullptr;
    if (!zip) {
        addError(textWithPath(TextId::kZipNotCreated, zipPath_));
        // A second line is added when the stream refused the path for not being a plain file.
        if (out.refusedAsNotPlainFile()) addError(std::u16string(loadText(TextId::kNotAPlainFile)));
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        setProgress(i, files_.size());
        addMessage(textThenPath(TextId::kPacking, files_[i]));
        if (!addFile(zip, files_[i])) {
            ok = false;
            break;
        }
    }
    // zipClose runs even after a failed file, so minizip's state is released; a failed close
    // reports an unclosed zip whatever ok says.
    if (zipClose(zip, nullptr) != ZIP_OK) {
        addError(std::u16string(loadText(TextId::kZipNotClosed)));
        return false;
    }
    // The stream goes without its new content: an old zip at the path stays.
    if (!ok) return false;
    if (!out.commit()) {
        addError(std::u16string(loadText(TextId::kZipNotClosed)));
        return false;
    }
    return true;
}

bool PackSaveDataTask::addFile(void* zip, const std::u16string& path) {
    const std::optional<std::int64_t> modified = lumo::io::fs::lastWriteTime(path);
    if (!modified) {
        addError(textWithPath(TextId::kFileInfoNotRead, path));
        return false;
    }
    const lumo::util::LocalDateTime local = lumo::util::toLocalDateTime({*modified});
    // The code takes a negative weekday as a failed time conversion.
    if (local.weekday < 0) {
        addError(std::u16string(loadText(TextId::kFileTimeNotConverted)));
        return false;
    }
    lumo::io::FileInputStream in(path);
    if (!in.isOpen()) {
        addError(textWithPath(TextId::kFileNotOpened, path));
        return false;
    }
    zip_fileinfo info{};
    info.tmz_date = zipDateOf(local);
    // A file name that zipEntryNameOf cannot turn into an entry name gets the same error as an
    // entry minizip refused.
    const std::optional<std::string> name = zipEntryNameOf(lumo::io::fs::getFileName(path));
    // -MAX_WBITS selects raw deflate data as zip entries hold it; kZipUtf8NameFlag marks the entry
    // name as UTF-8.
    if (!name ||
        zipOpenNewFileInZip4_64(zip, name->c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                0, kZipUtf8NameFlag, 0) != ZIP_OK) {
        addError(std::u16string(loadText(TextId::kZipEntryNotCreated)));
        return false;
    }
    bool ok = copyFileData(zip, in);
    // The entry is closed even after a failed copy, and either failure makes the file fail.
    if (zipCloseFileInZip(zip) != ZIP_OK) {
        addError(std::u16string(loadText(TextId::kZipEntryNotClosed)));
        ok = false;
    }
    return ok;
}

bool PackSaveDataTask::copyFileData(void* zip, lumo::io::InputStream& in) {
    const auto buffer = std::make_unique<std::uint8_t[]>(kBlockSize);
    for (;;) {
        if (isAbortRequested()) {
            addError(std::u16string(loadText(TextId::kCancelled)));
            return false;
        }
        std::size_t n;
        try {
            n = in.read(buffer.get(), kBlockSize);
        } catch (const lumo::io::IOException&) {
            addError(std::u16string(loadText(TextId::kFileNotRead)));
            return false;
        }
        if (zipWriteInFileInZip(zip, buffer.get(), static_cast<unsigned>(n)) < 0) {
            addError(std::u16string(loadText(TextId::kZipEntryNotWritten)));
            return false;
        }
        // A short read ends the copy. A file of exactly 65536 bytes reads one full block, then 0
        // bytes, writes an empty block and returns true; an empty file writes a single empty
        // block.
        if (n < kBlockSize) return true;
    }
}

}  // namespace userdata

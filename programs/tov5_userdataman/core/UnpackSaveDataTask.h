#pragma once
// Replaces the save data with the entries of a zip file, all or nothing. The
// zip is checked whole before anything changes; the entries are extracted
// into a work folder inside the save folder, then the old files move aside
// and the new ones take their place. A failure or an abort puts the old set
// back; a restore cut off by a crash is finished by the next one, or by the
// tool's next start (RestoreWorkFolder).

#include <string>
#include <vector>

#include "programs/companion/CompanionContext.h"
#include "programs/tov5_userdataman/core/RestoreWorkFolder.h"
#include "programs/tov5_userdataman/core/Task.h"

namespace userdata {

class SaveZipReader;
struct ZipEntry;

class UnpackSaveDataTask final : public Task {
public:
    UnpackSaveDataTask(const companion::CompanionContext& context, std::u16string zipPath);
    ~UnpackSaveDataTask() override { stopWorker(); }

protected:
    void run() override;

private:
    bool extractAll(SaveZipReader& zip, const std::vector<ZipEntry>& entries);
    bool extractEntry(SaveZipReader& zip, const ZipEntry& entry);
    bool swapIn();
    void finish();
    void rollBack();

    const companion::CompanionContext context_;
    const std::u16string zipPath_;
    std::u16string saveFolder_;
    RestoreWorkFolder work_;
    bool workCreated_ = false;
    bool swapping_ = false;
    std::uint64_t entryCount_ = 0;
    std::vector<std::u16string> newNames_;
};

}  // namespace userdata

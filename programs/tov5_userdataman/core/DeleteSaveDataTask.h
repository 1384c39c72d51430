#pragma once
// Deletes the save data and the logs of the save folder, then the save folder
// itself when that left it empty and it is not the root it was resolved under.
// Nothing above the save folder is removed, and no symbolic link is followed:
// a link is removed as a link.

#include "programs/companion/CompanionContext.h"
#include "programs/tov5_userdataman/core/Task.h"

namespace userdata {

class DeleteSaveDataTask final : public Task {
public:
    explicit DeleteSaveDataTask(const companion::CompanionContext& context) : context_(context) {}
    ~DeleteSaveDataTask() override { stopWorker(); }

protected:
    void run() override;

private:
    void removeSaveFolder();

    const companion::CompanionContext context_;
};

}  // namespace userdata

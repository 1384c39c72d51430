#pragma once
// The save-data manager's main window without GTK, for its controller's
// tests: an opener that records what it was given, choosers that answer from
// the test, and a progress dialog that runs its task to the end and keeps
// what it showed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ExternalOpener.h"
#include "programs/tov5_userdataman/core/Task.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"
#include "tests/companions/UserDataTestSupport.h"

namespace userdatatest {

class FakeOpener final : public lumo::core::ExternalOpener {
public:
    bool open(const std::u16string& target, const std::u16string& workingFolder) override {
        targets.push_back(target);
        folders.push_back(workingFolder);
        return works;
    }
    bool works = true;
    std::vector<std::u16string> targets;
    std::vector<std::u16string> folders;
};

// Choosers that answer from the test; the progress dialog runs its task to
// the end and keeps what it showed.
class FakeDialogs final : public userdata::MainDialogs {
public:
    std::u16string chooseBackupZip() override {
        ++backupChoosers;
        return backupZip;
    }
    std::u16string chooseRestoreZip() override {
        ++restoreChoosers;
        return restoreZip;
    }
    void runSwitchDialog() override {
        ++switchDialogs;
        if (whileSwitching) whileSwitching();
    }
    void runProgressDialog(std::unique_ptr<userdata::Task> task, std::u16string title) override {
        titles.push_back(title);
        userdatatest::runToEnd(*task);
        succeeded.push_back(task->hasSucceeded());
    }

    std::u16string backupZip, restoreZip;
    int backupChoosers = 0, restoreChoosers = 0, switchDialogs = 0;
    std::function<void()> whileSwitching;
    std::vector<std::u16string> titles;
    std::vector<bool> succeeded;
};

}  // namespace userdatatest

#pragma once
// What the save-data manager's controllers ask of the window toolkit: the file
// and folder choosers and the modal dialogs they start. Behind interfaces, so
// that the controllers run against fakes in tests; the tool binds them to GTK.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace userdata {

class Task;

// The main window's modal steps.
class MainDialogs {
public:
    virtual ~MainDialogs() = default;

    // The zip file a back-up goes into; the chooser asks before an existing
    // file is replaced. Empty when cancelled.
    virtual std::u16string chooseBackupZip() = 0;
    // An existing zip file to restore from; empty when cancelled.
    virtual std::u16string chooseRestoreZip() = 0;
    // Runs the save-folder switch until it closes.
    virtual void runSwitchDialog() = 0;
    // Runs task in the progress dialog titled title until the user closes it
    // after the task's end; the dialog owns the task. A dialog destroyed from
    // outside stops the task and tells its end in a box.
    virtual void runProgressDialog(std::unique_ptr<Task> task, std::u16string title) = 0;
};

// The switch dialog's folder browser.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // An existing folder; empty when cancelled.
    virtual std::u16string chooseFolder(std::u16string_view title) = 0;
};

// The widgets of the progress dialog, as its controller sets them.
class ProgressView {
public:
    virtual ~ProgressView() = default;

    // progress from 0 to 10000; countText "(current/total)".
    virtual void showProgress(std::int32_t progress, std::u16string_view countText) = 0;
    virtual void appendMessage(std::u16string_view text) = 0;
    virtual void selectMessage(std::size_t index) = 0;
    virtual void setStatusText(std::u16string_view text) = 0;
    virtual void enableButtons(bool abortEnabled, bool closeEnabled) = 0;
};

}  // namespace userdata

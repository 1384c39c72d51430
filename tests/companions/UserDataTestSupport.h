#pragma once
// Fixtures of the save-data manager's tests: a game context whose save folder
// lies in a scratch data folder, files written into it, a snapshot of a folder
// tree to compare before and after, and the run of a task to its end.

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "programs/companion/CompanionContext.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/Task.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/ToolRunner.h"

namespace userdatatest {

// Every entry below root (links as links) with its content.
using Tree = std::map<std::string, std::string>;

inline Tree snapshot(const std::string& root) {
    Tree tree;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string relative = std::filesystem::relative(it->path(), root).string();
        if (it->is_symlink()) {
            tree[relative] = "link:" + std::filesystem::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            tree[relative] = "folder";
        } else {
            const auto bytes = velmarin::test::readAll(it->path().string());
            tree[relative] = std::string(bytes.begin(), bytes.end());
        }
    }
    return tree;
}

inline void writeFile(const std::string& path, const std::string& content) {
    velmarin::test::writeAll(path, std::vector<std::uint8_t>(content.begin(), content.end()));
}

using companiontest::u16;
inline std::string u8(const std::u16string& s) { return lumo::text::encodeFileName(s); }

inline std::vector<std::u16string> messagesOf(const userdata::Task& task) {
    std::vector<std::u16string> messages;
    for (std::size_t i = 0; i < task.getMessageCount(); ++i) messages.push_back(task.getMessage(i));
    return messages;
}

// Starts the task and waits for its end.
inline void runToEnd(userdata::Task& task) {
    task.start();
    while (task.isRunning()) usleep(1000);
}

inline bool hasText(const userdata::Task& task, userdata::TextId id) {
    for (const std::u16string& m : messagesOf(task)) {
        if (m.rfind(userdata::loadText(id), 0) == 0) return true;
    }
    return false;
}

class SaveFolderTest : public velmarin::test::SettingsFolderFixture {
protected:
    void SetUp() override {
        SettingsFolderFixture::SetUp();
        context.manufacturer = u"Maker";
        context.application = u"Game";
        context.baseFolder = u16(root_.file("game") + "/");
        context.saveFileExtension = u".sdt";
        velmarin::test::TempDir::makeFolder(root_.file("game"));
    }

    // The save folder of kind 2, made by resolving it.
    std::string saveFolder() { return u8(userdata::resolveSaveFolder(context).path); }
    std::string save(const std::string& name) { return saveFolder() + "/" + name; }

    companion::CompanionContext context;
};

}  // namespace userdatatest

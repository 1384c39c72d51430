#pragma once
// The scenario's context commands: save (0x40), the save gate and its mode
// (0x41), load (0x42), the load gate (0x43), the chapter title (0x44), the
// persistent data (0x45), a test for a save file (0x46) and a history point
// (0x47). Every command is finished before execute returns; save, load and
// the history point act only after that, so the state they record or replace
// has this command behind it.
//
// File names from the scenario stay inside the save folder: a name with a
// folder separator or NUL, or "." or "..", is refused with a log line and
// treated as a file that does not exist.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/i18n/MessageId.h"
#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class ContextManager;
class ContextSummarizerChapter;
class UserCmdManager;
class UserSaveLoadProxy;

inline constexpr const char* kRefusedContextFileNameMessage =
    lumo::i18n::messageId("The save file name \"%s\" leaves the save folder; it is treated as missing.");
inline constexpr const char* kNoSystemContextSaverMessage =
    lumo::i18n::messageId("The persistent data cannot be saved by the scenario here.");

class ContextCmdExecutor final : public NoBlockCodeCmdExecutorImpl<ContextCmdExecutor> {
public:
    static constexpr std::int32_t kSave = 0x40;
    static constexpr std::int32_t kSetSaveEnabled = 0x41;
    static constexpr std::int32_t kLoad = 0x42;
    static constexpr std::int32_t kSetLoadEnabled = 0x43;
    static constexpr std::int32_t kSetChapter = 0x44;
    static constexpr std::int32_t kSaveSystemContext = 0x45;
    static constexpr std::int32_t kTestFile = 0x46;
    static constexpr std::int32_t kRecordHistoryPoint = 0x47;

    // Everything must outlive the executor; the chapter may be null. The
    // saver writes the persistent data; without one 0x45 fails.
    ContextCmdExecutor(ContextManager& contexts, UserCmdManager& commands, ContextSummarizerChapter* chapter,
                       UserSaveLoadProxy& gate, std::function<bool()> saveSystemContext = {});

private:
    bool saveGame(CodeReader& reader, Decoder& decoder);
    bool setSaveEnabled(CodeReader& reader, Decoder& decoder);
    bool loadGame(CodeReader& reader, Decoder& decoder);
    bool setLoadEnabled(CodeReader& reader, Decoder& decoder);
    bool setChapter(CodeReader& reader, Decoder& decoder);
    bool saveSystemContext(CodeReader& reader, Decoder& decoder);
    bool testFile(CodeReader& reader, Decoder& decoder);
    bool recordHistoryPoint(CodeReader& reader, Decoder& decoder);

    // The path of a name in the save folder; none (logged) for a refused name.
    std::optional<std::u16string> contextFilePath(std::u16string_view name) const;
    // Starts the named screen command unless it runs already, whatever holds it off.
    void openScreen(std::u16string_view name, const std::any& argument);
    // Ends the command and forgets its reader; true for the table.
    bool finish(Decoder& decoder);

    static const Command kCommands[8];

    ContextManager& contexts_;
    UserCmdManager& commands_;
    ContextSummarizerChapter* chapter_;
    UserSaveLoadProxy& gate_;
    std::function<bool()> saveSystemContext_;
    bool noSaverLogged_ = false;
};

}  // namespace tov

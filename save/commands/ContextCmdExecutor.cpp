/*
 * Runs the scenario's save, load and related context commands. kCommands routes each opcode to a
 * handler, and the handler reads its keyed operands through readOperands, where an unknown key
 * makes the lambda return false. A jump first passes acceptTarget and then moves the reader.
 * Handlers that act on the saved state call finish before acting, while the gate and chapter
 * setters only clear reader_ and decoder_ and return false. Files are addressed either by slot
 * number or by a name that must pass contextFilePath.
 */
#include "save/commands/ContextCmdExecutor.h"

#include <any>

#include "engine/context/ContextManager.h"
#include "engine/usercmd/UserCmdManager.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "scenario/decoder/JumpTarget.h"

namespace tov {
namespace {

// A slot of -1 together with an empty name means the command names no file.
constexpr std::int32_t kNoSlot = -1;

// A position operand: none when absent or when its expression gave none.
using Position = std::optional<std::uint32_t>;

}  // namespace

const ContextCmdExecutor::Command ContextCmdExecutor::kCommands[8] = {
    {kSave, false, &ContextCmdExecutor::saveGame},
    {kSetSaveEnabled, false, &ContextCmdExecutor::setSaveEnabled},
    {kLoad, false, &ContextCmdExecutor::loadGame},
    {kSetLoadEnabled, false, &ContextCmdExecutor::setLoadEnabled},
    {kSetChapter, false, &ContextCmdExecutor::setChapter},
    {kSaveSystemContext, false, &ContextCmdExecutor::saveSystemContext},
    {kTestFile, false, &ContextCmdExecutor::testFile},
    {kRecordHistoryPoint, true, &ContextCmdExecutor::recordHistoryPoint},
};

// The table goes to the base class; the references are stored, so the objects they name must
// outlive the executor. The saver may be empty.
ContextCmdExecutor::ContextCmdExecutor(ContextManager& contexts, UserCmdManager& commands,
                                       ContextSummarizerChapter* chapter, UserSaveLoadProxy& gate,
                                       std::function<bool()> saveSystemContext)
    : NoBlockCodeCmdExecutorImpl(kCommands),
      contexts_(contexts),
      commands_(commands),
      chapter_(chapter),
      gate_(gate),
      saveSystemContext_(std::move(saveSystemContext)) {}

// Only a bare file name may be turned into a path; any other name is logged together with the name
// and yields none.
std::optional<std::u16string> ContextCmdExecutor::contextFilePath(std::u16string_view name) const {
    if (lumo::io::fs::isSingleName(name)) return contexts_.makeContextFilePath(name);
    lumo::log::write(lumo::log::kLevelWarning, lumo::i18n::translate(kRefusedContextFileNameMessage),
                     std::u16string(name));
    return std::nullopt;
}

// No command under that name means no screen opens.
void ContextCmdExecutor::openScreen(std::u16string_view name, const std::any& argument) {
    if (const std::shared_ptr<UserCmd> command = commands_.findUserCmd(name))
        command->startEvenIfDisabled(argument);
}

// Always returns true, so handlers can end with return finish(decoder).
bool ContextCmdExecutor::finish(Decoder& decoder) {
    reader_ = nullptr;
    decoder_ = nullptr;
    decoder.finishCommand(true);
    return true;
}

bool ContextCmdExecutor::saveGame(CodeReader& reader, Decoder& decoder) {
    std::int32_t slot = kNoSlot;
    std::u16string name;
    std::u16string comment;
    Position resumeAt;
    // Defaults: a history point is recorded, and the save goes ahead even when the save gate is
    // off, unless key 4 or key 6 says otherwise.
    bool recordPoint = true;
    bool appendExtension = false;
    bool evenIfOff = true;
    std::int32_t rotating = 0;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: slot = reader.readInt(); break;
            case 1: name = reader.readWString(); break;
            case 2: comment = reader.readWString(); break;
            case 3: resumeAt = reader.readPointer(); break;
            case 4: recordPoint = reader.readBool(); break;
            case 5: appendExtension = reader.readBool(); break;
            case 6: evenIfOff = reader.readBool(); break;
            case 7: rotating = reader.readInt(); break;
            default: return false;
        }
        return true;
    });
    const bool noFile = name.empty() && slot == kNoSlot;
    // The position just after the operands; a failed save returns the reader here so the script
    // carries on after the command instead of at resumeAt.
    const std::int32_t after = reader.position();
    // The state recorded below resumes where a successful save continues.
    if (!noFile && resumeAt) {
        if (!acceptTarget(resumeAt, reader, decoder, kSave)) return true;
        reader.setPosition(static_cast<std::int32_t>(*resumeAt));
    }
    finish(decoder);
    if (recordPoint) contexts_.recordHistoryPoint();
    const bool allowed = evenIfOff || gate_.saveCommands().isEnabled();
    if (noFile) {
        // Under key 6 the screen saves whether or not the player may.
        if (allowed) openScreen(u"Save", evenIfOff ? std::any(EvenIfSwitchedOff{}) : std::any());
        return true;
    }
    std::optional<std::u16string> path;
    // Only a name is extended: an extension alone would stand in for the slot.
    if (appendExtension && !name.empty()) name += contexts_.getExtension();
    // A name takes priority over a slot when both are given.
    if (name.empty()) {
        path = contexts_.makeSlotFilePath(slot);
    } else if (lumo::io::fs::isSingleName(name) && rotating >= 2) {
        path = contexts_.chooseQuickSaveFilePath(lumo::io::fs::getStem(name), rotating, lumo::io::fs::getExtension(name));
    } else {
        path = contextFilePath(name);
    }
    // The comment is set even if the save is then disallowed or fails.
    if (!comment.empty()) setSaveComment(contexts_, comment);
    // Short-circuiting means saveGame runs only when saving is allowed and a path was obtained.
    const bool saved = allowed && path && contexts_.saveGame(*path);
    if (!saved && resumeAt) reader.setPosition(after);
    return true;
}

bool ContextCmdExecutor::setSaveEnabled(CodeReader& reader, Decoder&) {
    readOperands(reader, [&](std::uint8_t key) {
        // Key 0 switches the save gate on or off; key 1 sets the gate's save-current-state mode.
        if (key == 0) gate_.saveCommands().setEnabled(reader.readBool());
        else if (key == 1) gate_.setSaveCurrentState(reader.readBool());
        else return false;
        return true;
    });
    reader_ = nullptr;
    decoder_ = nullptr;
    return false;
}

bool ContextCmdExecutor::loadGame(CodeReader& reader, Decoder& decoder) {
    std::int32_t slot = kNoSlot;
    std::u16string name;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) slot = reader.readInt();
        else if (key == 1) name = reader.readWString();
        else return false;
        return true;
    });
    finish(decoder);
    // Unlike a save, the Load screen always opens with EvenIfSwitchedOff.
    if (name.empty() && slot == kNoSlot) {
        // Like a load the scenario names, the screen's works while the player may not load.
        openScreen(u"Load", std::any(EvenIfSwitchedOff{}));
        return true;
    }
    const std::optional<std::u16string> path = name.empty() ? contexts_.makeSlotFilePath(slot) : contextFilePath(name);
    // A refused name or a failed load both reset the game.
    if (!path || !contexts_.loadGame(*path)) contexts_.resetGame();
    return true;
}

bool ContextCmdExecutor::setLoadEnabled(CodeReader& reader, Decoder&) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        gate_.loadCommands().setEnabled(reader.readBool());
        return true;
    });
    reader_ = nullptr;
    decoder_ = nullptr;
    return false;
}

bool ContextCmdExecutor::setChapter(CodeReader& reader, Decoder&) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        std::u16string title = reader.readWString();
        // The title is read even without a chapter summarizer, so the operand stream stays
        // aligned.
        if (chapter_) chapter_->setChapter(std::move(title));
        return true;
    });
    reader_ = nullptr;
    decoder_ = nullptr;
    return false;
}

bool ContextCmdExecutor::saveSystemContext(CodeReader& reader, Decoder& decoder) {
    Position resumeAt;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        resumeAt = reader.readPointer();
        return true;
    });
    bool saved = false;
    // Without a saver the warning is logged only once per executor, using noSaverLogged_.
    if (saveSystemContext_) {
        saved = saveSystemContext_();
    } else if (!noSaverLogged_) {
        noSaverLogged_ = true;
        lumo::log::write(lumo::log::kLevelWarning, u"%s", lumo::i18n::translate(kNoSystemContextSaverMessage));
    }
    // The jump is taken only after a successful save; otherwise execution continues after the
    // command.
    if (saved && resumeAt) {
        if (!acceptTarget(resumeAt, reader, decoder, kSaveSystemContext)) return true;
        reader.setPosition(static_cast<std::int32_t>(*resumeAt));
    }
    return finish(decoder);
}

bool ContextCmdExecutor::testFile(CodeReader& reader, Decoder& decoder) {
    Position ifPresent;
    Position ifMissing;
    // Outer: a path was named; inner: none when the name was refused.
    std::optional<std::optional<std::u16string>> path;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: ifPresent = reader.readPointer(); break;
            case 1: ifMissing = reader.readPointer(); break;
            case 2: path = contexts_.makeSlotFilePath(reader.readInt()); break;
            case 3: path = contextFilePath(reader.readWString()); break;
            default: return false;
        }
        return true;
    });
    if (path) {
        // A refused name counts as missing, as does a file whose summary cannot be read.
        const bool present = *path && contexts_.readFileSummary(**path, nullptr) != nullptr;
        const Position target = present ? ifPresent : ifMissing;
        // With no path operand, or no target for the outcome, no jump is made.
        if (target) {
            if (!acceptTarget(target, reader, decoder, kTestFile)) return true;
            reader.setPosition(static_cast<std::int32_t>(*target));
        }
    }
    return finish(decoder);
}

bool ContextCmdExecutor::recordHistoryPoint(CodeReader&, Decoder& decoder) {
    finish(decoder);
    contexts_.recordHistoryPoint();
    return true;
}

}  // namespace tov

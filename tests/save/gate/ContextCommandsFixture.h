#pragma once
// The save/load gate and the context commands over a context manager whose
// save folder lies inside a scratch folder (so a name that leaves it shows
// up next to it), with the chapter, comment and date summarizers, the gate's
// sets and the gate as game holders, a holder that keeps the code position,
// and "Save" and "Load" commands that count their runs.

#include <memory>
#include <string>
#include <vector>

#include "engine/usercmd/UserCmdManager.h"
#include "save/commands/ContextCmdExecutor.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "save/summary/ContextSummarizerComment.h"
#include "tests/engine/context/ContextTestManager.h"
#include "tests/support/CodeStream.h"
#include "tests/support/CountingUserCmd.h"
#include "tests/support/ExecutorScenario.h"

namespace gatetest {

using velmarin::test::CodeStream;

using CountingCmd = velmarin::test::CountingUserCmd;

// Saves the decoder's code position; a load keeps what it read.
class PositionHolder final : public tov::ContextHolder {
public:
    bool reset() override {
        loaded = -1;
        return true;
    }
    void save(lumo::io::OutputStream& out) override {
        lumo::io::writeInt32(out, world && *world && (*world)->decoder ? (*world)->decoder->codeReader().position() : -1);
    }
    bool load(lumo::io::InputStream& in) override {
        loaded = lumo::io::readInt32(in);
        return true;
    }
    std::unique_ptr<velmarin::test::ExecutorWorld>* world = nullptr;
    std::int32_t loaded = -1;
};

// The strings "CALL_NATIVE 3, i" gives.
inline const std::vector<std::u16string> kStrings = {u"auto.sdt", u"save.sdt", u"after", u"resumed",
                                                      u"missing.sdt", u"note", u"save"};
inline const char* const kAuto = "CALL_NATIVE 3, 0";
inline const char* const kSaveName = "CALL_NATIVE 3, 1";
inline const char* const kAfter = "CALL_NATIVE 3, 2";
inline const char* const kResumed = "CALL_NATIVE 3, 3";
inline const char* const kMissing = "CALL_NATIVE 3, 4";
inline const char* const kNote = "CALL_NATIVE 3, 5";
inline const char* const kSaveStem = "CALL_NATIVE 3, 6";

class ContextCommandsFixture {
public:
    ContextCommandsFixture() {
        velmarin::test::TempDir::makeFolder(saveFolder());
        contexts.manager.setContextDirectory(velmarin::test::wide(saveFolder() + "/"));
        contexts.manager.addGameHolder(&position);
        contexts.manager.addGameHolder(&chapter);
        contexts.manager.addSummarizer(&chapter);
        contexts.manager.addSummarizer(&comment);
        gate = std::make_shared<tov::UserSaveLoadProxy>(manager());
        contexts.manager.addGameHolder(gate.get());
        commands.addUserCmd(save);
        commands.addUserCmd(load);
        gate->addSaveCmd(save);
        gate->addLoadCmd(load);
        position.world = &world;
        executor = std::make_unique<tov::ContextCmdExecutor>(contexts.manager, commands, &chapter, *gate);
    }
    ~ContextCommandsFixture() { executor.reset(); }

    // The manager as the gate holds it: the fixture owns it, so the pointer
    // does not.
    std::shared_ptr<tov::ContextManager> manager() {
        return std::shared_ptr<tov::ContextManager>(&contexts.manager, [](tov::ContextManager*) {});
    }
    std::string saveFolder() const { return contexts.dir.file("saves"); }
    std::string saveFile(const std::string& name) const { return saveFolder() + "/" + name; }

    // Steps the code, ended by the end unit, through the executor.
    void run(CodeStream code) {
        code.unit(26);
        world = std::make_unique<velmarin::test::ExecutorWorld>(code.bytes, kStrings);
        world->run({executor.get()});
    }

    velmarin::test::ContextTestManager contexts;
    PositionHolder position;
    tov::ContextSummarizerChapter chapter;
    tov::ContextSummarizerComment comment;
    std::shared_ptr<tov::UserSaveLoadProxy> gate;
    tov::UserCmdManager commands;
    std::shared_ptr<CountingCmd> save = std::make_shared<CountingCmd>(u"Save");
    std::shared_ptr<CountingCmd> load = std::make_shared<CountingCmd>(u"Load");
    std::unique_ptr<velmarin::test::ExecutorWorld> world;
    std::unique_ptr<tov::ContextCmdExecutor> executor;
};

// A command whose operand `key` is a code position, placed so that the
// position can be written after the code it points to: the operand is
// written with a placeholder of fixed length and patched by `patch`.
struct PositionOperand {
    std::size_t at = 0;
    std::uint8_t key = 0;

    static PositionOperand write(CodeStream& s, std::uint8_t key) {
        PositionOperand operand{s.bytes.size(), key};
        s.operand(key, "PUSH_CODE 0");
        return operand;
    }
    void patch(CodeStream& s, std::int32_t target) const {
        CodeStream patched;
        patched.operand(key, "PUSH_CODE " + std::to_string(target));
        std::copy(patched.bytes.begin(), patched.bytes.end(), s.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
};

}  // namespace gatetest

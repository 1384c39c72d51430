#pragma once
// A command executor for tests of the decoder: it handles the codes it is
// given, reads what belongs to each command (the operand list of a numbered
// command, the run of a text command), then completes the command, keeps it
// running or stops the decoder as told, and writes every call it receives
// into its log ("execute 5", "pause", "skip", "load 5 paused", ...).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scenario/exec/CodeCmdExecutor.h"

namespace velmarin::test {

class MockCodeCmdExecutor : public tov::CodeCmdExecutor {
public:
    enum class Outcome { Complete, KeepRunning, Stop };

    explicit MockCodeCmdExecutor(std::vector<std::int32_t> codes) : codes_(std::move(codes)) {}

    // What execute does once it has read the command.
    Outcome outcome = Outcome::Complete;
    // Whether skip completes the running command.
    bool skipCompletes = true;
    // The bytes saveState writes; throwing makes it throw lumo::io::IOException.
    std::vector<std::uint8_t> savedState;
    bool saveThrows = false;
    bool loadThrows = false;
    // Runs inside execute after the command was read, before the outcome.
    std::function<void(tov::CodeReader&, tov::Decoder&)> onExecute;

    std::int32_t code(std::int32_t index) override;
    void execute(std::int32_t code, tov::CodeReader* reader, tov::Decoder* decoder) override;
    void pause() override;
    void resume() override;
    void skip() override;
    void abort() override;
    void saveState(lumo::io::OutputStream& out) override;
    void loadState(lumo::io::InputStream& in, std::int32_t code, tov::CodeReader* reader, tov::Decoder* decoder,
                   bool paused) override;

    // Completes the running command (a click, a timer): true when one ran.
    bool complete();
    bool running() const { return decoder_ != nullptr; }

    std::vector<std::string> log;
    // The text runs read, as UTF-16.
    std::vector<std::u16string> texts;
    // Every text run read, joined.
    std::u16string allText() const {
        std::u16string all;
        for (const auto& t : texts) all += t;
        return all;
    }
    // What the last loadState was given.
    std::vector<std::uint8_t> loadedState;
    std::int32_t codeQueries = 0;

private:
    std::vector<std::int32_t> codes_;
    tov::Decoder* decoder_ = nullptr;
};

}  // namespace velmarin::test

#pragma once
// The base of executors that bind their codes to handlers in one static
// table, readable top to bottom:
//
//   const MyExecutor::Command MyExecutor::kCommands[] = {
//       {0x110, false, &MyExecutor::playSound},
//       ...
//   };
//
// execute finds the code's row, skips the operand list first when the row
// says so, and runs the handler. A handler returns true when it completed the
// command itself or keeps it running; otherwise the command is completed for
// it. Commands that always complete at once never run across a save, so the
// default saveState and loadState refuse.

#include <cstdint>
#include <span>

#include "platform/io/IOException.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/exec/CodeCmdExecutor.h"

namespace tov {

template <class Derived>
class CodeCmdExecutorImpl : public CodeCmdExecutor {
public:
    using Handler = bool (Derived::*)(CodeReader& reader, Decoder& decoder);
    struct Command {
        std::int32_t code;
        bool skipOperands;  // skipped whole before the handler runs
        Handler handler;
    };

    std::int32_t code(std::int32_t index) override {
        return index >= 0 && static_cast<std::size_t>(index) < commands_.size() ? commands_[index].code : 0;
    }

    void execute(std::int32_t code, CodeReader* reader, Decoder* decoder) override {
        reader_ = reader;
        decoder_ = decoder;
        const Command* row = nullptr;
        for (const Command& command : commands_)
            if (command.code == code) row = &command;
        if (!row || row->skipOperands) reader->skipOperands();
        if (row && (static_cast<Derived*>(this)->*(row->handler))(*reader, *decoder)) return;
        decoder->finishCommand(true);
    }

    void pause() override {}
    void resume() override {}
    void skip() override {}
    void abort() override {}
    void saveState(lumo::io::OutputStream&) override { throw lumo::io::IOException(); }
    void loadState(lumo::io::InputStream&, std::int32_t, CodeReader*, Decoder*, bool) override {
        throw lumo::io::IOException();
    }

protected:
    // The table must outlive the executor (a static array).
    explicit CodeCmdExecutorImpl(std::span<const Command> commands) : commands_(commands) {}

    // Reads an operand list up to its end marker; `take` (key) reads the
    // operands it knows and returns false for the others, which are
    // evaluated and dropped.
    template <class Take>
    static void readOperands(CodeReader& reader, Take take) {
        for (;;) {
            const std::uint8_t key = reader.readOperandKey();
            if (key == kOperandListEnd) return;
            if (!take(key)) reader.evaluateDiscard();
        }
    }

    // The reader and decoder of the command executed last (or loaded).
    CodeReader* reader_ = nullptr;
    Decoder* decoder_ = nullptr;

private:
    std::span<const Command> commands_;
};

}  // namespace tov

#pragma once
// The scenario's event loop and its handler management: 0x1b0 runs the loop
// in which the event manager's handlers are called, 0x1b1 asks to leave it,
// 0x1b2 removes handlers and 0x1b3 binds the variables that receive the
// events' parameters. The loop command stays running while the loop waits,
// so the decoder saves it with the game; the loop's own state is in the
// event manager's record, and restoring the command resumes the waiting or
// keeps it paused as the decoder is.
//
// Running the loop command while a loop already waits is a fault of the
// scenario: it is logged and the scenario stops.
//
// Main thread only.

#include <cstdint>

#include "scenario/exec/CodeCmdExecutorImpl.h"

namespace tov {

class EventManager;
class NativeFunctionManager;

class EventManagerCmdExecutor final : public CodeCmdExecutorImpl<EventManagerCmdExecutor> {
public:
    static constexpr std::int32_t kEventLoop = 0x1b0;
    static constexpr std::int32_t kStopEventLoop = 0x1b1;
    static constexpr std::int32_t kRemoveHandlers = 0x1b2;
    static constexpr std::int32_t kBindParameters = 0x1b3;

    // The event manager must outlive the executor.
    explicit EventManagerCmdExecutor(EventManager& events);

    void pause() override;
    void resume() override;
    void abort() override;
    // Nothing: the loop's state goes with the event manager's record.
    void saveState(lumo::io::OutputStream& out) override;
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

private:
    bool runEventLoop(CodeReader& reader, Decoder& decoder);
    bool stopEventLoop(CodeReader& reader, Decoder& decoder);
    bool removeHandlers(CodeReader& reader, Decoder& decoder);
    bool bindParameters(CodeReader& reader, Decoder& decoder);
    // The command finished or was abandoned: reader and decoder are not ours.
    void forget();

    static const Command kCommands[4];

    EventManager& events_;
};

// The natives removeHandler (id), removeHandlersInRange (first, last),
// removeAllHandlers and stopEventLoop, none with a result.
void initEventManagerFunctions(NativeFunctionManager& natives, EventManager& events);

}  // namespace tov

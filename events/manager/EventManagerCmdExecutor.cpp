#include "events/manager/EventManagerCmdExecutor.h"

#include "events/manager/EventManager.h"
#include "platform/io/IOException.h"
#include "platform/log/Log.h"
#include "scenario/NativeArgs.h"

namespace tov {

const EventManagerCmdExecutor::Command EventManagerCmdExecutor::kCommands[4] = {
    {kEventLoop, true, &EventManagerCmdExecutor::runEventLoop},
    {kStopEventLoop, false, &EventManagerCmdExecutor::stopEventLoop},
    {kRemoveHandlers, false, &EventManagerCmdExecutor::removeHandlers},
    {kBindParameters, false, &EventManagerCmdExecutor::bindParameters},
};

EventManagerCmdExecutor::EventManagerCmdExecutor(EventManager& events)
    : CodeCmdExecutorImpl(kCommands), events_(events) {}

void EventManagerCmdExecutor::forget() {
    reader_ = nullptr;
    decoder_ = nullptr;
}

namespace {

bool isExecuting(const Decoder& decoder) {
    return decoder.state() == Decoder::kExecuting || decoder.state() == Decoder::kExecutingPaused;
}

}  // namespace

// Each time the loop command runs it starts a loop or ends the handler that
// returned to it; it finishes when the loop ends or a handler starts, and
// otherwise waits with the reader at its own start, the position a handler
// returns to.
bool EventManagerCmdExecutor::runEventLoop(CodeReader& reader, Decoder& decoder) {
    const std::int32_t after = reader.position();
    reader.setPosition(isExecuting(decoder) ? decoder.runningPosition() : -1);
    switch (events_.state()) {
    case EventManager::kStopped:
        events_.startLoop();
        break;
    case EventManager::kRunning:
        events_.endHandler();
        break;
    default:
        // A loop inside the waiting loop can only come from code that jumped
        // into the middle of a handler's return: the scenario is broken.
        lumo::log::write(lumo::log::kLevelError,
                         u"The event loop (command 0x1b0 at position %d) was entered while it already waits. "
                         u"The scenario stops.",
                         decoder.runningPosition());
        forget();
        decoder.stopOnFault();
        return true;
    }
    switch (events_.state()) {
    case EventManager::kStopped:
        reader.setPosition(after);
        decoder.finishCommand(true);
        forget();
        return true;
    case EventManager::kRunning:
        // The dispatch that started the handler has finished the command.
        if (decoder.runningExecutor() == this) decoder.finishCommand(true);
        forget();
        return true;
    default:
        return true;
    }
}

bool EventManagerCmdExecutor::stopEventLoop(CodeReader& reader, Decoder& decoder) {
    bool stop = true;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        stop = reader.readBool();
        return true;
    });
    if (stop) events_.requestStop();
    decoder.finishCommand(true);
    forget();
    return true;
}

bool EventManagerCmdExecutor::removeHandlers(CodeReader& reader, Decoder& decoder) {
    // A range acts when its last id is read, with the first id given before it.
    bool haveFirst = false;
    std::int32_t first = 0;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
        case 0:
            events_.removeHandlerById(reader.readInt());
            return true;
        case 1:
            if (reader.readBool()) events_.removeAllHandlers();
            return true;
        case 2:
            first = reader.readInt();
            haveFirst = true;
            return true;
        case 3: {
            const std::int32_t last = reader.readInt();
            if (haveFirst) events_.removeHandlersInRange(first, last);
            haveFirst = false;
            return true;
        }
        default:
            return false;
        }
    });
    decoder.finishCommand(true);
    forget();
    return true;
}

bool EventManagerCmdExecutor::bindParameters(CodeReader& reader, Decoder& decoder) {
    events_.clearParameterVariables();
    std::int32_t next = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        // Read even past the sixth, so that the operand's effects happen.
        const ystvm::ValueRef ref = reader.readVariableRef();
        if (static_cast<std::size_t>(next) < EventManager::kParameterCount) events_.setParameterVariable(next++, ref);
        return true;
    });
    decoder.finishCommand(true);
    forget();
    return true;
}

void EventManagerCmdExecutor::pause() { events_.pauseLoop(); }

void EventManagerCmdExecutor::resume() { events_.resumeLoop(); }

void EventManagerCmdExecutor::abort() {
    events_.abortLoop();
    Decoder* decoder = decoder_;
    forget();
    if (decoder && decoder->runningExecutor() == this) decoder->finishCommand(true);
}

void EventManagerCmdExecutor::saveState(lumo::io::OutputStream&) {}

void EventManagerCmdExecutor::loadState(lumo::io::InputStream&, std::int32_t, CodeReader* reader, Decoder* decoder,
                                        bool paused) {
    // The loop command was saved waiting, so the loaded loop must wait too;
    // anything else is a damaged save, on which the command would wait for
    // ever.
    if (events_.state() != EventManager::kWaiting) lumo::io::throwIOFormatException();
    reader_ = reader;
    decoder_ = decoder;
    if (paused) {
        events_.pauseLoop();
    } else {
        events_.dispatch();
    }
}

void initEventManagerFunctions(NativeFunctionManager& natives, EventManager& events) {
    using Context = ystvm::ExecutionContext;
    registerNative(natives, "{278ECF3E-70CD-4687-B271-059606BE66FB}",
                   [&events](Context& c) { events.removeHandlerById(NativeArgs(c, 1, false).intAt(0)); });
    registerNative(natives, "{9CC97E1B-54D4-47C2-81E7-2C5678536DCE}", [&events](Context& c) {
        const NativeArgs args(c, 2, false);
        const std::int32_t first = args.intAt(0);
        events.removeHandlersInRange(first, args.intAt(1));
    });
    registerNative(natives, "{54AFBD4B-72F7-4A87-8139-5CB216D5B104}", [&events](Context& c) {
        NativeArgs(c, 0, false);
        events.removeAllHandlers();
    });
    registerNative(natives, "{E6DA3850-0282-4146-BBF9-0973F28E4265}", [&events](Context& c) {
        NativeArgs(c, 0, false);
        events.requestStop();
    });
}

}  // namespace tov

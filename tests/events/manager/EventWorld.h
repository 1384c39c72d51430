#pragma once
// The event manager and its loop command over the executor tests' scenario,
// with the decoder's own commands (calls and returns) and the calculation
// command, so that handlers are code that leaves a trace in m and returns.
// Two fake kinds, A and B, are registered.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/CalcCmdExecutor.h"
#include "commands/DecoderCmdExecutor.h"
#include "events/manager/EventManager.h"
#include "events/manager/EventManagerCmdExecutor.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/RandomGenerator.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/FakeManagedEvents.h"

namespace velmarin::test {

// m = m * 10 + digit: the handlers that ran, in order, show in m.
inline std::string appendDigit(int digit) {
    const std::string m = gameVariableRef(kVarM);
    return m + "\n" + m + "\nLOAD_I32\nPUSH_I32 10\nMUL_I32\nPUSH_I32 " + std::to_string(digit) + "\nADD_I32\nSTORE_I32";
}

// Appends handler code: the digit goes into m, then the code returns.
inline std::int32_t addHandlerCode(CodeStream& code, int digit) {
    const std::int32_t at = code.here();
    code.command(0x10).operand(5, appendDigit(digit)).end();
    code.command(tov::DecoderCmdExecutor::kReturn).end();
    return at;
}

class EventWorld {
public:
    explicit EventWorld(const std::vector<std::uint8_t>& code) : EventWorld(executorScenario(code)) {}
    explicit EventWorld(std::unique_ptr<tov::SecReader> scenario)
        : reader(std::move(scenario)),
          variables(std::make_unique<tov::VariableManager>(*reader)),
          decoder(std::make_unique<tov::Decoder>(variables.get(), &natives, reader.get(), timer)),
          calc(*variables, random),
          events(std::make_unique<tov::EventManager>(*variables, reader.get(), *decoder)),
          loop(std::make_unique<tov::EventManagerCmdExecutor>(*events)) {
        decoder->addExecutor(&flow);
        decoder->addExecutor(&calc);
        decoder->addExecutor(loop.get());
        typeA = std::make_shared<FakeEventType>(kFakeEventA, events.get());
        typeB = std::make_shared<FakeEventType>(kFakeEventB, events.get());
        events->addEventType(typeA);
        events->addEventType(typeB);
        tov::initEventManagerFunctions(natives, *events);
    }
    ~EventWorld() {
        // The loop's references are in the variables' ring.
        loop.reset();
        events.reset();
    }

    void start() {
        decoder->start();
        drain();
    }
    void drain() { drainDecoder(*decoder, *timer); }

    std::shared_ptr<FakeHandler> addHandler(std::int32_t id, std::int32_t key, std::int32_t position,
                                            std::int32_t runs = 0, const char* kind = kFakeEventA) {
        auto handler = std::make_shared<FakeHandler>(kind, key, position, runs);
        events->addHandler(id, handler);
        return handler;
    }
    void post(std::int32_t key, std::array<std::int32_t, 6> params = {}, const char* kind = kFakeEventA) {
        events->postEvent(std::make_shared<FakeEvent>(kind, key, params));
    }

    std::int32_t intVariable(int member) const { return variableTarget(member).int32Ptr().load(); }
    void setIntVariable(int member, std::int32_t value) { variableTarget(member).int32Ptr().store(value); }
    double doubleVariable(int member) const { return variableTarget(member).doublePtr().load(); }
    void setDoubleVariable(int member, double value) { variableTarget(member).doublePtr().store(value); }
    ystvm::ValueRef variableRef(int member) { return variables->makeValueRef(variableTarget(member)); }

    // Whether the decoder still runs a command (the loop waits).
    bool commandRunning() const {
        return decoder->state() == tov::Decoder::kExecuting || decoder->state() == tov::Decoder::kExecutingPaused;
    }
    void pauseGame() { decoder->onPause({}); }
    void resumeGame() { decoder->onResume({}); }

    std::unique_ptr<tov::SecReader> reader;
    std::unique_ptr<tov::VariableManager> variables;
    tov::NativeFunctionManager natives;
    std::shared_ptr<tov::DecoderTimer> timer = std::make_shared<tov::DecoderTimer>();
    std::unique_ptr<tov::Decoder> decoder;
    tov::RandomGenerator random;
    tov::DecoderCmdExecutor flow;
    tov::CalcCmdExecutor calc;
    std::unique_ptr<tov::EventManager> events;
    std::unique_ptr<tov::EventManagerCmdExecutor> loop;
    std::shared_ptr<FakeEventType> typeA;
    std::shared_ptr<FakeEventType> typeB;

private:
    ystvm::RefTarget variableTarget(int member) const {
        ystvm::RefTarget target{variables->gameVariables().get(), 0, variables->gameVariables()->type().get()};
        target.selectRecordMember(static_cast<std::uint32_t>(member));
        return target;
    }
};

}  // namespace velmarin::test

#pragma once
// One evaluation on the machine: an operand expression read by the code
// reader, or a scenario function that an engine service calls. Built on the
// caller's stack for that one evaluation and destroyed after its result was
// read.
//
// run() is the one place where machine faults are caught: it logs them,
// empties the stack and returns false, so a failed operand yields the empty
// result.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/i18n/MessageId.h"
#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/InstructionReader.h"
#include "scenario/vm/ValueRef.h"

namespace tov {
class NativeFunctionManager;
}

namespace ystvm {

class PresetSource;

inline constexpr const char* kEvaluationFailedFormat =
    lumo::i18n::messageId("Failed to evaluate expression in this scenario program.\nBecause: %s");

class Executor {
public:
    // The code is not owned and must outlive the executor; the reader starts
    // at `position`, clamped to the code's end. `variables` and `natives` may
    // be null: their presets then stay as the caller set them on the context.
    Executor(PresetSource* variables, const std::uint8_t* code, std::uint32_t codeSize, std::uint32_t position,
             std::shared_ptr<const TypeManager> types, tov::NativeFunctionManager* natives);
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;
    ~Executor();

    // One operand expression at the reader's position: a uint16 byte length L
    // and L bytes of code ending with HALT. Afterwards the reader stands after
    // the expression whatever the code did. A missing length throws VMException.
    bool evaluate();
    // Runs until HALT: true then; false after a fault, logged, with the stack emptied.
    bool run();

    ExecutionContext& context() { return context_; }
    InstructionReader& reader() { return context_.reader(); }

    // The top slot read as a result; none pops it or fails.
    std::int32_t resultInt32() const;
    double resultAsDouble() const;
    ObjectPtr resultObject() const;
    std::string resultAsString(std::int32_t codePage) const;
    std::u16string resultAsWString(std::int32_t codePage) const;
    // Registered with the variables when there are any.
    ValueRef resultValueRef() const;
    // None unless the top slot holds a code address: 0 is a position too.
    std::optional<std::uint32_t> resultCodeAddress() const;

private:
    void loadPresets();
    const Slot* topSlot() const;

    PresetSource* variables_;
    ExecutionContext context_;
    tov::NativeFunctionManager* natives_;
};

}  // namespace ystvm

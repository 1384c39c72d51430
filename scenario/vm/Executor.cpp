#include "scenario/vm/Executor.h"

#include <exception>

#include "scenario/NativeFunctionManager.h"
#include "scenario/ScenarioLog.h"
#include "scenario/vm/InstructionTable.h"
#include "scenario/vm/PresetSource.h"
#include "scenario/vm/VmString.h"

namespace ystvm {

namespace {

// One case per opcode, each calling its table entry by a constant index, so
// that the compiler sees the handler and compiles it into the case: one
// indirect jump per instruction and no call.
#define YSTVM_CASE(n) \
    case (n):         \
        kHandlers[(n)](ctx); \
        break;
#define YSTVM_CASE4(n) YSTVM_CASE(n) YSTVM_CASE((n) + 1) YSTVM_CASE((n) + 2) YSTVM_CASE((n) + 3)
#define YSTVM_CASE16(n) YSTVM_CASE4(n) YSTVM_CASE4((n) + 4) YSTVM_CASE4((n) + 8) YSTVM_CASE4((n) + 12)
#define YSTVM_CASE64(n) YSTVM_CASE16(n) YSTVM_CASE16((n) + 16) YSTVM_CASE16((n) + 32) YSTVM_CASE16((n) + 48)

void runUntilHalt(ExecutionContext& ctx) {
    while (!ctx.halted()) {
        switch (ctx.reader().fetch()) {
            YSTVM_CASE64(0x00)
            YSTVM_CASE64(0x40)
            YSTVM_CASE64(0x80)
            YSTVM_CASE64(0xC0)
        }
    }
}

#undef YSTVM_CASE64
#undef YSTVM_CASE16
#undef YSTVM_CASE4
#undef YSTVM_CASE

void logFailure(const char* reason) {
    // TEMPORARY: the reason is translated through the catalogue once it exists.
    tov::logError(kEvaluationFailedFormat, reason);
}

}  // namespace

Executor::Executor(PresetSource* variables, const std::uint8_t* code, std::uint32_t codeSize, std::uint32_t position,
                   std::shared_ptr<const TypeManager> types, tov::NativeFunctionManager* natives)
    : variables_(variables),
      context_(std::move(types), code, codeSize, position),
      natives_(natives) {
    context_.setNativeInvoker(natives_);
}

Executor::~Executor() = default;

void Executor::loadPresets() {
    if (variables_) {
        context_.setPreset(kPresetGameVariables, variables_->gameVariablesObject());
        context_.setPreset(kPresetSystemVariables, variables_->systemVariablesObject());
        context_.setPreset(kPresetAutoFrame, variables_->currentFrameObject());
    }
    if (natives_) context_.setPreset(kPresetNativeTable, natives_->nativeFunctionTable().get());
}

bool Executor::evaluate() {
    const std::uint32_t length = context_.reader().read<std::uint16_t>();
    const std::uint32_t start = context_.reader().position();
    const bool ok = run();
    context_.reader().setPosition(start + length);
    return ok;
}

bool Executor::run() {
    // Besides the machine's own faults, whatever else can escape an
    // instruction (no memory for an object, a bad index into a library
    // container) ends the evaluation the same way instead of unwinding
    // through the caller.
    try {
        loadPresets();
        runUntilHalt(context_);
        return true;
    } catch (const std::exception& e) {
        logFailure(e.what());
    }
    context_.clear();
    return false;
}

const Slot* Executor::topSlot() const {
    const std::uint32_t count = context_.count();
    return count ? &context_.slotAt(count - 1) : nullptr;
}

std::int32_t Executor::resultInt32() const {
    const Slot* top = topSlot();
    return top && top->tag == kTagInt32 ? top->i32 : 0;
}

double Executor::resultAsDouble() const {
    const Slot* top = topSlot();
    if (!top) return 0.0;
    switch (top->tag) {
    case kTagInt32: return top->i32;
    case kTagInt64: return static_cast<double>(top->i64);
    case kTagFloat: return top->f32;
    case kTagDouble: return top->f64;
    default: return 0.0;
    }
}

ObjectPtr Executor::resultObject() const {
    const Slot* top = topSlot();
    return top && top->tag == kTagObject ? ObjectPtr(top->object) : ObjectPtr();
}

std::string Executor::resultAsString(std::int32_t codePage) const {
    const Slot* top = topSlot();
    return top && top->tag == kTagObject ? tov::vmStringToString(top->object, codePage) : std::string();
}

std::u16string Executor::resultAsWString(std::int32_t codePage) const {
    const Slot* top = topSlot();
    return top && top->tag == kTagObject ? tov::vmStringToWString(top->object, codePage) : std::u16string();
}

ValueRef Executor::resultValueRef() const {
    const Slot* top = topSlot();
    if (!top || top->tag != kTagRef) return ValueRef();
    ValueRef ref(top->ref);
    if (variables_) variables_->linkReference(ref);
    return ref;
}

std::uint32_t Executor::resultCodeAddress() const {
    const Slot* top = topSlot();
    return top && top->tag == kTagCode ? top->code : 0;
}

}  // namespace ystvm

#include "scenario/vm/Executor.h"

#include <algorithm>
#include <exception>

#include "platform/i18n/TextDomain.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/ScenarioLog.h"
#include "scenario/vm/ForcedInline.h"
#include "scenario/vm/InstructionTable.h"
#include "scenario/vm/PresetSource.h"
#include "scenario/vm/RegisterContext.h"
#include "scenario/vm/VmString.h"

namespace ystvm {

namespace {

// Only HALT sets the halt flag, and a native called by CALL_NATIVE might: the
// loop looks at the flag after those two alone.
constexpr bool mayHalt(int opcode) { return opcode == 0xFE || opcode == 0xFF; }

// Every opcode number, for the label table below.
#define YSTVM_OPCODES(X) \
    X(0x00) X(0x01) X(0x02) X(0x03) X(0x04) X(0x05) X(0x06) X(0x07) \
    X(0x08) X(0x09) X(0x0A) X(0x0B) X(0x0C) X(0x0D) X(0x0E) X(0x0F) \
    X(0x10) X(0x11) X(0x12) X(0x13) X(0x14) X(0x15) X(0x16) X(0x17) \
    X(0x18) X(0x19) X(0x1A) X(0x1B) X(0x1C) X(0x1D) X(0x1E) X(0x1F) \
    X(0x20) X(0x21) X(0x22) X(0x23) X(0x24) X(0x25) X(0x26) X(0x27) \
    X(0x28) X(0x29) X(0x2A) X(0x2B) X(0x2C) X(0x2D) X(0x2E) X(0x2F) \
    X(0x30) X(0x31) X(0x32) X(0x33) X(0x34) X(0x35) X(0x36) X(0x37) \
    X(0x38) X(0x39) X(0x3A) X(0x3B) X(0x3C) X(0x3D) X(0x3E) X(0x3F) \
    X(0x40) X(0x41) X(0x42) X(0x43) X(0x44) X(0x45) X(0x46) X(0x47) \
    X(0x48) X(0x49) X(0x4A) X(0x4B) X(0x4C) X(0x4D) X(0x4E) X(0x4F) \
    X(0x50) X(0x51) X(0x52) X(0x53) X(0x54) X(0x55) X(0x56) X(0x57) \
    X(0x58) X(0x59) X(0x5A) X(0x5B) X(0x5C) X(0x5D) X(0x5E) X(0x5F) \
    X(0x60) X(0x61) X(0x62) X(0x63) X(0x64) X(0x65) X(0x66) X(0x67) \
    X(0x68) X(0x69) X(0x6A) X(0x6B) X(0x6C) X(0x6D) X(0x6E) X(0x6F) \
    X(0x70) X(0x71) X(0x72) X(0x73) X(0x74) X(0x75) X(0x76) X(0x77) \
    X(0x78) X(0x79) X(0x7A) X(0x7B) X(0x7C) X(0x7D) X(0x7E) X(0x7F) \
    X(0x80) X(0x81) X(0x82) X(0x83) X(0x84) X(0x85) X(0x86) X(0x87) \
    X(0x88) X(0x89) X(0x8A) X(0x8B) X(0x8C) X(0x8D) X(0x8E) X(0x8F) \
    X(0x90) X(0x91) X(0x92) X(0x93) X(0x94) X(0x95) X(0x96) X(0x97) \
    X(0x98) X(0x99) X(0x9A) X(0x9B) X(0x9C) X(0x9D) X(0x9E) X(0x9F) \
    X(0xA0) X(0xA1) X(0xA2) X(0xA3) X(0xA4) X(0xA5) X(0xA6) X(0xA7) \
    X(0xA8) X(0xA9) X(0xAA) X(0xAB) X(0xAC) X(0xAD) X(0xAE) X(0xAF) \
    X(0xB0) X(0xB1) X(0xB2) X(0xB3) X(0xB4) X(0xB5) X(0xB6) X(0xB7) \
    X(0xB8) X(0xB9) X(0xBA) X(0xBB) X(0xBC) X(0xBD) X(0xBE) X(0xBF) \
    X(0xC0) X(0xC1) X(0xC2) X(0xC3) X(0xC4) X(0xC5) X(0xC6) X(0xC7) \
    X(0xC8) X(0xC9) X(0xCA) X(0xCB) X(0xCC) X(0xCD) X(0xCE) X(0xCF) \
    X(0xD0) X(0xD1) X(0xD2) X(0xD3) X(0xD4) X(0xD5) X(0xD6) X(0xD7) \
    X(0xD8) X(0xD9) X(0xDA) X(0xDB) X(0xDC) X(0xDD) X(0xDE) X(0xDF) \
    X(0xE0) X(0xE1) X(0xE2) X(0xE3) X(0xE4) X(0xE5) X(0xE6) X(0xE7) \
    X(0xE8) X(0xE9) X(0xEA) X(0xEB) X(0xEC) X(0xED) X(0xEE) X(0xEF) \
    X(0xF0) X(0xF1) X(0xF2) X(0xF3) X(0xF4) X(0xF5) X(0xF6) X(0xF7) \
    X(0xF8) X(0xF9) X(0xFA) X(0xFB) X(0xFC) X(0xFD) X(0xFE) X(0xFF)

// Any other handler runs on the context itself, current for it; a fault it
// raises leaves the context as the handler left it, which is then current.
// The view's values are loaded again after the call, so none of them needs to
// outlive it.
YSTVM_FORCED_INLINE void runOnContext(RegisterContext& regs, Handler handler) {
    regs.writeBack();
    handler(regs.context());
    regs.reload();
}

// Each opcode has its own label that calls its handler by a constant index,
// so the compiler compiles the handler in place, and each ends with its own
// jump to the next instruction's label: the processor then predicts each jump
// from the instruction before it, not one shared jump from all of them.
void runUntilHalt(ExecutionContext& ctx) {
#define YSTVM_TARGET(n) &&op_##n,
    static void* const kTargets[256] = {YSTVM_OPCODES(YSTVM_TARGET)};
#undef YSTVM_TARGET
#define YSTVM_NEXT() goto* kTargets[regs.fetch()]
#define YSTVM_LABEL(n)                                        \
    op_##n : if (kRegisterHandlers[(n)])                      \
        kRegisterHandlers[(n)](regs);                         \
    else                                                      \
        runOnContext(regs, kHandlers[(n)]);                   \
    if (mayHalt(n) && ctx.halted()) {                         \
        regs.writeBack();                                     \
        return;                                               \
    }                                                         \
    YSTVM_NEXT();

    if (ctx.halted()) return;
    // The view is written back on every way out: HALT above, and a fault by
    // the view's fail() before it is raised, so no handler is needed here.
    RegisterContext regs(ctx);
    YSTVM_NEXT();
    YSTVM_OPCODES(YSTVM_LABEL)
#undef YSTVM_LABEL
#undef YSTVM_NEXT
}

#undef YSTVM_OPCODES

void logFailure(const char* reason) { tov::logError(kEvaluationFailedFormat, lumo::i18n::translate(reason)); }

}  // namespace

// The tables' look-ups live beside the run loop, which compiles every handler
// already: in a source of their own they would compile them all a second time.
std::span<const InstructionDef> instructionSet() { return kInstructionSet; }

Handler handlerOf(std::uint8_t opcode) { return kHandlers[opcode]; }

RegisterHandler registerHandlerOf(std::uint8_t opcode) { return kRegisterHandlers[opcode]; }

const InstructionDef* findInstruction(std::uint8_t opcode) {
    for (const InstructionDef& def : kInstructionSet)
        if (def.opcode == opcode) return &def;
    return nullptr;
}

const InstructionDef* findInstruction(std::string_view mnemonic) {
    for (const InstructionDef& def : kInstructionSet)
        if (mnemonic == def.mnemonic) return &def;
    return nullptr;
}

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
    InstructionReader& reader = context_.reader();
    const std::uint32_t length = reader.read<std::uint16_t>();
    const std::uint32_t start = reader.position();
    const bool ok = run();
    // Clamped, not wrapped, near the end of a 4 GiB buffer.
    reader.setPosition(static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{start} + length, reader.size())));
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

std::optional<std::uint32_t> Executor::resultCodeAddress() const {
    const Slot* top = topSlot();
    if (!top || top->tag != kTagCode) return std::nullopt;
    return top->code;
}

}  // namespace ystvm

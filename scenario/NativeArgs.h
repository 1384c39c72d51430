#pragma once
// The stack of a native call as the natives read and answer it. The top slot
// is the call's own; below it lie the arguments in call order, the last one
// directly under the top, and, for a native with a result, the result slot
// under the first argument. The stack size is checked when the view is made
// ("Short stack size."), each argument's tag when it is read ("Type
// mismatch."), so a native reads every argument before it acts.

#include <cstdint>
#include <string_view>

#include "scenario/NativeFunctionManager.h"
#include "scenario/vm/ExecutionContext.h"

namespace tov {

// Registers the native under its identifier written as text,
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": the first group, the next two and
// then eight bytes. A malformed text throws std::invalid_argument.
void registerNative(NativeFunctionManager& natives, std::string_view id, NativeFunction function);

class NativeArgs {
public:
    NativeArgs(ystvm::ExecutionContext& context, std::uint32_t count, bool result)
        : context_(context), count_(count) {
        context.require(count + 1 + (result ? 1 : 0));
    }

    // Argument `i`, 0 the first.
    std::int32_t intAt(std::uint32_t i) const { return slot(i, ystvm::kTagInt32).i32; }
    double doubleAt(std::uint32_t i) const { return slot(i, ystvm::kTagDouble).f64; }
    // May be null.
    ystvm::Object* objectAt(std::uint32_t i) const { return slot(i, ystvm::kTagObject).object; }
    // A variable reference; its object may be null.
    const ystvm::RefTarget& refAt(std::uint32_t i) const { return slot(i, ystvm::kTagRef).ref; }
    // A code position (a native pointer).
    std::uint32_t codeAt(std::uint32_t i) const { return slot(i, ystvm::kTagCode).code; }

    // Writes the result slot, releasing the object or reference it held.
    void setInt(std::int32_t value) { setResult(ystvm::Slot::int32(value)); }
    void setDouble(double value) { setResult(ystvm::Slot::float64(value)); }
    // The slot takes its own count of the object.
    void setObject(ystvm::Object* object) { setResult(ystvm::Slot::objectRef(object)); }

private:
    const ystvm::Slot& slot(std::uint32_t i, std::int32_t tag) const {
        const ystvm::Slot& s = context_.fromTop(count_ - i);
        if (s.tag != tag) ystvm::raise(ystvm::kTypeMismatch);
        return s;
    }
    void setResult(const ystvm::Slot& value) { context_.assign(context_.count() - count_ - 2, value); }

    ystvm::ExecutionContext& context_;
    std::uint32_t count_;
};

}  // namespace tov

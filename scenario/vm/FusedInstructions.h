#pragma once
// The run loop's forms of the frequent instructions. Each looks at the bytes
// after its own instruction, and when they hold the instructions a stack
// compiler puts after it (a second operand, an int32 operation, a store of the
// result or a test of it), it does their work too in the same dispatch,
// without writing the slots in between.
//
// A sequence is taken together only when the instructions one by one could not
// fail there: every operand lies inside the code, the slots read are int32,
// the slots written hold no count, and the stack has room for every slot the
// instructions would push, so that none would have to grow it. The result is
// then exactly what running them one by one leaves: stack, frame base and
// cursor (slots above the count are not part of it). Otherwise the instruction
// runs alone, as the plain handler, and the next one is dispatched as usual.
//
// The look is made when the instruction has run, at the bytes then following
// it, so a jump into the middle of such a sequence runs from there.

#include <cstdint>

#include "scenario/vm/ArithmeticInstructions.h"
#include "scenario/vm/ConstantInstructions.h"
#include "scenario/vm/ControlInstructions.h"
#include "scenario/vm/Opcode.h"
#include "scenario/vm/RegisterContext.h"
#include "scenario/vm/StackInstructions.h"

#define YSTVM_FUSED [[gnu::always_inline]] inline

namespace ystvm::op {

namespace fused {

constexpr std::uint8_t byte(Opcode opcode) { return static_cast<std::uint8_t>(opcode); }

// The int32 operations that cannot fail: v = a op b, or false for another opcode.
YSTVM_FUSED bool operation(std::uint8_t opcode, std::int32_t a, std::int32_t b, std::int32_t& v) {
    if (opcode == byte(Opcode::ADD_I32)) {
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
        return true;
    }
    if (opcode == byte(Opcode::SUB_I32)) {
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
        return true;
    }
    if (opcode == byte(Opcode::LT_I32)) {
        v = a < b ? 1 : 0;
        return true;
    }
    return false;
}

YSTVM_FUSED void setInt32(Slot& slot, std::int32_t v) {
    slot.tag = kTagInt32;
    slot.i32 = v;
}

// The instructions so far leave the int32 v in slot `at` as the new top (the
// slot lies below the capacity). Takes what follows: a test, a store to a
// local or a slot below, or DUP and a test.
YSTVM_FUSED void result(RegisterContext& r, std::uint32_t at, std::int32_t v) {
    const std::uint32_t available = r.available();
    if (available >= 5 && r.peek(0) == byte(Opcode::JUMP_IF_REL)) {
        const auto offset = static_cast<std::uint32_t>(r.peekInt32(1));
        r.advance(5);
        r.setCount(at);
        if (v != 0) r.setPosition(r.position() + offset);
        return;
    }
    if (available >= 2) {
        const std::uint8_t opcode = r.peek(0);
        std::uint32_t target = ~0u;
        if (opcode == byte(Opcode::STORE_LOCAL))
            target = static_cast<std::uint32_t>(r.frameBase()) +
                     static_cast<std::uint32_t>(static_cast<std::int8_t>(r.peek(1)));
        else if (opcode == byte(Opcode::PUT))
            target = at - 1 - r.peek(1);
        if (target < at && r.slot(target).tag == kTagInt32) {
            r.slot(target).i32 = v;
            r.setCount(at);
            r.advance(2);
            return;
        }
        if (available >= 6 && opcode == byte(Opcode::DUP) && r.peek(1) == byte(Opcode::JUMP_IF_REL) &&
            r.fits(at + 2)) {
            const auto offset = static_cast<std::uint32_t>(r.peekInt32(2));
            setInt32(r.slot(at), v);
            r.setCount(at + 1);
            r.advance(6);
            if (v != 0) r.setPosition(r.position() + offset);
            return;
        }
    }
    setInt32(r.slot(at), v);
    r.setCount(at + 1);
}

// The instruction just run pushes the int32 a onto a stack of c slots, with
// room for it. Takes what follows: an operation with the slot below, a second
// operand and an operation, or what follows a result.
YSTVM_FUSED void operand(RegisterContext& r, std::uint32_t c, std::int32_t a) {
    const std::uint32_t available = r.available();
    std::int32_t v;
    if (available >= 1 && c >= 1 && r.slot(c - 1).tag == kTagInt32 &&
        operation(r.peek(0), r.slot(c - 1).i32, a, v)) {
        r.advance(1);
        return result(r, c - 1, v);
    }
    if (available >= 3 && r.fits(c + 2)) {
        const std::uint8_t opcode = r.peek(0);
        std::int32_t b = 0;
        bool known = false;
        if (opcode == byte(Opcode::PUSH_I8)) {
            b = static_cast<std::int8_t>(r.peek(1));
            known = true;
        } else {
            std::uint32_t from = ~0u;
            if (opcode == byte(Opcode::PICK))
                from = c - r.peek(1);
            else if (opcode == byte(Opcode::LOAD_LOCAL))
                from = static_cast<std::uint32_t>(r.frameBase()) +
                       static_cast<std::uint32_t>(static_cast<std::int8_t>(r.peek(1)));
            // Slot c is the operand a itself.
            if (from == c) {
                b = a;
                known = true;
            } else if (from < c && r.slot(from).tag == kTagInt32) {
                b = r.slot(from).i32;
                known = true;
            }
        }
        if (known && operation(r.peek(2), a, b, v)) {
            r.advance(3);
            return result(r, c, v);
        }
    }
    result(r, c, a);
}

// The int32 operation `opcode` on the top two slots.
YSTVM_FUSED bool binary(RegisterContext& r, Opcode opcode) {
    const std::uint32_t c = r.count();
    if (c < 2 || r.slot(c - 1).tag != kTagInt32 || r.slot(c - 2).tag != kTagInt32) return false;
    std::int32_t v;
    operation(byte(opcode), r.slot(c - 2).i32, r.slot(c - 1).i32, v);
    result(r, c - 2, v);
    return true;
}

// A call whose target enters a frame first: both pushes at once.
YSTVM_FUSED void call(RegisterContext& r, std::uint32_t target) {
    const std::uint32_t c = r.count();
    if (target < r.codeSize() && r.codeAt(target) == byte(Opcode::ENTER_FRAME) && r.fits(c + 2)) {
        Slot& address = r.slot(c);
        address.tag = kTagCode;
        address.code = r.position();
        setInt32(r.slot(c + 1), r.frameBase());
        r.setFrameBase(static_cast<std::int32_t>(c + 1));
        r.setCount(c + 2);
        r.setPosition(target + 1);
        return;
    }
    callTo(r, target);
}

// The next opcode when it is one of the two, fetched.
YSTVM_FUSED bool nextIs(RegisterContext& r, Opcode a, Opcode b) {
    if (r.available() == 0 || (r.peek(0) != byte(a) && r.peek(0) != byte(b))) return false;
    r.advance(1);
    return true;
}

}  // namespace fused

YSTVM_FUSED void pickFused(RegisterContext& r) {
    const std::uint32_t n = r.readU8();
    const std::uint32_t c = r.count();
    const std::uint32_t from = c - 1 - n;
    if (from < c && r.slot(from).tag == kTagInt32 && r.fits(c + 1)) return fused::operand(r, c, r.slot(from).i32);
    r.pushCopyOf(from);
}

YSTVM_FUSED void loadLocalFused(RegisterContext& r) {
    const std::uint32_t from = localIndex(r);
    const std::uint32_t c = r.count();
    if (from < c && r.slot(from).tag == kTagInt32 && r.fits(c + 1)) return fused::operand(r, c, r.slot(from).i32);
    r.pushCopyOf(from);
}

YSTVM_FUSED void dupFused(RegisterContext& r) {
    const std::uint32_t c = r.count();
    if (c >= 1 && r.slot(c - 1).tag == kTagInt32 && r.fits(c + 1)) return fused::operand(r, c, r.slot(c - 1).i32);
    r.dupTop();
}

YSTVM_FUSED void pushI8Fused(RegisterContext& r) {
    const std::int32_t v = static_cast<std::int8_t>(r.readU8());
    if (r.fits(r.count() + 1)) return fused::operand(r, r.count(), v);
    r.pushInt32(v);
}

// Also PUSH_U32.
YSTVM_FUSED void pushI32Fused(RegisterContext& r) {
    const auto v = static_cast<std::int32_t>(r.readU32());
    if (r.fits(r.count() + 1)) return fused::operand(r, r.count(), v);
    r.pushInt32(v);
}

YSTVM_FUSED void addI32Fused(RegisterContext& r) {
    if (!fused::binary(r, Opcode::ADD_I32)) addI32(r);
}
YSTVM_FUSED void subI32Fused(RegisterContext& r) {
    if (!fused::binary(r, Opcode::SUB_I32)) subI32(r);
}
YSTVM_FUSED void ltI32Fused(RegisterContext& r) {
    if (!fused::binary(r, Opcode::LT_I32)) ltI32(r);
}

YSTVM_FUSED void callFused(RegisterContext& r) { fused::call(r, r.readU32()); }
YSTVM_FUSED void callRelFused(RegisterContext& r) { fused::call(r, readRelativeTarget(r)); }

// The end of a function: the frame left, then the return.
YSTVM_FUSED void leaveFrameFused(RegisterContext& r) {
    leaveFrame(r);
    if (fused::nextIs(r, Opcode::RETURN, Opcode::JUMP_INDIRECT)) jumpIndirect(r);
}

// A call's argument dropped and the next call's result slot reserved.
YSTVM_FUSED void popFused(RegisterContext& r) {
    pop(r);
    if (fused::nextIs(r, Opcode::PUSH_ZERO, Opcode::PUSH_ZERO)) pushZero(r);
}

}  // namespace ystvm::op

#undef YSTVM_FUSED

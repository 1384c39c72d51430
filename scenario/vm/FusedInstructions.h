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
// A few (the pops, the end of a frame) run their plain handler and then the
// successor's, each with all its checks, which is the same as dispatching
// them one by one.
//
// The look is made when the instruction has run, at the bytes then following
// it, so a jump into the middle of such a sequence runs from there.

#include <array>
#include <initializer_list>
#include <utility>
#include <cstdint>

#include "scenario/vm/ArithmeticInstructions.h"
#include "scenario/vm/ConstantInstructions.h"
#include "scenario/vm/ControlInstructions.h"
#include "scenario/vm/ForcedInline.h"
#include "scenario/vm/Opcode.h"
#include "scenario/vm/RegisterContext.h"
#include "scenario/vm/StackInstructions.h"

namespace ystvm::op {

YSTVM_FORCED_INLINE void loadLocalOperand(RegisterContext& r);
YSTVM_FORCED_INLINE void leaveFrameFused(RegisterContext& r);
YSTVM_FORCED_INLINE void returnsOn(RegisterContext& r);

namespace fused {

constexpr std::uint8_t byte(Opcode opcode) { return static_cast<std::uint8_t>(opcode); }

// The int32 operations that cannot fail, by opcode; 0 for every other opcode.
enum Operation : std::uint8_t { kNoOperation, kAdd, kSub, kLess };

constexpr std::array<std::uint8_t, 256> makeOperationTable() {
    std::array<std::uint8_t, 256> table{};
    table[byte(Opcode::ADD_I32)] = kAdd;
    table[byte(Opcode::SUB_I32)] = kSub;
    table[byte(Opcode::LT_I32)] = kLess;
    return table;
}

inline constexpr std::array<std::uint8_t, 256> kOperations = makeOperationTable();

// The three are cheaper to compute than to tell apart by branches.
YSTVM_FORCED_INLINE std::int32_t apply(std::uint8_t operation, std::int32_t a, std::int32_t b) {
    const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    const auto difference = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    const std::int32_t less = a < b ? 1 : 0;
    return operation == kAdd ? sum : operation == kSub ? difference : less;
}

YSTVM_FORCED_INLINE void setInt32(Slot& slot, std::int32_t v) {
    slot.tag = kTagInt32;
    slot.i32 = v;
}

// The opcodes of a shape of code, at their byte offsets in a word of eight
// (RegisterContext::peekWord); the other bytes may hold anything.
struct Shape {
    std::uint64_t bits = 0;
    std::uint64_t mask = 0;
};

constexpr Shape shape(std::initializer_list<std::pair<unsigned, Opcode>> opcodes) {
    Shape s;
    for (const auto& [at, opcode] : opcodes) {
        s.bits |= std::uint64_t{byte(opcode)} << (8 * at);
        s.mask |= std::uint64_t{0xFF} << (8 * at);
    }
    return s;
}

YSTVM_FORCED_INLINE bool holds(std::uint64_t word, Shape s) { return (word & s.mask) == s.bits; }

// apply, for the tight forms: there the operation at each place is always the
// same one, so the branches cost less than computing all three.
YSTVM_FORCED_INLINE std::int32_t applyOne(std::uint8_t operation, std::int32_t a, std::int32_t b) {
    if (operation == kLess) return a < b ? 1 : 0;
    if (operation == kSub)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Whether all the slots hold int32: their tags or'ed, one test for them all.
static_assert(kTagInt32 == 0);
template <class... Slots>
YSTVM_FORCED_INLINE bool allInt32(const Slots&... slots) {
    return (static_cast<unsigned>(slots.tag) | ...) == kTagInt32;
}

// The instructions so far leave the int32 v in slot `at` as the new top (the
// slot lies below the capacity), and `left` bytes of code follow. Takes what
// follows: a test, a store to a local or a slot below, or DUP and a test.
template <bool nearEnd>
YSTVM_FORCED_INLINE void result(RegisterContext& r, std::uint32_t at, std::int32_t v, std::uint32_t left) {
    if (!nearEnd || left >= 2) {
        const std::uint8_t opcode = r.peek(0);
        if (opcode == byte(Opcode::JUMP_IF_REL) && (!nearEnd || left >= 5)) {
            const auto offset = static_cast<std::uint32_t>(r.peekInt32(1));
            r.advance(5);
            r.setCount(at);
            if (v != 0) r.setPosition(r.position() + offset);
            return;
        }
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
            // A function's result stored: it returns.
            if ((!nearEnd || left >= 3) && r.peek(0) == byte(Opcode::LEAVE_FRAME)) {
                r.advance(1);
                leaveFrameFused(r);
            }
            return;
        }
        if (opcode == byte(Opcode::DUP) && (!nearEnd || left >= 6) && r.peek(1) == byte(Opcode::JUMP_IF_REL) &&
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
// room for two more, and `left` bytes of code follow, at least one. Takes what
// follows: an operation with the slot below, a second operand and an
// operation, or what follows a result.
template <bool nearEnd>
YSTVM_FORCED_INLINE void operand(RegisterContext& r, std::uint32_t c, std::int32_t a, std::uint32_t left) {
    const std::uint8_t opcode = r.peek(0);
    if (const std::uint8_t operation = kOperations[opcode]) {
        if (c >= 1 && r.slot(c - 1).tag == kTagInt32) {
            r.advance(1);
            return result<nearEnd>(r, c - 1, apply(operation, r.slot(c - 1).i32, a), left - 1);
        }
        return result<nearEnd>(r, c, a, left);
    }
    if (!nearEnd || left >= 3) {
        if (const std::uint8_t operation = kOperations[r.peek(2)]) {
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
            if (known) {
                r.advance(3);
                return result<nearEnd>(r, c, apply(operation, a, b), left - 3);
            }
        }
    }
    result<nearEnd>(r, c, a, left);
}

// The most bytes the sequences look at past an operand: a second operand and
// an operation (3), then DUP and JUMP_IF_REL with its offset (6). With that
// much code left the looks need no bound of their own.
inline constexpr std::uint32_t kLookahead = 9;

YSTVM_FORCED_INLINE void operandAt(RegisterContext& r, std::uint32_t c, std::int32_t a, std::uint32_t left) {
    if (left >= kLookahead) return operand<false>(r, c, a, left);
    operand<true>(r, c, a, left);
}

YSTVM_FORCED_INLINE void resultAt(RegisterContext& r, std::uint32_t at, std::int32_t v, std::uint32_t left) {
    if (left >= kLookahead)
        result<false>(r, at, v, left);
    else
        result<true>(r, at, v, left);
}

// Two shapes of loops written for a stack, taken first, whole: a slot set
// from itself and another (PICK, PICK, an operation, PUT) ...
YSTVM_FORCED_INLINE bool pickOperationPut(RegisterContext& r, std::uint32_t c, std::int32_t a, std::uint32_t left) {
    // The bytes: the first PICK's operand, PICK m, the operation, PUT k.
    if (left < 6 || r.peek(1) != byte(Opcode::PICK) || r.peek(4) != byte(Opcode::PUT)) return false;
    const std::uint8_t operation = kOperations[r.peek(3)];
    const std::uint32_t from = c - r.peek(2);
    const std::uint32_t target = c - 1 - r.peek(5);
    if (!operation || from > c || target >= c || r.slot(target).tag != kTagInt32) return false;
    std::int32_t b = a;
    if (from < c) {
        if (r.slot(from).tag != kTagInt32) return false;
        b = r.slot(from).i32;
    }
    r.slot(target).i32 = apply(operation, a, b);
    r.advance(6);
    return true;
}

// ... and a counter stepped and tested (PUSH_I8, an operation, DUP, JUMP_IF_REL).
YSTVM_FORCED_INLINE bool operationDupTest(RegisterContext& r, std::int32_t k, std::uint32_t left) {
    // The bytes: PUSH_I8's operand, the operation, DUP, JUMP_IF_REL and its offset.
    if (left < 8 || r.peek(2) != byte(Opcode::DUP) || r.peek(3) != byte(Opcode::JUMP_IF_REL)) return false;
    const std::uint8_t operation = kOperations[r.peek(1)];
    const std::uint32_t c = r.count();
    if (!operation || c < 1 || r.slot(c - 1).tag != kTagInt32) return false;
    const std::int32_t v = apply(operation, r.slot(c - 1).i32, k);
    r.slot(c - 1).i32 = v;
    const auto offset = static_cast<std::uint32_t>(r.peekInt32(4));
    r.advance(8);
    if (v != 0) r.setPosition(r.position() + offset);
    return true;
}

// A local and a constant (LOAD_LOCAL, PUSH_I8, an operation), and what
// follows the result.
YSTVM_FORCED_INLINE bool localOperationConstant(RegisterContext& r, std::uint32_t c, std::int32_t a, std::uint32_t left) {
    // The bytes: LOAD_LOCAL's operand, PUSH_I8 k, the operation.
    if (left < 4 || r.peek(1) != byte(Opcode::PUSH_I8)) return false;
    const std::uint8_t operation = kOperations[r.peek(3)];
    if (!operation) return false;
    const std::int32_t v = apply(operation, a, static_cast<std::int8_t>(r.peek(2)));
    // Most often a condition, tested at once.
    if (left >= 9 && r.peek(4) == byte(Opcode::JUMP_IF_REL)) {
        const auto offset = static_cast<std::uint32_t>(r.peekInt32(5));
        r.advance(9);
        if (v != 0) r.setPosition(r.position() + offset);
        return true;
    }
    r.advance(4);
    // An argument for the call that follows: pushed, no more to look for.
    if (left >= 5 && r.peek(0) == byte(Opcode::CALL)) {
        setInt32(r.slot(c), v);
        r.setCount(c + 1);
        return true;
    }
    resultAt(r, c, v, left - 4);
    return true;
}

// The frame slot a local operand names, at byte `at` after the cursor.
YSTVM_FORCED_INLINE std::uint32_t localAt(RegisterContext& r, std::uint32_t at) {
    return static_cast<std::uint32_t>(r.frameBase()) + static_cast<std::uint32_t>(static_cast<std::int8_t>(r.peek(at)));
}

// A whole statement, decoded: v = a op b, stored to the target, and for a
// test, a jump when v is not 0. Operands point into the stack (or, for a
// constant, at `constant`); a test that stores nothing stores to a scratch
// word. Positions are those of the code: after the statement, and the jump's
// target already clamped to the code's end.
struct Statement {
    const std::int32_t* a;
    const std::int32_t* b;
    std::int32_t* target;
    std::int32_t constant;
    std::uint8_t operation;
    bool test;
    std::uint32_t next;
    std::uint32_t jump;
};

// The statements below never push past the count they start on, never
// change the count or the frame base, and write int32 values into int32
// slots alone. So while nothing else runs in between, the stack does not move
// and every check made when one was decoded still holds when it runs again.

// The positions of a statement of `length` bytes at the cursor whose last
// four bytes, if it tests, are a relative jump's offset.
YSTVM_FORCED_INLINE void place(RegisterContext& r, Statement& s, std::uint32_t length) {
    s.next = r.position() + length;
    if (s.test) {
        const std::uint32_t target = s.next + static_cast<std::uint32_t>(r.peekInt32(length - 4));
        s.jump = target < r.codeSize() ? target : r.codeSize();
    }
}

YSTVM_FORCED_INLINE void constantOperand(Statement& s, std::int32_t k) {
    s.constant = k;
    s.b = &s.constant;
}

// At LOAD_LOCAL: a local set from a local and a second local or a constant
// (LOAD_LOCAL a, LOAD_LOCAL b or PUSH_I8 k, an operation, STORE_LOCAL d), such
// a condition tested (JUMP_IF_REL for the store), or a local tested
// (LOAD_LOCAL a, JUMP_IF_REL). At least 7 bytes of code are left.
YSTVM_FORCED_INLINE bool decodeLocal(RegisterContext& r, Statement& s, std::uint32_t c, std::uint32_t left,
                             std::int32_t* scratch) {
    const std::uint32_t from = localAt(r, 1);
    if (from >= c || r.slot(from).tag != kTagInt32) return false;
    s.a = &r.slot(from).i32;
    const std::uint8_t second = r.peek(2);
    if (second == byte(Opcode::JUMP_IF_REL)) {
        constantOperand(s, 0);
        s.operation = kAdd;
        s.target = scratch;
        s.test = true;
        place(r, s, 7);
        return true;
    }
    s.operation = kOperations[r.peek(4)];
    if (!s.operation) return false;
    if (second == byte(Opcode::PUSH_I8)) {
        constantOperand(s, static_cast<std::int8_t>(r.peek(3)));
    } else if (second == byte(Opcode::LOAD_LOCAL)) {
        // Slot c is the first operand itself.
        const std::uint32_t other = localAt(r, 3);
        if (other == c)
            s.b = s.a;
        else if (other < c && r.slot(other).tag == kTagInt32)
            s.b = &r.slot(other).i32;
        else
            return false;
    } else {
        return false;
    }
    const std::uint8_t last = r.peek(5);
    if (last == byte(Opcode::STORE_LOCAL)) {
        const std::uint32_t target = localAt(r, 6);
        if (target >= c || r.slot(target).tag != kTagInt32) return false;
        s.target = &r.slot(target).i32;
        s.test = false;
        place(r, s, 7);
        return true;
    }
    if (last == byte(Opcode::JUMP_IF_REL) && left >= 10) {
        s.target = scratch;
        s.test = true;
        place(r, s, 10);
        return true;
    }
    return false;
}

// At PICK: a slot set from itself and another (PICK m, PICK n, an operation,
// PUT k). At least 7 bytes of code are left.
YSTVM_FORCED_INLINE bool decodePick(RegisterContext& r, Statement& s, std::uint32_t c) {
    if (r.peek(2) != byte(Opcode::PICK) || r.peek(5) != byte(Opcode::PUT)) return false;
    s.operation = kOperations[r.peek(4)];
    const std::uint32_t from = c - 1 - r.peek(1);
    const std::uint32_t other = c - r.peek(3);  // the second PICK sees c + 1 slots
    const std::uint32_t target = c - 1 - r.peek(6);
    if (!s.operation || from >= c || other > c || target >= c || r.slot(from).tag != kTagInt32 ||
        r.slot(target).tag != kTagInt32)
        return false;
    s.a = &r.slot(from).i32;
    if (other == c)
        s.b = s.a;
    else if (r.slot(other).tag == kTagInt32)
        s.b = &r.slot(other).i32;
    else
        return false;
    s.target = &r.slot(target).i32;
    s.test = false;
    place(r, s, 7);
    return true;
}

// At PUSH_I8: the top slot stepped and tested (PUSH_I8 k, an operation, DUP,
// JUMP_IF_REL). At least 7 bytes of code are left.
YSTVM_FORCED_INLINE bool decodeCounter(RegisterContext& r, Statement& s, std::uint32_t c, std::uint32_t left) {
    if (left < 9 || r.peek(3) != byte(Opcode::DUP) || r.peek(4) != byte(Opcode::JUMP_IF_REL)) return false;
    s.operation = kOperations[r.peek(2)];
    if (!s.operation || c < 1 || r.slot(c - 1).tag != kTagInt32) return false;
    s.a = &r.slot(c - 1).i32;
    s.target = &r.slot(c - 1).i32;
    constantOperand(s, static_cast<std::int8_t>(r.peek(1)));
    s.test = true;
    place(r, s, 9);
    return true;
}

// The statement at the cursor (its opcode not yet fetched), decoded when it is
// one of the three above; false otherwise.
YSTVM_FORCED_INLINE bool decode(RegisterContext& r, Statement& s, std::int32_t* scratch) {
    const std::uint32_t left = r.available();
    const std::uint32_t c = r.count();
    // Room for the two slots the instructions one by one would push.
    if (left < 7 || !r.fits(c + 2)) return false;
    switch (r.peek(0)) {
    case byte(Opcode::LOAD_LOCAL): return decodeLocal(r, s, c, left, scratch);
    case byte(Opcode::PICK): return decodePick(r, s, c);
    case byte(Opcode::PUSH_I8): return decodeCounter(r, s, c, left);
    default: return false;
    }
}

// Runs a decoded statement: the position it goes on at.
YSTVM_FORCED_INLINE std::uint32_t run(const Statement& s) {
    const std::int32_t v = apply(s.operation, *s.a, *s.b);
    *s.target = v;
    return s.test && v != 0 ? s.jump : s.next;
}

// A loop of n decoded statements, each going on at the next and the last
// jumping back to the first, run until one goes elsewhere: its position.
YSTVM_FORCED_INLINE std::uint32_t runLoop(const Statement* loop, std::uint32_t n) {
    for (;;) {
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            const Statement& s = loop[i];
            const std::int32_t v = apply(s.operation, *s.a, *s.b);
            *s.target = v;
            if (s.test && v != 0) return s.jump;
        }
        const Statement& last = loop[n - 1];
        const std::int32_t v = apply(last.operation, *last.a, *last.b);
        *last.target = v;
        if (v == 0) return last.next;
    }
}

// The most statements a loop run at once may hold.
inline constexpr std::uint32_t kLoopStatements = 8;

// Whole statements one after another, without a dispatch in between; false
// when the one at the cursor (its opcode not yet fetched) is none of them.
// The statements run since the last jump are kept decoded; when one jumps
// back to the first of them, they form a loop, which then runs from the
// decoded forms alone until it is left.
YSTVM_FORCED_INLINE bool statements(RegisterContext& r) {
    Statement decoded[kLoopStatements + 1];
    std::int32_t scratch = 0;
    std::uint32_t n = 0;  // statements kept, from position `start` on
    std::uint32_t start = r.position();
    if (!decode(r, decoded[0], &scratch)) return false;
    for (;;) {
        const Statement& s = decoded[n];
        std::uint32_t to = run(s);
        if (to == s.next) {
            // Gone on in line: kept, unless there are too many.
            if (n < kLoopStatements) {
                ++n;
            } else {
                n = 0;
                start = to;
            }
        } else {
            if (to == start) to = runLoop(decoded, n + 1);
            n = 0;
            start = to;
        }
        r.setPositionWithin(to);
        if (!decode(r, decoded[n], &scratch)) return true;
    }
}

// The int32 operation on the top two slots, when both are int32.
YSTVM_FORCED_INLINE bool binary(RegisterContext& r, Operation operation) {
    const std::uint32_t c = r.count();
    if (c < 2 || r.slot(c - 1).tag != kTagInt32 || r.slot(c - 2).tag != kTagInt32) return false;
    resultAt(r, c - 2, apply(operation, r.slot(c - 2).i32, r.slot(c - 1).i32), r.available());
    return true;
}

// Where a small function of one argument jumps to after its test: a local
// stored as its result and returned (LOAD_LOCAL k, STORE_LOCAL d,
// LEAVE_FRAME, RETURN or JUMP_INDIRECT), and on into the returns after it.
// The two locals and the saved frame base are int32, the return address lies
// right below it, and the frame holds nothing more, so nothing is released.
YSTVM_FORCED_INLINE void returnLocal(RegisterContext& r) {
    const std::uint32_t c = r.count();
    if (r.available() < 6 || r.peek(0) != byte(Opcode::LOAD_LOCAL) || r.peek(2) != byte(Opcode::STORE_LOCAL) ||
        r.peek(4) != byte(Opcode::LEAVE_FRAME) ||
        (r.peek(5) != byte(Opcode::RETURN) && r.peek(5) != byte(Opcode::JUMP_INDIRECT)) || c < 2 || !r.fits(c + 1))
        return;
    const std::uint32_t from = localAt(r, 1);
    const std::uint32_t target = localAt(r, 3);
    const auto base = static_cast<std::uint32_t>(r.frameBase());
    if (base != c - 1 || from >= c || target >= c || !allInt32(r.slot(from), r.slot(target), r.slot(base)) ||
        r.slot(base - 1).tag != kTagCode)
        return;
    r.slot(target).i32 = r.slot(from).i32;
    // The saved base is read after the store, which may have been to it.
    r.advance(6);
    r.setFrameBase(r.slot(base).i32);
    r.setCount(base - 1);
    r.setPosition(r.slot(base - 1).code);
    returnsOn(r);
}

// How a small function of one argument starts, taken before the general
// forms: its argument tested against a constant (LOAD_LOCAL k, PUSH_I8 j, an
// operation, JUMP_IF_REL), and where that jumps, returnLocal. kNotTaken, with
// nothing run, when the code there is not that; otherwise whether it jumped.
enum class Test { kNotTaken, kFellThrough, kJumped };

YSTVM_FORCED_INLINE Test testArgumentAt(RegisterContext& r) {
    const std::uint32_t c = r.count();
    // The bytes: LOAD_LOCAL k, PUSH_I8 j, the operation, JUMP_IF_REL and its offset.
    constexpr Shape kTest = shape({{0, Opcode::LOAD_LOCAL}, {2, Opcode::PUSH_I8}, {5, Opcode::JUMP_IF_REL}});
    if (r.available() < 10) return Test::kNotTaken;
    const std::uint64_t word = r.peekWord(0);
    if (!holds(word, kTest) || !r.fits(c + 2)) return Test::kNotTaken;
    const std::uint8_t operation = kOperations[(word >> 32) & 0xFF];
    const std::uint32_t from = static_cast<std::uint32_t>(r.frameBase()) +
                               static_cast<std::uint32_t>(static_cast<std::int8_t>(word >> 8));
    if (!operation || from >= c || r.slot(from).tag != kTagInt32) return Test::kNotTaken;
    const std::int32_t v = applyOne(operation, r.slot(from).i32, static_cast<std::int8_t>(word >> 24));
    const auto offset = static_cast<std::uint32_t>(r.peekInt32(6));
    r.advance(10);
    if (v == 0) return Test::kFellThrough;
    r.setPosition(r.position() + offset);
    returnLocal(r);
    return Test::kJumped;
}

YSTVM_FORCED_INLINE bool testArgument(RegisterContext& r) { return testArgumentAt(r) != Test::kNotTaken; }

// A call whose target enters a frame first: both pushes at once, the cursor
// after ENTER_FRAME; false, with nothing run, for any other call.
YSTVM_FORCED_INLINE bool enterFrameAt(RegisterContext& r, std::uint32_t target) {
    const std::uint32_t c = r.count();
    if (target >= r.codeSize() || r.codeAt(target) != byte(Opcode::ENTER_FRAME) || !r.fits(c + 2)) return false;
    Slot& address = r.slot(c);
    address.tag = kTagCode;
    address.code = r.position();
    setInt32(r.slot(c + 1), r.frameBase());
    r.setFrameBase(static_cast<std::int32_t>(c + 1));
    r.setCount(c + 2);
    r.setPositionWithin(target + 1);
    return true;
}

// enterFrameAt, and what the function starts with.
YSTVM_FORCED_INLINE bool enterCall(RegisterContext& r, std::uint32_t target) {
    if (enterFrameAt(r, target)) {
        if (testArgument(r)) [[likely]]
            return true;
        if (r.available() != 0 && r.peek(0) == byte(Opcode::LOAD_LOCAL)) {
            r.advance(1);
            loadLocalOperand(r);
            // Its argument tested, the function may have jumped to where it
            // stores a local as its result and returns: run on into that.
            if (r.available() >= 3 && r.peek(0) == byte(Opcode::LOAD_LOCAL) &&
                r.peek(2) == byte(Opcode::STORE_LOCAL)) {
                r.advance(1);
                loadLocalOperand(r);
            }
        }
        return true;
    }
    return false;
}

// At the cursor, the set-up of a call of a function of one argument, as a
// compiler writes it, after the result of the call before it dropped when
// `dropped` is 1: [POP,] PUSH_ZERO, LOAD_LOCAL k, PUSH_I8 j, an operation,
// CALL or CALL_REL. When the instructions one by one could not fail up to the
// call, runs them and gives the call's target; otherwise runs nothing and
// gives false. Given a constant `dropped`, every offset below is one.
YSTVM_FORCED_INLINE bool setUpCall(RegisterContext& r, std::uint32_t& target, std::uint32_t dropped) {
    if (r.available() < dropped + 11) return false;
    // [POP,] PUSH_ZERO, LOAD_LOCAL k, PUSH_I8 j, the operation, and with the
    // POP the call's opcode too, in one word; then the call's operand.
    const std::uint64_t word = r.peekWord(0);
    const std::uint64_t setUp = word >> (8 * dropped);
    constexpr Shape kSetUp = shape({{0, Opcode::PUSH_ZERO}, {1, Opcode::LOAD_LOCAL}, {3, Opcode::PUSH_I8}});
    if ((dropped && (word & 0xFF) != byte(Opcode::POP)) || !holds(setUp, kSetUp)) return false;
    const std::uint8_t operation = kOperations[(setUp >> 40) & 0xFF];
    const std::uint8_t callOpcode = r.peek(dropped + 6);
    if (!operation || (callOpcode != byte(Opcode::CALL) && callOpcode != byte(Opcode::CALL_REL))) return false;
    std::uint32_t c = r.count();
    if (dropped) {
        // An int32 dropped: nothing to release.
        if (c == 0 || r.slot(c - 1).tag != kTagInt32) return false;
        --c;
    }
    // The zero goes to slot c and the argument to c + 1; the call checks its own pushes.
    if (!r.fits(c + 2)) return false;
    const std::uint32_t from = static_cast<std::uint32_t>(r.frameBase()) +
                               static_cast<std::uint32_t>(static_cast<std::int8_t>(setUp >> 16));
    std::int32_t a = 0;  // slot c is the zero itself
    if (from != c) {
        if (from > c || r.slot(from).tag != kTagInt32) return false;
        a = r.slot(from).i32;
    }
    setInt32(r.slot(c), 0);
    setInt32(r.slot(c + 1), applyOne(operation, a, static_cast<std::int8_t>(setUp >> 32)));
    r.setCount(c + 2);
    const auto operand = static_cast<std::uint32_t>(r.peekInt32(dropped + 7));
    r.advance(dropped + 11);
    target = callOpcode == byte(Opcode::CALL) ? operand : r.position() + operand;
    return true;
}

// The same, with or without the POP, as the code holds.
YSTVM_FORCED_INLINE bool nextCall(RegisterContext& r, std::uint32_t& target) {
    if (r.available() == 0) return false;
    return setUpCall(r, target, r.peek(0) == byte(Opcode::POP) ? 1 : 0);
}

// Calls, each run on from where the one before left the cursor, as long as a
// call's set-up follows: a recursive function runs call after call, and
// return after return (leaveFrameFused), in one dispatch. They run on a view
// of their own in a function of their own: in the run loop, too large for the
// compiler to keep its view in registers, every step went through memory.
[[gnu::noinline]] inline void callsOn(ExecutionContext& context, std::uint32_t target) {
    RegisterContext r(context);
    // Only the forms of a small function are taken here, so that the loop
    // stays short; any other code goes back to the run loop.
    // Where the test falls through, the next call's set-up follows at once;
    // where it jumped and returned, after the result dropped: each looks for
    // its own first.
    for (;;) {
        if (!enterFrameAt(r, target)) [[unlikely]] {
            callTo(r, target);
            break;
        }
        const Test test = testArgumentAt(r);
        if (test == Test::kFellThrough) {
            if (!setUpCall(r, target, 0)) [[unlikely]]
                if (!nextCall(r, target)) break;
        } else if (test == Test::kJumped) {
            if (!setUpCall(r, target, 1)) [[unlikely]]
                if (!nextCall(r, target)) break;
        } else {
            break;
        }
    }
    r.writeBack();
}

// A call, and on into the calls after it when one follows.
YSTVM_FORCED_INLINE void call(RegisterContext& r, std::uint32_t target) {
    if (!enterCall(r, target)) [[unlikely]]
        return callTo(r, target);
    if (nextCall(r, target)) {
        r.writeBack();
        callsOn(r.context(), target);
        r.reload();
    }
}

// The next opcode when it is one of the two, fetched.
YSTVM_FORCED_INLINE bool nextIs(RegisterContext& r, Opcode a, Opcode b) {
    if (r.available() == 0 || (r.peek(0) != byte(a) && r.peek(0) != byte(b))) return false;
    r.advance(1);
    return true;
}
YSTVM_FORCED_INLINE bool nextIs(RegisterContext& r, Opcode opcode) { return nextIs(r, opcode, opcode); }

}  // namespace fused

// The producers take what follows when the code holds their operand and at
// least the next opcode, and the stack has room for two more slots (the
// operand and a second one), so that no push of the sequence would grow it.
YSTVM_FORCED_INLINE bool canFuse(RegisterContext& r, std::uint32_t left, std::uint32_t operandBytes) {
    return left > operandBytes && r.fits(r.count() + 2);
}

YSTVM_FORCED_INLINE void pickFused(RegisterContext& r) {
    r.rewind(1);
    if (fused::statements(r)) return;
    r.advance(1);
    const std::uint32_t c = r.count();
    const std::uint32_t left = r.available();
    if (canFuse(r, left, 1)) {
        const std::uint32_t from = c - 1 - r.peek(0);
        if (from < c && r.slot(from).tag == kTagInt32) {
            if (fused::pickOperationPut(r, c, r.slot(from).i32, left)) return;
            r.advance(1);
            return fused::operandAt(r, c, r.slot(from).i32, left - 1);
        }
    }
    pick(r);
}

// LOAD_LOCAL where a function's code starts or a call's arguments are pushed:
// its operand and what follows, no whole statements.
YSTVM_FORCED_INLINE void loadLocalOperand(RegisterContext& r) {
    const std::uint32_t c = r.count();
    const std::uint32_t left = r.available();
    if (canFuse(r, left, 1)) {
        const std::uint32_t from = static_cast<std::uint32_t>(r.frameBase()) +
                                   static_cast<std::uint32_t>(static_cast<std::int8_t>(r.peek(0)));
        if (from < c && r.slot(from).tag == kTagInt32) {
            if (fused::localOperationConstant(r, c, r.slot(from).i32, left)) return;
            r.advance(1);
            return fused::operandAt(r, c, r.slot(from).i32, left - 1);
        }
    }
    loadLocal(r);
}

YSTVM_FORCED_INLINE void loadLocalFused(RegisterContext& r) {
    // Whole statements have a second operand or a test right after the first.
    if (r.available() >= 6) {
        const std::uint8_t second = r.peek(1);
        if (second == fused::byte(Opcode::LOAD_LOCAL) || second == fused::byte(Opcode::PUSH_I8) ||
            second == fused::byte(Opcode::JUMP_IF_REL)) {
            r.rewind(1);
            if (fused::statements(r)) return;
            r.advance(1);
        }
    }
    loadLocalOperand(r);
}

YSTVM_FORCED_INLINE void dupFused(RegisterContext& r) {
    const std::uint32_t c = r.count();
    const std::uint32_t left = r.available();
    if (canFuse(r, left, 0) && c >= 1 && r.slot(c - 1).tag == kTagInt32)
        return fused::operandAt(r, c, r.slot(c - 1).i32, left);
    dup(r);
}

YSTVM_FORCED_INLINE void pushI8Fused(RegisterContext& r) {
    r.rewind(1);
    if (fused::statements(r)) return;
    r.advance(1);
    const std::uint32_t left = r.available();
    if (canFuse(r, left, 1)) {
        const std::int32_t v = static_cast<std::int8_t>(r.peek(0));
        if (fused::operationDupTest(r, v, left)) return;
        r.advance(1);
        return fused::operandAt(r, r.count(), v, left - 1);
    }
    pushI8(r);
}

// Also PUSH_U32.
YSTVM_FORCED_INLINE void pushI32Fused(RegisterContext& r) {
    const std::uint32_t left = r.available();
    if (canFuse(r, left, 4)) {
        const std::int32_t v = r.peekInt32(0);
        r.advance(4);
        return fused::operandAt(r, r.count(), v, left - 4);
    }
    pushI32(r);
}

YSTVM_FORCED_INLINE void addI32Fused(RegisterContext& r) {
    if (!fused::binary(r, fused::kAdd)) addI32(r);
}
YSTVM_FORCED_INLINE void subI32Fused(RegisterContext& r) {
    if (!fused::binary(r, fused::kSub)) subI32(r);
}
YSTVM_FORCED_INLINE void ltI32Fused(RegisterContext& r) {
    if (!fused::binary(r, fused::kLess)) ltI32(r);
}

YSTVM_FORCED_INLINE void callFused(RegisterContext& r) { fused::call(r, r.readU32()); }
YSTVM_FORCED_INLINE void callRelFused(RegisterContext& r) { fused::call(r, readRelativeTarget(r)); }

// The end of a function: the frame left, then the return. Most often the
// frame holds nothing above the saved base any more and the return address
// lies right below it.
// Returned into a function that adds the result to the one before it and
// returns the sum (POP, ADD_I32, STORE_LOCAL d, LEAVE_FRAME, RETURN), as a
// recursive function does after its last call: that runs on, return after
// return, while the checks of the instructions one by one hold. The argument
// dropped, the two results and the local are int32, and the frame holds
// nothing more, so nothing is released.
YSTVM_FORCED_INLINE void returnsOn(RegisterContext& r) {
    using fused::byte;
    for (;;) {
        const std::uint32_t c = r.count();
        if (r.available() < 6 || c < 5 || r.peek(0) != byte(Opcode::POP) || r.peek(1) != byte(Opcode::ADD_I32) ||
            r.peek(2) != byte(Opcode::STORE_LOCAL) || r.peek(4) != byte(Opcode::LEAVE_FRAME) ||
            (r.peek(5) != byte(Opcode::RETURN) && r.peek(5) != byte(Opcode::JUMP_INDIRECT)))
            return;
        const std::uint32_t target = fused::localAt(r, 3);
        const auto base = static_cast<std::uint32_t>(r.frameBase());
        // After the sum the stack holds c - 2 slots, the sum on top.
        if (base != c - 4 || target >= c - 3 ||
            !fused::allInt32(r.slot(c - 1), r.slot(c - 2), r.slot(c - 3), r.slot(target), r.slot(base)) ||
            r.slot(base - 1).tag != kTagCode)
            return;
        r.slot(target).i32 = fused::apply(fused::kAdd, r.slot(c - 3).i32, r.slot(c - 2).i32);
        // The saved base is read after the store, which may have been to it.
        r.advance(6);
        r.setFrameBase(r.slot(base).i32);
        r.setCount(base - 1);
        r.setPosition(r.slot(base - 1).code);
    }
}

YSTVM_FORCED_INLINE void leaveFrameFused(RegisterContext& r) {
    const auto base = static_cast<std::uint32_t>(r.frameBase());
    const std::uint32_t c = r.count();
    if (c >= 2 && base == c - 1 && r.slot(base).tag == kTagInt32 && r.slot(base - 1).tag == kTagCode &&
        r.available() != 0 &&
        (r.peek(0) == fused::byte(Opcode::RETURN) || r.peek(0) == fused::byte(Opcode::JUMP_INDIRECT))) {
        r.advance(1);
        r.setFrameBase(r.slot(base).i32);
        r.setCount(base - 1);
        r.setPosition(r.slot(base - 1).code);
        returnsOn(r);
        return;
    }
    leaveFrame(r);
    if (fused::nextIs(r, Opcode::RETURN, Opcode::JUMP_INDIRECT)) jumpIndirect(r);
}

// A result slot reserved and the first argument loaded.
YSTVM_FORCED_INLINE void pushZeroFused(RegisterContext& r) {
    pushZero(r);
    if (fused::nextIs(r, Opcode::LOAD_LOCAL)) loadLocalOperand(r);
}

// A call's argument dropped, then the next call's result slot reserved or the
// results added.
YSTVM_FORCED_INLINE void popFused(RegisterContext& r) {
    // An int32 dropped and 0 pushed: the slot is overwritten in place.
    const std::uint32_t c = r.count();
    if (c >= 1 && r.slot(c - 1).tag == kTagInt32 && r.available() != 0 &&
        r.peek(0) == fused::byte(Opcode::PUSH_ZERO)) {
        r.slot(c - 1).i32 = 0;
        r.advance(1);
        if (fused::nextIs(r, Opcode::LOAD_LOCAL)) loadLocalOperand(r);
        return;
    }
    pop(r);
    if (fused::nextIs(r, Opcode::PUSH_ZERO)) return pushZeroFused(r);
    if (fused::nextIs(r, Opcode::ADD_I32)) addI32Fused(r);
}

}  // namespace ystvm::op

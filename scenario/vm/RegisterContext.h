#pragma once
// The run loop's view of an ExecutionContext: the stack's base and count, the
// frame base and the read cursor held in locals, which the compiler keeps in
// registers. Held in the context instead, each instruction
// stores them and the next loads them back, and those store-to-load round
// trips, one after the other, were most of the time of a simple instruction.
//
// The frequent handlers are templates over the context type and run on this
// view; it offers the same operations with the same checks and messages as
// ExecutionContext. Every other handler runs on the context itself, between
// writeBack() and reload(), and the loop writes back before it returns.
//
// A fault raised on the view writes the view back before it is thrown (fail),
// so the context is current however the loop is left, and the loop needs no
// handler of its own to catch and write back, which would need the view's
// values kept for it after every call that can throw.

#include <bit>
#include <cstdint>
#include <cstring>

#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/ForcedInline.h"

// Every member is inlined into the loop: one left out of line would take the
// view's address, and the compiler would keep the view in memory again
// (vm/ForcedInline.h).

namespace ystvm {

class RegisterContext {
public:
    explicit RegisterContext(ExecutionContext& context) : context_(context) { reload(); }
    RegisterContext(const RegisterContext&) = delete;
    RegisterContext& operator=(const RegisterContext&) = delete;

    YSTVM_FORCED_INLINE ExecutionContext& context() { return context_; }

    // The context made current, then the fault raised.
    [[noreturn]] YSTVM_FORCED_INLINE void fail(const char* message) const {
        writeBack();
        raise(message);
    }

    YSTVM_FORCED_INLINE void writeBack() const {
        context_.count_ = count_;
        context_.frameBase_ = frameBase_;
        context_.reader_.current_ = current_;
    }
    YSTVM_FORCED_INLINE void reload() {
        slots_ = context_.slots_;
        count_ = context_.count_;
        frameBase_ = context_.frameBase_;
        current_ = context_.reader_.current_;
        end_ = context_.reader_.end_;
        capacity_ = context_.capacity_;
    }

    // --- stack, as ExecutionContext ---------------------------------------
    YSTVM_FORCED_INLINE std::uint32_t count() const { return count_; }
    YSTVM_FORCED_INLINE void require(std::uint32_t n) const {
        if (count_ < n) fail(kShortStack);
    }
    YSTVM_FORCED_INLINE Slot& fromTop(std::uint32_t depth) { return slots_[count_ - 1 - depth]; }

    YSTVM_FORCED_INLINE void pushInt32(std::int32_t v) {
        Slot& top = newTop();
        top.tag = kTagInt32;
        top.i32 = v;
    }
    YSTVM_FORCED_INLINE void pushInt64(std::int64_t v) {
        Slot& top = newTop();
        top.tag = kTagInt64;
        top.i64 = v;
    }
    YSTVM_FORCED_INLINE void pushFloat(float v) {
        Slot& top = newTop();
        top.tag = kTagFloat;
        top.f32 = v;
    }
    YSTVM_FORCED_INLINE void pushDouble(double v) {
        Slot& top = newTop();
        top.tag = kTagDouble;
        top.f64 = v;
    }
    YSTVM_FORCED_INLINE void pushCodeAddress(std::uint32_t v) {
        Slot& top = newTop();
        top.tag = kTagCode;
        top.code = v;
    }

    YSTVM_FORCED_INLINE void pop() {
        if (count_ == 0) fail(kStackEmpty);
        dropTop();
    }
    YSTVM_FORCED_INLINE void popN(std::uint32_t n) {
        require(n);
        while (n--) dropTop();
    }
    YSTVM_FORCED_INLINE void dropTop() {
        --count_;
        Object::release(slots_[count_].countedObject());
    }

    YSTVM_FORCED_INLINE void copySlot(std::uint32_t from, std::uint32_t to) {
        if (from >= count_ || to >= count_) fail(kOutOfStackRange);
        if (from == to) return;
        Object::addRef(slots_[from].countedObject());
        Object* old = slots_[to].countedObject();
        copySlotValue(slots_[to], slots_[from]);
        Object::release(old);
    }
    YSTVM_FORCED_INLINE void pushCopyOf(std::uint32_t i) {
        if (i >= count_) fail(kOutOfStackRange);
        Slot& top = newTop();  // first: it may move the stack
        const Slot& from = slots_[i];
        Object::addRef(from.countedObject());
        copySlotValue(top, from);
    }
    YSTVM_FORCED_INLINE void dupTop() {
        require(1);
        pushCopyOf(count_ - 1);
    }
    YSTVM_FORCED_INLINE void swapTop() {
        require(2);
        Slot top;
        copySlotValue(top, slots_[count_ - 1]);
        copySlotValue(slots_[count_ - 1], slots_[count_ - 2]);
        copySlotValue(slots_[count_ - 2], top);
    }

    YSTVM_FORCED_INLINE std::int32_t popInt32() {
        if (count_ == 0) fail(kShortStack);
        const Slot& top = slots_[count_ - 1];
        if (top.tag != kTagInt32) fail(kTypeMismatch);
        --count_;
        return top.i32;
    }
    YSTVM_FORCED_INLINE std::uint32_t popCodeAddress() {
        if (count_ == 0) fail(kShortStack);
        const Slot& top = slots_[count_ - 1];
        if (top.tag != kTagCode) fail(kTypeMismatch);
        --count_;
        return top.code;
    }

    // --- frames ----------------------------------------------------------
    YSTVM_FORCED_INLINE std::int32_t frameBase() const { return frameBase_; }
    YSTVM_FORCED_INLINE void enterFrame() {
        const std::uint32_t base = count_;
        pushInt32(frameBase_);
        frameBase_ = static_cast<std::int32_t>(base);
    }
    YSTVM_FORCED_INLINE void leaveFrame() {
        const auto base = static_cast<std::uint32_t>(frameBase_);
        if (base >= count_) fail(kFrameUnderflow);
        while (count_ > base + 1) dropTop();
        const Slot& saved = slots_[base];
        if (saved.tag != kTagInt32) fail(kTypeMismatch);
        frameBase_ = saved.i32;
        --count_;
    }

    // --- operands, as InstructionReader ----------------------------------
    // The handlers reach the cursor through reader(); here it is this view.
    YSTVM_FORCED_INLINE RegisterContext& reader() { return *this; }
    YSTVM_FORCED_INLINE std::uint32_t position() const {
        return static_cast<std::uint32_t>(current_ - code().begin_);
    }
    YSTVM_FORCED_INLINE void setPosition(std::uint32_t position) {
        const InstructionReader& code = this->code();
        current_ = code.begin_ + (position < code.size_ ? position : code.size_);
    }
    // The same for a position known to lie within the code (at most its size).
    YSTVM_FORCED_INLINE void setPositionWithin(std::uint32_t position) { current_ = code().begin_ + position; }
    YSTVM_FORCED_INLINE std::uint8_t fetch() {
        if (current_ == end_) fail(kInstructionOverrun);
        return *current_++;
    }

    // --- looking ahead, for the fused forms (FusedInstructions.h) ---------
    // Bytes left after the cursor; peek and advance stay within them.
    YSTVM_FORCED_INLINE std::uint32_t available() const { return static_cast<std::uint32_t>(end_ - current_); }
    YSTVM_FORCED_INLINE std::uint8_t peek(std::uint32_t at) const { return current_[at]; }
    YSTVM_FORCED_INLINE std::int32_t peekInt32(std::uint32_t at) const {
        std::int32_t value;
        std::memcpy(&value, current_ + at, sizeof value);
        return value;
    }
    // Eight bytes from `at` on as one word, the first in the lowest byte;
    // at least at + 8 bytes are left.
    YSTVM_FORCED_INLINE std::uint64_t peekWord(std::uint32_t at) const {
        std::uint64_t value;
        std::memcpy(&value, current_ + at, sizeof value);
        if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
        return value;
    }
    YSTVM_FORCED_INLINE void advance(std::uint32_t n) { current_ += n; }
    // Back over bytes just advanced over or fetched.
    YSTVM_FORCED_INLINE void rewind(std::uint32_t n) { current_ -= n; }
    YSTVM_FORCED_INLINE std::uint32_t codeSize() const { return code().size_; }
    YSTVM_FORCED_INLINE std::uint8_t codeAt(std::uint32_t position) const { return code().begin_[position]; }
    // Whether a stack of n slots fits without growing.
    YSTVM_FORCED_INLINE bool fits(std::uint32_t n) const { return n <= capacity_; }
    // Slot i from the bottom, unchecked; below the capacity it may lie above the count.
    YSTVM_FORCED_INLINE Slot& slot(std::uint32_t i) { return slots_[i]; }
    YSTVM_FORCED_INLINE void setCount(std::uint32_t count) { count_ = count; }
    YSTVM_FORCED_INLINE void setFrameBase(std::int32_t base) { frameBase_ = base; }
    YSTVM_FORCED_INLINE std::uint8_t readU8() { return read<std::uint8_t>(); }
    YSTVM_FORCED_INLINE std::uint16_t readU16() { return read<std::uint16_t>(); }
    YSTVM_FORCED_INLINE std::uint32_t readU32() { return read<std::uint32_t>(); }
    YSTVM_FORCED_INLINE std::uint64_t readU64() { return read<std::uint64_t>(); }
    YSTVM_FORCED_INLINE float readF32() { return read<float>(); }
    YSTVM_FORCED_INLINE double readF64() { return read<double>(); }

    YSTVM_FORCED_INLINE void halt() { context_.halt(); }

private:
    template <class T>
    YSTVM_FORCED_INLINE T read() {
        if (static_cast<std::size_t>(end_ - current_) < sizeof(T)) fail(kInstructionOverrun);
        T value;
        std::memcpy(&value, current_, sizeof value);
        current_ += sizeof value;
        return value;
    }

    YSTVM_FORCED_INLINE Slot& newTop() {
        if (count_ == capacity_) [[unlikely]]
            grow();
        return slots_[count_++];
    }
    // Growing moves the stack, so it runs on the context and the view follows.
    YSTVM_FORCED_INLINE void grow() {
        writeBack();
        context_.grow(count_ + 1);
        reload();
    }

    // Besides what changes from one instruction to the next, only the code's
    // end and the stack's capacity are held here, which every fetch, look
    // ahead and push compares with: read from the context, they were loaded
    // again after every slot written, since the compiler cannot tell such a
    // store from one to the context. The other bounds are read from the
    // context, which keeps the few registers free.
    YSTVM_FORCED_INLINE const InstructionReader& code() const { return context_.reader_; }

    ExecutionContext& context_;
    Slot* slots_;
    std::uint32_t count_;
    std::int32_t frameBase_;
    const std::uint8_t* current_;
    const std::uint8_t* end_;
    std::uint32_t capacity_;
};

}  // namespace ystvm

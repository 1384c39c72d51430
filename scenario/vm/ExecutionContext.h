#pragma once
// The machine state one evaluation runs on: the value stack, the instruction
// reader, the program's type table, the four preset objects, the frame base
// and the halt flag. Instruction handlers and native functions both work on
// it directly.
//
// Counting rule of the stack: a slot tagged object or reference with a
// non-null object holds one count of it. Every operation here that drops or
// overwrites such a slot releases that count, every copy adds one, and every
// check is made before the stack changes, so a fault never leaks a count.

#include <cstdint>
#include <memory>

#include "platform/i18n/MessageId.h"
#include "scenario/vm/InstructionReader.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/Slot.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

class ExecutionContext;

inline constexpr const char* kStackEmpty = lumo::i18n::messageId("Stack empty.");
inline constexpr const char* kShortStack = lumo::i18n::messageId("Short stack size.");
inline constexpr const char* kTypeMismatch = lumo::i18n::messageId("Type mismatch.");
inline constexpr const char* kOutOfStackRange = lumo::i18n::messageId("Out of stack index range.");
inline constexpr const char* kInvalidPresetIndex = lumo::i18n::messageId("Invalid preset object index.");
inline constexpr const char* kNullObjectReference = lumo::i18n::messageId("Null object reference.");
inline constexpr const char* kFrameUnderflow = lumo::i18n::messageId("Local Frame Underflow.");

// The presets: game variables, system variables, current auto-variable frame,
// native function table.
inline constexpr std::uint32_t kPresetCount = 4;
inline constexpr std::uint32_t kPresetGameVariables = 0;
inline constexpr std::uint32_t kPresetSystemVariables = 1;
inline constexpr std::uint32_t kPresetAutoFrame = 2;
inline constexpr std::uint32_t kPresetNativeTable = 3;

// Scenario code (or a damaged scenario) may recurse without end; the stack
// stops growing here instead of taking the machine's memory.
inline constexpr std::uint32_t kMaxStackSlots = 1u << 20;
inline constexpr const char* kStackOverflow = lumo::i18n::messageId("Stack overflow.");

// The receiver of CALL_NATIVE: a bound entry of the native function table is
// two int64 words, and only the receiver knows what they mean. It must refuse
// words it did not write (raising VMException), so a table overwritten by
// scenario code cannot call anything it likes.
class NativeInvoker {
public:
    virtual ~NativeInvoker() = default;
    virtual void invoke(ExecutionContext& context, std::int64_t entry, std::int64_t data) = 0;
};

class ExecutionContext {
public:
    // The reader runs over `code`, which is not owned and must outlive the context.
    ExecutionContext(std::shared_ptr<const TypeManager> types, const std::uint8_t* code, std::uint32_t codeSize,
                     std::uint32_t position);
    ~ExecutionContext();
    ExecutionContext(const ExecutionContext&) = delete;
    ExecutionContext& operator=(const ExecutionContext&) = delete;

    // --- stack -----------------------------------------------------------
    std::uint32_t count() const { return count_; }
    // Slot i from the bottom; "Out of stack index range." at or above the count.
    Slot& slotAt(std::uint32_t i) {
        if (i >= count_) raise(kOutOfStackRange);
        return slots_[i];
    }
    const Slot& slotAt(std::uint32_t i) const {
        if (i >= count_) raise(kOutOfStackRange);
        return slots_[i];
    }
    // The top n slots must exist ("Short stack size.").
    void require(std::uint32_t n) const {
        if (count_ < n) raise(kShortStack);
    }
    // Slot `depth` below the top (0 is the top), unchecked: callers require() first.
    Slot& fromTop(std::uint32_t depth) { return slots_[count_ - 1 - depth]; }

    // Appends a slot, adding a count for an object or reference.
    void push(const Slot& slot) {
        // `slot` may lie in this stack, which may move. Cleared, so that no
        // byte of the copy is undefined whatever the tag.
        Slot value{};
        copySlotValue(value, slot);
        // The slot first: growing may fail, and the count must not be taken then.
        Slot& top = newTop();
        Object::addRef(value.countedObject());
        copySlotValue(top, value);
    }
    void pushInt32(std::int32_t v) {
        Slot& top = newTop();
        top.tag = kTagInt32;
        top.i32 = v;
    }
    void pushInt64(std::int64_t v) {
        Slot& top = newTop();
        top.tag = kTagInt64;
        top.i64 = v;
    }
    void pushFloat(float v) {
        Slot& top = newTop();
        top.tag = kTagFloat;
        top.f32 = v;
    }
    void pushDouble(double v) {
        Slot& top = newTop();
        top.tag = kTagDouble;
        top.f64 = v;
    }
    void pushObject(Object* object) {
        Slot& top = newTop();
        Object::addRef(object);
        top.tag = kTagObject;
        top.object = object;
    }
    void pushRef(const RefTarget& target) {
        Slot& top = newTop();
        Object::addRef(target.object);
        top.tag = kTagRef;
        top.ref = target;
    }
    void pushCodeAddress(std::uint32_t v) {
        Slot& top = newTop();
        top.tag = kTagCode;
        top.code = v;
    }
    // Appends a slot whose count the caller hands over (or which holds none).
    void pushUncounted(const Slot& slot) {
        Slot value;
        copySlotValue(value, slot);
        copySlotValue(newTop(), value);
    }

    // "Stack empty." when there is nothing to pop.
    void pop() {
        if (count_ == 0) raise(kStackEmpty);
        dropTop();
    }
    // "Short stack size." when fewer than n slots; nothing is removed then.
    void popN(std::uint32_t n) {
        require(n);
        while (n--) dropTop();
    }
    void clear() {
        while (count_) dropTop();
    }
    // Removes the top slot, which must exist.
    void dropTop() {
        --count_;
        Object::release(slots_[count_].countedObject());
    }

    // Copies slot `from` over slot `to` (both checked as slotAt); equal indexes change nothing.
    void copySlot(std::uint32_t from, std::uint32_t to) {
        if (from >= count_ || to >= count_) raise(kOutOfStackRange);
        if (from == to) return;
        Object::addRef(slots_[from].countedObject());
        Object* old = slots_[to].countedObject();
        copySlotValue(slots_[to], slots_[from]);
        Object::release(old);
    }
    void pushCopyOf(std::uint32_t i) {
        if (i >= count_) raise(kOutOfStackRange);
        Slot& top = newTop();  // first: it may move the stack
        const Slot& from = slots_[i];
        Object::addRef(from.countedObject());
        copySlotValue(top, from);
    }
    void dupTop() {
        require(1);
        pushCopyOf(count_ - 1);
    }
    void swapTop() {
        require(2);
        Slot top;
        copySlotValue(top, slots_[count_ - 1]);
        copySlotValue(slots_[count_ - 1], slots_[count_ - 2]);
        copySlotValue(slots_[count_ - 2], top);
    }
    // Replaces slot i with `value`: its old count is released, the new one added.
    void assign(std::uint32_t i, const Slot& value) {
        if (i >= count_) raise(kOutOfStackRange);
        Slot copy;  // `value` may be slot i itself
        copySlotValue(copy, value);
        Object::addRef(copy.countedObject());
        Object* old = slots_[i].countedObject();
        copySlotValue(slots_[i], copy);
        Object::release(old);
    }

    std::int32_t popInt32() {
        if (count_ == 0) raise(kShortStack);
        const Slot& top = slots_[count_ - 1];
        if (top.tag != kTagInt32) raise(kTypeMismatch);
        --count_;
        return top.i32;
    }
    std::uint32_t popCodeAddress() {
        if (count_ == 0) raise(kShortStack);
        const Slot& top = slots_[count_ - 1];
        if (top.tag != kTagCode) raise(kTypeMismatch);
        --count_;
        return top.code;
    }

    // --- frames ----------------------------------------------------------
    std::int32_t frameBase() const { return frameBase_; }
    void setFrameBase(std::int32_t base) { frameBase_ = base; }
    void enterFrame() {
        const std::uint32_t base = count_;
        pushInt32(frameBase_);
        frameBase_ = static_cast<std::int32_t>(base);
    }
    void leaveFrame() {
        const auto base = static_cast<std::uint32_t>(frameBase_);
        // A base below 0 cannot come from ENTER_FRAME; taken unsigned it lies
        // past any stack and underflows like a short one.
        if (base >= count_) raise(kFrameUnderflow);
        while (count_ > base + 1) dropTop();
        const Slot& saved = slots_[base];
        if (saved.tag != kTagInt32) raise(kTypeMismatch);
        frameBase_ = saved.i32;
        --count_;
    }

    // --- operands --------------------------------------------------------
    InstructionReader& reader() { return reader_; }
    const InstructionReader& reader() const { return reader_; }
    std::uint8_t readU8() { return reader_.read<std::uint8_t>(); }
    std::uint16_t readU16() { return reader_.read<std::uint16_t>(); }
    std::uint32_t readU32() { return reader_.read<std::uint32_t>(); }
    std::uint64_t readU64() { return reader_.read<std::uint64_t>(); }
    float readF32() { return reader_.read<float>(); }
    double readF64() { return reader_.read<double>(); }

    // --- program ---------------------------------------------------------
    const TypeManager& types() const { return *types_; }
    // "Invalid type index." when not below the number of types.
    const TypePtr& typeAt(std::uint32_t index) const;

    // A preset index from the code above 3 raises "Invalid preset object index.".
    static void checkPresetIndex(std::uint32_t index) {
        if (index >= kPresetCount) raise(kInvalidPresetIndex);
    }
    Object* preset(std::uint32_t index) const {
        checkPresetIndex(index);
        return presets_[index].get();
    }
    void setPreset(std::uint32_t index, Object* object) {
        checkPresetIndex(index);
        presets_[index].reset(object);
    }

    NativeInvoker* nativeInvoker() const { return nativeInvoker_; }
    void setNativeInvoker(NativeInvoker* invoker) { nativeInvoker_ = invoker; }

    bool halted() const { return halted_; }
    void halt() { halted_ = true; }

    // A fault raised by an instruction handler. The handlers shared with the
    // run loop's register view raise through their context, so that the view
    // can write itself back first (RegisterContext::fail).
    [[noreturn]] void fail(const char* message) const { raise(message); }

private:
    friend class RegisterContext;

    // A new top slot, tag and value unset.
    Slot& newTop() {
        if (count_ == capacity_) grow(count_ + 1);
        return slots_[count_++];
    }
    void grow(std::uint32_t needed);

    // Owned (new[] and delete[] here and in grow). A plain pointer rather
    // than a unique_ptr: every stack access reads it, and the sanitized build
    // compiles the library at -O1, where the unique_ptr's accessors were left
    // as calls on every push and pop.
    Slot* slots_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    // Held here rather than behind a pointer: every instruction reads it.
    InstructionReader reader_;
    std::shared_ptr<const TypeManager> types_;
    ObjectPtr presets_[kPresetCount];
    std::int32_t frameBase_ = 0;
    bool halted_ = false;
    NativeInvoker* nativeInvoker_ = nullptr;
};

}  // namespace ystvm

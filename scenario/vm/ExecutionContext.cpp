#include "scenario/vm/ExecutionContext.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ystvm {

namespace {
// Enough for every operand expression without growing.
constexpr std::uint32_t kInitialSlots = 64;
}  // namespace

ExecutionContext::ExecutionContext(std::shared_ptr<const TypeManager> types, std::shared_ptr<InstructionReader> reader)
    : slots_(new Slot[kInitialSlots]), capacity_(kInitialSlots), types_(std::move(types)), reader_(std::move(reader)) {
    if (!types_) types_ = std::make_shared<TypeManager>();
}

ExecutionContext::~ExecutionContext() {
    for (ObjectPtr& preset : presets_) preset.reset();
    clear();
}

void ExecutionContext::grow(std::uint32_t needed) {
    if (needed > kMaxStackSlots) raise(kStackOverflow);
    std::uint32_t capacity = std::max(needed, capacity_ + capacity_ / 2);
    capacity = std::min(capacity, kMaxStackSlots);
    std::unique_ptr<Slot[]> slots(new Slot[capacity]);
    if (count_) std::memcpy(slots.get(), slots_.get(), sizeof(Slot) * count_);
    slots_ = std::move(slots);
    capacity_ = capacity;
}

void ExecutionContext::popN(std::uint32_t n) {
    require(n);
    while (n--) dropTop();
}

void ExecutionContext::clear() {
    while (count_) dropTop();
}

void ExecutionContext::copySlot(std::uint32_t from, std::uint32_t to) {
    if (from >= count_ || to >= count_) raise(kOutOfStackRange);
    if (from == to) return;
    assign(to, slots_[from]);
}

void ExecutionContext::assign(std::uint32_t i, Slot value) {
    if (i >= count_) raise(kOutOfStackRange);
    // The value may be a copy of slot i itself: the new count comes before the old one goes.
    Object::addRef(value.countedObject());
    Object* old = slots_[i].countedObject();
    slots_[i] = value;
    Object::release(old);
}

void ExecutionContext::pushCopyOf(std::uint32_t i) {
    if (i >= count_) raise(kOutOfStackRange);
    push(slots_[i]);
}

void ExecutionContext::dupTop() {
    require(1);
    pushCopyOf(count_ - 1);
}

void ExecutionContext::swapTop() {
    require(2);
    std::swap(slots_[count_ - 1], slots_[count_ - 2]);
}

void ExecutionContext::enterFrame() {
    const std::uint32_t base = count_;
    pushInt32(frameBase_);
    frameBase_ = static_cast<std::int32_t>(base);
}

void ExecutionContext::leaveFrame() {
    const std::uint32_t base = static_cast<std::uint32_t>(frameBase_);
    // A frame base below 0 cannot come from ENTER_FRAME; as an unsigned index
    // it is far past any stack and fails here like a short stack.
    if (base >= count_) raise("Local Frame Underflow.");
    while (count_ > base + 1) dropTop();
    const Slot& saved = slots_[base];
    if (saved.tag != kTagInt32) raise(kTypeMismatch);
    frameBase_ = saved.i32;
    --count_;
}

const TypePtr& ExecutionContext::typeAt(std::uint32_t index) const {
    if (index >= types_->typeCount()) raise("Invalid type index.");
    return types_->typeAt(index);
}

}  // namespace ystvm

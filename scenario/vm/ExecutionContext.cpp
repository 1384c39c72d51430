#include "scenario/vm/ExecutionContext.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ystvm {

namespace {
// Enough for every operand expression without growing.
constexpr std::uint32_t kInitialSlots = 64;
// A stack that outgrows this many slots (1 MiB) grows to kMaxStackSlots.
constexpr std::uint32_t kWholeLimitFrom = 1u << 16;
}  // namespace

ExecutionContext::ExecutionContext(std::shared_ptr<const TypeManager> types, const std::uint8_t* code,
                                   std::uint32_t codeSize, std::uint32_t position)
    : reader_(code, codeSize, position), types_(std::move(types)) {
    if (!types_) types_ = std::make_shared<TypeManager>();
    // Last: nothing after it may throw, or the block would be lost.
    slots_ = new Slot[kInitialSlots];
    capacity_ = kInitialSlots;
}

ExecutionContext::~ExecutionContext() {
    for (ObjectPtr& preset : presets_) preset.reset();
    clear();
    delete[] slots_;
}

void ExecutionContext::grow(std::uint32_t needed) {
    if (needed > kMaxStackSlots) raise(kStackOverflow);
    // Every growth moves the whole stack to a new block, and what costs is
    // writing the pages of each block for the first time. Small stacks double;
    // past kWholeLimitFrom slots the stack takes its whole limit at once. A
    // block that large comes straight from the system as untouched address
    // space, whose pages cost only once written, so a deep recursion writes
    // the limit's pages once instead of again in every larger block.
    std::uint32_t capacity = needed > kWholeLimitFrom ? kMaxStackSlots : std::max(needed, capacity_ * 2);
    capacity = std::min(capacity, kMaxStackSlots);
    Slot* slots = new Slot[capacity];
    if (count_) std::memcpy(slots, slots_, sizeof(Slot) * count_);
    delete[] slots_;
    slots_ = slots;
    capacity_ = capacity;
}

const TypePtr& ExecutionContext::typeAt(std::uint32_t index) const {
    if (index >= types_->typeCount()) raise("Invalid type index.");
    return types_->typeAt(index);
}

}  // namespace ystvm

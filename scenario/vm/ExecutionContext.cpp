#include "scenario/vm/ExecutionContext.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ystvm {

namespace {
// Enough for every operand expression without growing.
constexpr std::uint32_t kInitialSlots = 64;
}  // namespace

ExecutionContext::ExecutionContext(std::shared_ptr<const TypeManager> types, const std::uint8_t* code,
                                   std::uint32_t codeSize, std::uint32_t position)
    : slots_(new Slot[kInitialSlots]),
      capacity_(kInitialSlots),
      reader_(code, codeSize, position),
      types_(std::move(types)) {
    if (!types_) types_ = std::make_shared<TypeManager>();
}

ExecutionContext::~ExecutionContext() {
    for (ObjectPtr& preset : presets_) preset.reset();
    clear();
}

void ExecutionContext::grow(std::uint32_t needed) {
    if (needed > kMaxStackSlots) raise(kStackOverflow);
    // Doubling: every growth moves the whole stack to a new block, and a deep
    // recursion grows from the first 64 slots to the limit; with doubling the
    // blocks taken on the way add up to twice the last, not three times.
    std::uint32_t capacity = std::max(needed, capacity_ * 2);
    capacity = std::min(capacity, kMaxStackSlots);
    std::unique_ptr<Slot[]> slots(new Slot[capacity]);
    if (count_) std::memcpy(slots.get(), slots_.get(), sizeof(Slot) * count_);
    slots_ = std::move(slots);
    capacity_ = capacity;
}

const TypePtr& ExecutionContext::typeAt(std::uint32_t index) const {
    if (index >= types_->typeCount()) raise("Invalid type index.");
    return types_->typeAt(index);
}

}  // namespace ystvm

/*
 * Builds a tuple type from its member types, computing the packed layout once at construction, and
 * answers member lookups with range checks.
 */
#include "scenario/vm/TupleType.h"

#include <stdexcept>
#include <utility>

#include "scenario/vm/VMException.h"

namespace ystvm {

namespace {

MemberLayout layoutOf(const std::vector<TypePtr>& members) {
    std::vector<const Type*> types;
    types.reserve(members.size());
    for (const TypePtr& member : members) {
        // Nulls are rejected here, before MemberLayout::compute receives raw pointers.
        if (!member) throw std::invalid_argument("Invalid argument in TupleType constructor.");
        types.push_back(member.get());
    }
    return MemberLayout::compute(types);
}

}  // namespace

// members_ is declared before layout_, so it is already filled when layoutOf reads it.
TupleType::TupleType(std::vector<TypePtr> members)
    : members_(std::move(members)), layout_(layoutOf(members_)) {}

TupleType::~TupleType() {
    // Each member goes through releaseMemberType instead of being dropped by the vector's
    // destructor.
    for (TypePtr& member : members_) releaseMemberType(std::move(member));
}

std::uint32_t TupleType::memberOffset(std::uint32_t index) const {
    if (index >= members_.size()) throw VMException("Tuple index out of range.");
    return layout_.offsets[index];
}

const TypePtr& TupleType::memberType(std::uint32_t index) const {
    if (index >= members_.size()) throw VMException("Tuple index out of range.");
    return members_[index];
}

}  // namespace ystvm

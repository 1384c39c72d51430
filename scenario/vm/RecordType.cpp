/*
 * Builds a record from named, typed members and answers lookups by index and by name. The byte
 * layout is computed once, by MemberLayout::compute at construction, and the offset, alignment and
 * size accessors read it.
 */
#include "scenario/vm/RecordType.h"

#include <stdexcept>
#include <utility>

#include "scenario/vm/VMException.h"

namespace ystvm {

namespace {

// Null types are rejected before the layout reads them. The vector only borrows the types, which
// the members keep owning.
MemberLayout layoutOf(const std::vector<RecordType::Member>& members) {
    std::vector<const Type*> types;
    types.reserve(members.size());
    for (const RecordType::Member& member : members) {
        if (!member.type) throw std::invalid_argument("Invalid argument in RecordType constructor.");
        types.push_back(member.type.get());
    }
    return MemberLayout::compute(types);
}

}  // namespace

RecordType::RecordType(std::vector<Member> members)
    : members_(std::move(members)), layout_(layoutOf(members_)) {}

RecordType::~RecordType() {
    for (Member& member : members_) releaseMemberType(std::move(member.type));
}

std::uint32_t RecordType::memberOffset(std::uint32_t index) const {
    if (index >= members_.size()) throw VMException("Invalid member index.");
    return layout_.offsets[index];
}

const TypePtr& RecordType::memberType(std::uint32_t index) const {
    return member(index).type;
}

const RecordType::Member& RecordType::member(std::uint32_t index) const {
    if (index >= members_.size()) throw VMException("Invalid member index.");
    return members_[index];
}

// A linear scan, so the cost grows with the member count.
std::uint32_t RecordType::findMember(std::string_view name) const {
    for (std::uint32_t i = 0; i < members_.size(); ++i)
        if (members_[i].name == name) return i;
    return memberCount();
}

}  // namespace ystvm

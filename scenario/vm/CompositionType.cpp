/*
 * Implements the machinery shared by composite types: structural equality, release of member
 * types, and the packed member layout of tuples and records. Equality and release both avoid
 * recursion by using explicit worklists. structurallyEqual pops type pairs, and shallowEqual
 * compares one level of each pair and queues its member pairs. releaseMemberType parks last-owner
 * member types on a thread-local list that the outermost call drains, so destroying deep nesting
 * never nests destructors deeply. MemberLayout::compute places members in order, each aligned, and
 * indexAt maps a byte offset back to its member by binary search.
 */
#include "scenario/vm/CompositionType.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/TupleType.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

namespace {

// Member types waiting to be released by the outermost composite destructor
// running on this thread; null when none runs.
thread_local std::vector<TypePtr>* pendingTypeReleases = nullptr;

// Compares the pair's own fields and queues its member pairs.
bool shallowEqual(const Type* a, const Type* b,
                  std::vector<std::pair<const Type*, const Type*>>& work) {
    // Only called after both forms matched, so a failed dynamic_cast means a type whose class
    // disagrees with its form, and the pair is unequal.
    switch (a->form()) {
    case kFormPrimitive: {
        const auto* pa = dynamic_cast<const PrimitiveType*>(a);
        const auto* pb = dynamic_cast<const PrimitiveType*>(b);
        return pa && pb && pa->kind() == pb->kind();
    }
    case kFormArray: {
        const auto* aa = dynamic_cast<const ArrayType*>(a);
        const auto* ab = dynamic_cast<const ArrayType*>(b);
        if (!aa || !ab || aa->memberCount() != ab->memberCount()) return false;
        // Only the counts are compared here; the element types are compared when this queued pair
        // is popped.
        work.emplace_back(aa->elementType().get(), ab->elementType().get());
        return true;
    }
    case kFormTuple: {
        const auto* ta = dynamic_cast<const TupleType*>(a);
        const auto* tb = dynamic_cast<const TupleType*>(b);
        if (!ta || !tb || ta->memberCount() != tb->memberCount()) return false;
        for (std::uint32_t i = 0; i < ta->memberCount(); ++i)
            work.emplace_back(ta->memberType(i).get(), tb->memberType(i).get());
        return true;
    }
    case kFormRecord: {
        const auto* ra = dynamic_cast<const RecordType*>(a);
        const auto* rb = dynamic_cast<const RecordType*>(b);
        if (!ra || !rb || ra->memberCount() != rb->memberCount()) return false;
        for (std::uint32_t i = 0; i < ra->memberCount(); ++i) {
            // Records with equal member types but different names, or names in another order, are
            // unequal.
            if (ra->member(i).name != rb->member(i).name) return false;
            work.emplace_back(ra->member(i).type.get(), rb->member(i).type.get());
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

bool CompositionType::structurallyEqual(const Type* a, const Type* b) {
    // The same object, including two nulls, is equal without any walk.
    if (a == b) return true;
    std::vector<std::pair<const Type*, const Type*>> work;
    work.emplace_back(a, b);
    while (!work.empty()) {
        auto [x, y] = work.back();
        work.pop_back();
        // Shared subtypes need no descent.
        if (x == y) continue;
        if (!x || !y || x->form() != y->form()) return false;
        if (!shallowEqual(x, y, work)) return false;
    }
    return true;
}

void CompositionType::releaseMemberType(TypePtr&& type) noexcept {
    if (!type) return;
    if (type.use_count() > 1) {  // not the last owner: nothing can cascade
        type.reset();
        return;
    }
    // An outer release is already draining on this thread, so the type is queued and its
    // destructor runs from that loop instead of nesting here.
    if (pendingTypeReleases) {
        try {
            pendingTypeReleases->push_back(std::move(type));
        } catch (...) {
            type.reset();
        }
        return;
    }
    std::vector<TypePtr> pending;
    // This call is the outermost: member types released by the destructors below are queued into
    // `pending` rather than destroyed inside them.
    pendingTypeReleases = &pending;
    type.reset();
    // Each reset may queue more types; draining one at a time keeps destructor depth at one level
    // however deep the nesting.
    while (!pending.empty()) {
        TypePtr next = std::move(pending.back());
        pending.pop_back();
        next.reset();
    }
    pendingTypeReleases = nullptr;
}

MemberLayout MemberLayout::compute(const std::vector<const Type*>& members) {
    MemberLayout layout;
    layout.offsets.reserve(members.size());
    std::uint64_t offset = 0;
    for (const Type* member : members) {
        // A zero alignment counts as 1; the mask assumes a power of two, e.g. offset 5 with a = 4
        // gives (5+3)&~3 = 8.
        const std::uint64_t a = member->alignment() ? member->alignment() : 1;
        offset = (offset + a - 1) & ~(a - 1);
        // Kept in 64 bits so overflow is caught before narrowing.
        if (offset > std::numeric_limits<std::uint32_t>::max()) throw VMException(kTypeTooLargeMessage);
        layout.offsets.push_back(static_cast<std::uint32_t>(offset));
        layout.alignment = std::max(layout.alignment, static_cast<std::uint32_t>(a));
        offset += member->size();
        layout.hasReferences = layout.hasReferences || member->hasReferences();
    }
    const std::uint64_t a = layout.alignment;
    // The end is padded to the largest alignment: int32 then int8 gives offsets 0 and 4, end 5,
    // size 8; an empty list gives size 0, alignment 1.
    offset = (offset + a - 1) & ~(a - 1);
    if (offset > std::numeric_limits<std::uint32_t>::max()) throw VMException(kTypeTooLargeMessage);
    layout.size = static_cast<std::uint32_t>(offset);
    return layout;
}

std::uint32_t MemberLayout::indexAt(std::uint32_t offset) const {
    const auto count = static_cast<std::uint32_t>(offsets.size());
    // Padding between members belongs to the member before it: offsets {0,4}, size 8, offset 3 →
    // 0, offset 6 → 1, offset 8 → 2.
    if (offset >= size) return count;
    // First offset above the given one; the member before it covers it.
    auto above = std::upper_bound(offsets.begin(), offsets.end(), offset);
    // Only when no offset is at or below `offset`.
    if (above == offsets.begin()) return 0;
    return static_cast<std::uint32_t>(above - offsets.begin() - 1);
}

}  // namespace ystvm

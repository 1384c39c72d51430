/*
 * Builds the composite entries of a saved type table once every entry they name exists. Each
 * builder reports the entries it names. resolveSavedTypes counts, for each entry, how many
 * distinct unbuilt entries it still waits on, and keeps a list of dependents per entry. It then
 * builds entries as their counts reach zero, lowering the counts of their dependents. Builders
 * read members from the shared `loaded` vector through entryAt, and any builder entry never
 * reached ends in a VMException.
 */
#include "scenario/vm/SavedTypeCtor.h"

#include <algorithm>

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/TupleType.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

namespace {

// Null for an index past the end or an entry not yet set, so each build below returns null instead
// of reading a missing member.
const TypePtr* entryAt(const std::vector<TypePtr>& loaded, std::uint32_t index) {
    if (index >= loaded.size() || !loaded[index]) return nullptr;
    return &loaded[index];
}

}  // namespace

TypeCtor::~TypeCtor() = default;

TypePtr ArrayTypeCtor::build(const std::vector<TypePtr>& loaded) const {
    const TypePtr* element = entryAt(loaded, element_);
    if (!element) return nullptr;
    return makeArrayType(*element, count_);
}

TypePtr TupleTypeCtor::build(const std::vector<TypePtr>& loaded) const {
    std::vector<TypePtr> members;
    members.reserve(members_.size());
    for (std::uint32_t index : members_) {
        const TypePtr* member = entryAt(loaded, index);
        if (!member) return nullptr;
        members.push_back(*member);
    }
    return std::make_shared<const TupleType>(std::move(members));
}

// Member indices in member order with duplicates kept; resolveSavedTypes removes them.
std::vector<std::uint32_t> RecordTypeCtor::dependencies() const {
    std::vector<std::uint32_t> indices;
    indices.reserve(members_.size());
    for (const auto& member : members_) indices.push_back(member.second);
    return indices;
}

TypePtr RecordTypeCtor::build(const std::vector<TypePtr>& loaded) const {
    std::vector<RecordType::Member> members;
    members.reserve(members_.size());
    for (const auto& [name, index] : members_) {
        const TypePtr* member = entryAt(loaded, index);
        if (!member) return nullptr;
        members.push_back(RecordType::Member{name, *member});
    }
    return std::make_shared<const RecordType>(std::move(members));
}

void resolveSavedTypes(std::vector<TypePtr>& loaded, const std::vector<std::unique_ptr<TypeCtor>>& ctors) {
    const std::size_t count = loaded.size();
    // waiting[i]: distinct unbuilt entries that entry i still needs.
    std::vector<std::uint32_t> waiting(count, 0);
    std::vector<std::vector<std::uint32_t>> dependents(count);
    std::vector<std::uint32_t> ready;
    std::size_t unresolved = 0;
    // First pass: count each builder's unset dependencies and register it as a dependent of each;
    // entries already set in `loaded` add nothing to its count.
    for (std::size_t i = 0; i < count; ++i) {
        if (!ctors[i]) continue;
        ++unresolved;
        std::vector<std::uint32_t> needs = ctors[i]->dependencies();
        // Deduplicating means an entry named twice counts once in `waiting` and appears once in
        // `dependents`.
        std::sort(needs.begin(), needs.end());
        needs.erase(std::unique(needs.begin(), needs.end()), needs.end());
        bool impossible = false;
        for (std::uint32_t need : needs) {
            if (need >= count) {
                impossible = true;
                break;
            }
            if (loaded[need]) continue;
            ++waiting[i];
            dependents[need].push_back(static_cast<std::uint32_t>(i));
        }
        // The all-ones mark keeps an entry with an out-of-range dependency from ever reaching
        // zero, because the loop below skips marked counts.
        if (impossible) waiting[i] = 0xFFFFFFFFu;
        else if (waiting[i] == 0) ready.push_back(static_cast<std::uint32_t>(i));
    }
    // Order follows readiness, not table position. For example, with entry 0 preloaded, 1 naming 0
    // and 2 naming 1: only 1 starts ready, and building it drops waiting[2] from 1 to 0.
    while (!ready.empty()) {
        const std::uint32_t i = ready.back();
        ready.pop_back();
        loaded[i] = ctors[i]->build(loaded);
        --unresolved;
        for (std::uint32_t dependent : dependents[i]) {
            if (waiting[dependent] != 0xFFFFFFFFu && --waiting[dependent] == 0) ready.push_back(dependent);
        }
        std::vector<std::uint32_t>().swap(dependents[i]);
    }
    // Entries in a cycle, or marked impossible, never enter `ready`, so they leave `unresolved`
    // above zero.
    if (unresolved != 0) throw VMException("Failed to read types.");
}

}  // namespace ystvm

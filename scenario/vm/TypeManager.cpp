/*
 * Keeps the type table: a vector whose positions are type indices, plus two maps between named
 * types and their names. Registration checks every precondition before changing anything. If
 * inserting a name fails, it rolls back the vector and the name map, so the three containers stay
 * consistent.
 */
#include "scenario/vm/TypeManager.h"

#include <algorithm>
#include <utility>

#include "scenario/vm/VMException.h"

namespace ystvm {

std::uint32_t TypeManager::registerType(TypePtr type) { return registerType(std::move(type), std::string()); }

std::uint32_t TypeManager::registerType(TypePtr type, const std::string& name) {
    if (!type) throw VMException("Null type pointer.");
    // The duplicate check compares pointers and scans the whole table on each registration.
    if (std::find(types_.begin(), types_.end(), type) != types_.end())
        throw VMException("Type is already registered.");
    if (!name.empty() && typesByName_.count(name)) throw VMException("Type name duplicated.");

    // Taken before push_back, so it is the new type's position.
    const auto index = static_cast<std::uint32_t>(types_.size());
    types_.push_back(type);
    if (!name.empty()) {
        try {
            namesOfTypes_.emplace(type.get(), name);
            typesByName_.emplace(name, type);
        } catch (...) {
            // The erase is harmless when the first emplace itself threw. typesByName_ needs no
            // undo, since its emplace is the last step.
            namesOfTypes_.erase(type.get());
            types_.pop_back();
            throw;
        }
    }
    return index;
}

const TypePtr& TypeManager::typeAt(std::uint32_t index) const {
    if (index >= types_.size()) throw VMException("Invalid type index.");
    return types_[index];
}

const TypePtr& TypeManager::findType(const std::string& name) const {
    auto it = typesByName_.find(name);
    if (it == typesByName_.end()) throw VMException("Invalid type name.");
    return it->second;
}

TypePtr TypeManager::lookupType(const std::string& name) const {
    auto it = typesByName_.find(name);
    return it == typesByName_.end() ? TypePtr() : it->second;
}

std::string TypeManager::typeName(const Type* type) const {
    auto it = namesOfTypes_.find(type);
    return it == namesOfTypes_.end() ? std::string() : it->second;
}

}  // namespace ystvm

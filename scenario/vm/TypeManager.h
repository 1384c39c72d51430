#pragma once
// The table of a scenario's types. A type's index is its position and never
// changes; the machine's instructions address types by it.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scenario/vm/Type.h"

namespace ystvm {

class TypeManager {
public:
    // Appends an unnamed type and returns its index. Throws VMException for a
    // null pointer or an object already in the table (an equal but distinct
    // object is accepted).
    std::uint32_t registerType(TypePtr type);
    // As above, under a name; an empty name registers the type unnamed, a name
    // already taken throws VMException.
    std::uint32_t registerType(TypePtr type, const std::string& name);

    const TypePtr& typeAt(std::uint32_t index) const;
    std::uint32_t typeCount() const { return static_cast<std::uint32_t>(types_.size()); }
    // Throws VMException for a name that is not registered.
    const TypePtr& findType(const std::string& name) const;
    // Null for a name that is not registered.
    TypePtr lookupType(const std::string& name) const;
    // Empty for an unnamed type and for one not in the table.
    std::string typeName(const Type* type) const;

private:
    std::vector<TypePtr> types_;
    std::unordered_map<const Type*, std::string> namesOfTypes_;
    std::unordered_map<std::string, TypePtr> typesByName_;
};

}  // namespace ystvm

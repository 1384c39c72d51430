/*
 * Keeps every registered resource table in one process-wide list. A lookup scans the tables in
 * registration order, and each table's entries up to its null-type terminator.
 */
#include "platform/core/ResourceTable.h"

#include <vector>

namespace lumo::core {
namespace {

std::vector<const EmbeddedResource*>& tables() {
    // A function-local static is built on its first call, so registrars running during static
    // initialisation in other files never meet an unconstructed list.
    static std::vector<const EmbeddedResource*> list;
    return list;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

void registerResourceTable(const EmbeddedResource* table) {
    if (table) tables().push_back(table);
}

std::optional<std::span<const std::uint8_t>> findResource(std::string_view type,
                                                          std::string_view name) {
    for (const EmbeddedResource* table : tables()) {
        for (const EmbeddedResource* e = table; e->type; ++e) {
            if (equalsIgnoreCase(type, e->type) && equalsIgnoreCase(name, e->name)) {
                // The first match wins, so a table registered earlier hides a later entry with the
                // same type and name.
                return std::span<const std::uint8_t>(e->begin, static_cast<std::size_t>(e->end - e->begin));
            }
        }
    }
    return std::nullopt;
}

}  // namespace lumo::core

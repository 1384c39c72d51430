#pragma once
// Resources built into the program (icons, cursors, string table, style sheet,
// message catalogue), standing in for the resources of a Windows executable.
// Each program's build generates one table from its resources folder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lumo::core {

struct EmbeddedResource {
    const char* type;   // folder name below resources/, e.g. "GMO"
    const char* name;   // file name without its extension, e.g. "ID_GMO_velmarin"
    const unsigned char* begin;
    const unsigned char* end;
};

// Registers a table terminated by an entry whose type is null. Generated code
// registers its table during static initialisation.
void registerResourceTable(const EmbeddedResource* table);

struct ResourceTableRegistrar {
    explicit ResourceTableRegistrar(const EmbeddedResource* table) { registerResourceTable(table); }
};

// Looks a resource up by type and name; both compare without regard to ASCII
// letter case. Empty when no registered table holds it.
std::optional<std::span<const std::uint8_t>> findResource(std::string_view type,
                                                          std::string_view name);

}  // namespace lumo::core

/*
 * Looks up an entry's properties by name and turns the string ones into paths. "path" is decoded
 * with the reader's option code page and then either resolved in the scenario folder or checked as
 * a readable file; "arc-path" comes back as raw bytes. Each getter builds on the one before, so a
 * missing or integer property gives nullopt, or the default, all the way up.
 */
#include "scenario/file/ResourceEntry.h"

#include "scenario/file/BoundedRead.h"
#include "scenario/file/ResourceFile.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

// Null also when the name exists but holds an integer, so callers never read the string of an
// integer property.
const ResourceProperty* findStringProperty(const ResourceEntry& entry, std::string_view name) {
    const ResourceProperty* p = entry.findProperty(name);
    return p && p->type == ResourceProperty::kString ? p : nullptr;
}

}  // namespace

// A linear scan in table order: the first of two equal names wins.
const ResourceProperty* ResourceEntry::findProperty(std::string_view propertyName) const {
    for (const ResourceProperty& p : properties) {
        if (p.name.equals(propertyName)) return &p;
    }
    return nullptr;
}

std::optional<std::u16string> ResourceEntry::getPath(const SecReader& reader) const {
    const ResourceProperty* p = findStringProperty(*this, "path");
    if (!p) return std::nullopt;
    return decodeText(p->string.view(), reader.optionCodePage());
}

std::optional<std::u16string> ResourceEntry::getFullPath(const SecReader& reader) const {
    const auto path = getPath(reader);
    if (!path) return std::nullopt;
    return reader.resolvePath(*path);
}

// The default is copied only when the path is absent; otherwise the resolved string is moved out.
std::u16string ResourceEntry::getFullPathOrDefault(const std::u16string& defaultPath, const SecReader& reader) const {
    auto full = getFullPath(reader);
    return full ? std::move(*full) : defaultPath;
}

std::optional<std::u16string> ResourceEntry::findReadableFile(const SecReader& reader) const {
    const auto path = getPath(reader);
    if (!path) return std::nullopt;
    // Searches reader.folder() directly rather than going through resolvePath as getFullPath does.
    return findReadableDataFile(reader.folder(), *path);
}

std::optional<std::string> ResourceEntry::findArcPath() const {
    const ResourceProperty* p = findStringProperty(*this, "arc-path");
    if (!p) return std::nullopt;
    return p->string.str();
}

std::string ResourceEntry::getArcPath(const std::string& defaultPath) const {
    auto arc = findArcPath();
    return arc ? std::move(*arc) : defaultPath;
}

// Only an integer counts: a string "arc-index" gives -1, just like a missing one.
std::int32_t getArcIndex(const ResourceEntry& entry) {
    const ResourceProperty* p = entry.findProperty("arc-index");
    return p && p->type == ResourceProperty::kInteger ? p->integer : -1;
}

}  // namespace tov

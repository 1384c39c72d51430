/*
 * Builds the per-id feature table from the scenario's "Features" option and answers whether a
 * feature's files and images are present. create parses each list element through makeEntry.
 * Queries go through Entry::isAvailable, which caches its verdict in tested and available, so
 * later changes on disk are not seen.
 */
#include "save/features/FeatureMap.h"

#include <optional>

#include "image/cache/ImageResourceCache.h"
#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "scenario/file/ResourceEntry.h"
#include "scenario/file/ResourceFile.h"
#include "scenario/file/SecOption.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

// A name escaping the scenario folder is refused with a warning. Any other name must resolve to an
// existing path that is not a directory.
bool fileExists(const SecReader& reader, const std::u16string& name) {
    // resolvePath refuses such names too; the log says why the feature is
    // missing when its file may well be there.
    if (!lumo::io::fs::staysInsideBase(name)) {
        lumo::log::write(lumo::log::kLevelWarning,
                         u"The feature file %s is refused: it names a place outside the scenario's folder.", name);
        return false;
    }
    const std::optional<std::u16string> path = reader.resolvePath(name);
    return path && !lumo::io::fs::isDirectory(*path);
}

// Resources outside 0..resourceCount-1 and file names that are not strings are dropped. A missing
// "Desc" leaves the description empty.
FeatureMap::Entry makeEntry(const SecOptionMap& element, std::int32_t resourceCount) {
    FeatureMap::Entry entry;
    if (const auto desc = castToOptionString(element.find("Desc"))) entry.desc = desc->value;
    if (const auto images = castToOptionTuple(element.find("Images"))) {
        for (const SecOptionPtr& image : images->elements) {
            const auto* resource = dynamic_cast<const SecOptionResource*>(image.get());
            if (resource && resource->value >= 0 && resource->value < resourceCount)
                entry.images.insert(resource->value);
        }
    }
    if (const auto files = castToOptionTuple(element.find("Files"))) {
        for (const SecOptionPtr& file : files->elements)
            if (const auto name = castToOptionString(file)) entry.files.insert(name->value);
    }
    return entry;
}

}  // namespace

bool FeatureMap::Entry::isAvailable(const SecReader& reader) {
    // tested is set and available is assumed true before the checks; the first failure stores
    // false, so that verdict is cached too.
    if (tested) return available;
    tested = true;
    available = true;
    for (const std::u16string& file : files) {
        if (!fileExists(reader, file)) {
            available = false;
            return false;
        }
    }
    // A feature that is not installed lacks its pictures' files: asking
    // for them is no fault for the log.
    for (std::int32_t image : images) {
        const ResourceEntry* entry = reader.getResource(image);
        const std::optional<std::u16string> file = entry ? entry->getPath(reader) : std::nullopt;
        // Each image needs a resource entry, a path, a data file that opens in the scenario's
        // folder and an image that loads.
        if (!file || !findOpenableDataFile(reader.folder(), *file) || !getImageResource(image, &reader)) {
            available = false;
            return false;
        }
    }
    return true;
}

std::shared_ptr<FeatureMap> FeatureMap::create(const SecReader& reader) {
    auto map = std::make_shared<FeatureMap>();
    const SecOptionMapPtr& options = reader.options();
    // A missing options map, or a "Features" value that is not a tuple, gives an empty table.
    const SecOptionTuplePtr list = options ? castToOptionTuple(options->find("Features")) : nullptr;
    if (!list) return map;
    for (const SecOptionPtr& node : list->elements) {
        const SecOptionMapPtr element = castToOptionMap(node);
        if (!element) continue;
        const auto id = castToOptionString(element->find("Id"));
        // The count check skips a repeated id before makeEntry builds anything, so the first
        // listing stands.
        if (!id || map->entries_.count(id->value) != 0) continue;
        map->entries_.emplace(id->value, makeEntry(*element, reader.resourceCount()));
    }
    return map;
}

// Not const, because the first query of an id runs its test and caches the result.
bool FeatureMap::isFeatureAvailable(const std::u16string& id, const SecReader* reader) {
    if (!reader) return false;
    const auto found = entries_.find(id);
    return found != entries_.end() && found->second.isAvailable(*reader);
}

bool FeatureMap::areAllAvailable(const FeatureIdSet& ids, const SecReader* reader) {
    // Stops at the first missing id, so later ids stay untested.
    for (const std::u16string& id : ids)
        if (!isFeatureAvailable(id, reader)) return false;
    return true;
}

std::u16string FeatureMap::getFeatureDesc(const std::u16string& id) const {
    const auto found = entries_.find(id);
    return found != entries_.end() ? found->second.desc : std::u16string();
}

}  // namespace tov

/*
 * Turns archive-entry paths into byte ranges, using a process-wide cache of parsed archives keyed
 * by full path. getCachedGarFile opens each archive once, reads its whole collection tree and
 * closes the file, so later lookups work from the parsed tree. findGarEntryLocation asks the
 * cached archive for an entry's location, and openGarEntryStream opens the located file and limits
 * reading to that range.
 */
#include "platform/archive/GarEntry.h"

#include <map>

#include "platform/archive/GarFile.h"
#include "platform/archive/GarIOException.h"
#include "platform/io/FileInputStream.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/io/LimitedSizeInputStream.h"

namespace lumo::io {

namespace {

std::map<std::u16string, std::shared_ptr<gar::GarFile>>& archiveCache() {
    static std::map<std::u16string, std::shared_ptr<gar::GarFile>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<gar::GarFile> getCachedGarFile(const std::u16string& archivePath) {
    if (archivePath.empty()) return nullptr;
    // Keys are full paths, so spellings that getFullPath maps to one path share one cache entry.
    const std::u16string fullPath = fs::getFullPath(archivePath);
    if (fullPath.empty()) return nullptr;
    auto& cache = archiveCache();
    if (const auto it = cache.find(fullPath); it != cache.end()) return it->second;

    auto archive = std::make_shared<gar::GarFile>();
    try {
        archive->open(fullPath);
        // Every sub-collection is read before the file is closed, so that later path lookups find
        // them already in memory.
        archive->loadAllCollections();
    } catch (const gar::IOException&) {
        // A failed archive is not cached, so the next call tries to open it again.
        return nullptr;
    }
    archive->close();
    cache.emplace(fullPath, archive);
    return archive;
}

GarEntryLocation findGarEntryLocation(const std::u16string& archivePath, std::string_view pathInArchive) {
    const auto archive = getCachedGarFile(archivePath);
    if (!archive) return {};
    GarEntryLocation location;
    try {
        // For an external entry that cannot be resolved, this returns normally with an empty
        // location, which callers treat as not found.
        archive->getEntryLocation(pathInArchive, location);
    } catch (const gar::IOException&) {
        return {};
    }
    return location;
}

std::shared_ptr<InputStream> openGarEntryStream(const std::u16string& archivePath, std::string_view pathInArchive) {
    const GarEntryLocation location = findGarEntryLocation(archivePath, pathInArchive);
    if (location.path.empty()) return nullptr;
    try {
        auto file = std::make_shared<FileInputStream>(location.path);
        if (!file->isOpen()) return nullptr;
        // The fresh stream starts at the entry's first byte, and the limited stream stops reading
        // after size bytes.
        file->seek(location.position, 0);
        return std::make_shared<LimitedSizeInputStream>(file, location.size);
    } catch (const IOException&) {
        return nullptr;
    }
}

}  // namespace lumo::io

/*
 * Resolves scenario resource indices to loaded images and shares them through a process-wide map
 * of weak pointers. A request gets the image still held elsewhere, or loads it afresh.
 */
#include "image/cache/ImageResourceCache.h"

#include <map>
#include <optional>

#include "image/loaders/IarLoader.h"
#include "image/loaders/SgfLoader.h"
#include "scenario/file/ResourceEntry.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

using ImageTable = std::map<std::int32_t, std::weak_ptr<lumo::image::Image>>;

ImageTable& imageTable() {
    static ImageTable table;
    return table;
}

}  // namespace

std::unique_ptr<lumo::image::Image> loadImageResource(const SecReader* reader, std::int32_t index) {
    if (!reader) return nullptr;
    const ResourceEntry* entry = reader->getResource(index);
    if (!entry || !entry->kind.equals("image")) return nullptr;
    const bool sgf = entry->source.equals("file-sgf");
    if (!sgf && !entry->source.equals("file-iar")) return nullptr;
    const std::int32_t number = getArcIndex(*entry);
    if (number < 0) return nullptr;
    const std::optional<std::u16string> path = entry->findReadableFile(*reader);
    if (!path || path->empty()) return nullptr;
    // number was checked non-negative above, so the unsigned cast keeps its value.
    if (sgf) return lumo::image::loadSgf(*path, static_cast<std::uint32_t>(number));
    return lumo::image::loadIar(*path, number, true);
}

std::shared_ptr<lumo::image::Image> getImageResource(std::int32_t index, const SecReader* reader) {
    if (index == -1) return nullptr;
    ImageTable& table = imageTable();
    // lower_bound serves both as the lookup and as the insertion hint, so a miss costs one search.
    const auto found = table.lower_bound(index);
    const bool present = found != table.end() && found->first == index;
    if (present) {
        if (auto image = found->second.lock()) return image;
    }
    std::shared_ptr<lumo::image::Image> image(loadImageResource(reader, index));
    if (present) {
        // A failed load stores an empty pointer, which locks to nothing on the next request, so
        // that request loads again.
        found->second = image;
    } else {
        table.emplace_hint(found, index, image);
    }
    return image;
}

}  // namespace tov

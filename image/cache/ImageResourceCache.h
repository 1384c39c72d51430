#pragma once
// Images of the scenario's resource table, loaded at most once while anybody
// holds them. The process keeps one table from resource index to a weak
// reference of the loaded image; the cache itself never keeps an image alive,
// so a request after every holder has let go loads the file again. Main
// thread only.

#include <cstdint>
#include <memory>

#include "image/Image.h"

namespace tov {

class SecReader;

// Index -1 gives an empty pointer without consulting the reader. A resource
// that cannot be loaded gives an empty pointer, and the next request tries
// again.
std::shared_ptr<lumo::image::Image> getImageResource(std::int32_t index, const SecReader* reader);

// Loads resource index of kind "image" from its "file-sgf" or "file-iar"
// source ("path" inside the scenario's folder, "arc-index" the image number;
// archive images carry their extra info). Null for anything else.
std::unique_ptr<lumo::image::Image> loadImageResource(const SecReader* reader, std::int32_t index);

}  // namespace tov

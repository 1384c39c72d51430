#pragma once
// Edits the pages of an Ogg stream held in memory the way a damaged file
// would have them, each page's checksum made again so that a decoder still
// takes the page.

#include <cstdint>
#include <vector>

namespace velmarin::test {

// Sets the granule position (the frames decoded up to the page's end) of the
// stream's last page. False when the bytes are no whole Ogg pages.
bool setLastGranulePosition(std::vector<std::uint8_t>& stream, std::uint64_t granule);

}  // namespace velmarin::test

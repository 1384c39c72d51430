#pragma once
// Eight values an image can carry for the code that made it (a loader fills
// them from an archive record; filters copy them from image to image). The
// image classes only own and carry the record; its meaning belongs to the
// code that reads it.

#include <array>
#include <cstdint>

namespace lumo::image {

struct ImageExtraInfo {
    std::array<std::int32_t, 8> values{};
};

}  // namespace lumo::image

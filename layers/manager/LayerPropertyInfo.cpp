/*
 * Holds constant tables of property descriptors: 18 common ones at indexes 0 to 17 and 48
 * image-layer ones at indexes 24 to 71, each with a name, a flag, a resource kind and a unit. The
 * lookup functions map an index to its descriptor or to null, and the image lookup falls back to
 * the common table below 24. toIntegerForm scales a value by its descriptor's unit before
 * converting it to int32.
 */
#include "layers/manager/LayerPropertyInfo.h"

#include <array>

#include "image/Saturate.h"

namespace tov {
namespace {

using K = LayerPropertyInfo::ResourceKind;

// Indexes 18 to 23 have no descriptor, so both lookups return null for them.
constexpr std::array<LayerPropertyInfo, 18> kCommon{{
    {"IMAGE", true, K::kImage, 1},
    {"X", false, K::kNumber, 1},
    {"Y", false, K::kNumber, 1},
    {"Z", false, K::kNumber, 1},
    {"VISIBLE", true, K::kNumber, 1},
    {"MOUSE_ENABLED", true, K::kNumber, 1},
    {"MOUSE_TRANSPARENT", true, K::kNumber, 1},
    {"MOUSE_TRANSPARENT_SPECS", true, K::kNumber, 1},
    {"KEY_ENABLED", true, K::kNumber, 1},
    {"BLEND_MODE", true, K::kNumber, 1},
    {"OPACITY", false, K::kNumber, 255},
    {"SX", false, K::kNumber, 2048},
    {"SY", false, K::kNumber, 2048},
    {"SOX", false, K::kNumber, 1},
    {"SOY", false, K::kNumber, 1},
    {"ANGLE", false, K::kNumber, 10},
    {"HITOPACITY", false, K::kNumber, 255},
    {"HITIMAGE", true, K::kImage, 1},
}};

// The image properties start here, leaving indexes 18 to 23 unused between the two tables.
constexpr int kImageFirst = 24;

// Indexes 24 to 71, in order.
constexpr std::array<LayerPropertyInfo, 48> kImage{{
    {"SRC_CLIP_ENABLED", true, K::kNumber, 1},
    {"SRC_CLIP_X", false, K::kNumber, 1},
    {"SRC_CLIP_Y", false, K::kNumber, 1},
    {"SRC_CLIP_W", false, K::kNumber, 1},
    {"SRC_CLIP_H", false, K::kNumber, 1},
    {"INTERPOLATION_MODE", true, K::kNumber, 1},
    {"MOVE_X", false, K::kNumber, 2048},
    {"MOVE_Y", false, K::kNumber, 2048},
    {"LOCAL_X", false, K::kNumber, 2048},
    {"LOCAL_Y", false, K::kNumber, 2048},
    {"TFORM", true, K::kNumber, 1},
    {"SKX", false, K::kNumber, 10},
    {"SKY", false, K::kNumber, 10},
    {"P0X", false, K::kNumber, 2048},
    {"P0Y", false, K::kNumber, 2048},
    {"P1X", false, K::kNumber, 2048},
    {"P1Y", false, K::kNumber, 2048},
    {"P2X", false, K::kNumber, 2048},
    {"P2Y", false, K::kNumber, 2048},
    {"P3X", false, K::kNumber, 2048},
    {"P3Y", false, K::kNumber, 2048},
    {"3D_CAMERA_ID", true, K::kNumber, 1},
    {"X3D", false, K::kNumber, 2048},
    {"Y3D", false, K::kNumber, 2048},
    {"Z3D", false, K::kNumber, 2048},
    {"MX3D", false, K::kNumber, 2048},
    {"MY3D", false, K::kNumber, 2048},
    {"MZ3D", false, K::kNumber, 2048},
    {"LX3D", false, K::kNumber, 2048},
    {"LY3D", false, K::kNumber, 2048},
    {"LZ3D", false, K::kNumber, 2048},
    {"SOX3D", false, K::kNumber, 2048},
    {"SOY3D", false, K::kNumber, 2048},
    {"SOZ3D", false, K::kNumber, 2048},
    {"SX3D", false, K::kNumber, 2048},
    {"SY3D", false, K::kNumber, 2048},
    {"SZ3D", false, K::kNumber, 2048},
    {"RX3D", false, K::kNumber, 10},
    {"RY3D", false, K::kNumber, 10},
    {"RZ3D", false, K::kNumber, 10},
    {"ORX3D", false, K::kNumber, 10},
    {"ORY3D", false, K::kNumber, 10},
    {"ORZ3D", false, K::kNumber, 10},
    {"3D_AUTO_ORIENT", true, K::kNumber, 1},
    {"3D_AUTO_Z_ENABLED", true, K::kNumber, 1},
    {"3D_AUTO_Z_MIN", false, K::kNumber, 1},
    {"3D_AUTO_Z_MAX", false, K::kNumber, 1},
    {"DEPTH_TEST_ENABLED", true, K::kNumber, 1},
}};

}  // namespace

std::int32_t LayerPropertyInfo::toIntegerForm(double value) const {
    // For a descriptor whose unit is 2048, a value of 1.5 gives 3072; the product goes through
    // saturateToInt32 instead of a plain cast.
    return lumo::image::saturateToInt32(value * unit);
}

const LayerPropertyInfo* commonLayerPropertyInfo(int index) {
    // Negative indexes and anything past 17 give null.
    if (index < 0 || index >= static_cast<int>(kCommon.size())) return nullptr;
    return &kCommon[static_cast<std::size_t>(index)];
}

const LayerPropertyInfo* imageLayerPropertyInfo(int index) {
    // For example, 30 gives kImage[6], MOVE_X, and 71 gives the last entry, while 72 and beyond
    // give null. Indexes below 24, negatives included, are handed to the common lookup.
    if (index < kImageFirst) return commonLayerPropertyInfo(index);
    if (index >= kImageFirst + static_cast<int>(kImage.size())) return nullptr;
    return &kImage[static_cast<std::size_t>(index - kImageFirst)];
}

}  // namespace tov

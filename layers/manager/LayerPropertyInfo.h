#pragma once
// Constant descriptors of the numbered layer properties.
//
// Every layer shows its state as double-valued properties under shared
// numbers: 0 to 17 mean the same for every layer, 24 to 71 the same for every
// layer that shows one image, and each type adds its own numbers after those.
// A descriptor tells how a property is animated (a discrete one changes in
// steps), saved (a resource index goes by the resource's name) and how the
// scenario's integer operands are scaled (the unit).

#include <cstdint>

namespace tov {

struct LayerPropertyInfo {
    // Resource kinds: what the value indexes.
    enum ResourceKind : std::int32_t { kNumber = 0, kImage = 1, kMovie = 3, kMesh = 4 };

    const char* name;  // upper case with underscores
    bool discrete;     // whole numbers, flags or codes: never interpolated
    std::int32_t resourceKind;
    std::int32_t unit;  // integer form = value * unit

    // value * unit truncated toward zero; beyond the int32 range the nearest
    // end, NaN 0.
    std::int32_t toIntegerForm(double value) const;
    double fromIntegerForm(std::int32_t integer) const { return static_cast<double>(integer) / unit; }
};

// The properties every layer answers: 0 to 17; null for any other index.
const LayerPropertyInfo* commonLayerPropertyInfo(int index);

// The properties of a layer that shows one image: 0 to 23 as the common table,
// 24 to 71 from the image-layer table; null above.
const LayerPropertyInfo* imageLayerPropertyInfo(int index);

}  // namespace tov

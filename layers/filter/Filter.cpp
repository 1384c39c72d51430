/*
 * Implements the property storage that concrete filters share. Reads and writes are range-checked,
 * and each real change calls the propertyChanged() hook. It also gives the layer rectangle of a
 * source image.
 */
#include "layers/filter/Filter.h"

namespace tov::imagefilter {

PropertyFilter::PropertyFilter(const char* typeName, std::span<const LayerPropertyInfo> infos,
                               std::span<const std::int32_t> defaults)
    : typeName_(typeName), infos_(infos), values_(defaults.begin(), defaults.end()) {}

const LayerPropertyInfo* PropertyFilter::propertyInfo(std::int32_t index) const {
    if (index < 0 || index >= propertyCount()) return nullptr;
    return &infos_[static_cast<std::size_t>(index)];
}

std::int32_t PropertyFilter::getProperty(std::int32_t index) const {
    if (index < 0 || index >= propertyCount()) return 0;
    return value(index);
}

bool PropertyFilter::setProperty(std::int32_t index, std::int32_t v) {
    if (index < 0 || index >= propertyCount()) return false;
    std::int32_t& slot = values_[static_cast<std::size_t>(index)];
    // Writing an equal value neither calls the hook nor reports a change, so the sequence is not
    // marked changed.
    if (slot == v) return false;
    slot = v;
    propertyChanged(index);
    return true;
}

lumo::Rect sourceRect(const lumo::image::Image* source) {
    const FilterFrame frame = FilterFrame::of(source);
    // A null or empty image gives an empty rectangle rather than one built from a zero-size frame.
    if (frame.isEmpty()) return lumo::Rect{};
    return frame.rect();
}

}  // namespace tov::imagefilter

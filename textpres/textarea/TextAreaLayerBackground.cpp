/*
 * Holds the window-frame backgrounds of a text area in a slot-keyed std::map, so every loop visits
 * slots in ascending order. Each Background keeps its numbered properties in a LayerPropertyValues
 * whose marks flag changed values. setProperty routes a layer-wide index to the first exposing
 * background holding it, and applyChanged then turns changed image ids into images through
 * onPropertySet and clears the marks. Nine-patch geometry is split per axis by computeAxis into
 * two corners and a band of tiles; tileAt gives one tile's extent and tilesMeeting gives the tiles
 * that meet a clip range.
 */
#include "textpres/textarea/TextAreaLayerBackground.h"

#include <algorithm>

#include "image/cache/ImageResourceCache.h"
#include "layers/manager/LayerValueConversions.h"

namespace tov::textarealayer {
namespace {

using Info = LayerPropertyInfo;

// kTileInfo is indexed by relative property index, so entry 0 is the shared opacity info, followed
// by images 1 to 9 and numbers 10 to 15.
constexpr Info kOpacityInfo{"BG_OPACITY", false, Info::kNumber, 1};
constexpr Info kSingleImageInfo{"BG_SINGLE_IMAGE", true, Info::kImage, 1};
constexpr Info kTileInfo[TextAreaLayerBackground::kTileCount] = {
    kOpacityInfo,
    {"BG_TILE_IMAGE_LT", true, Info::kImage, 1},
    {"BG_TILE_IMAGE_CT", true, Info::kImage, 1},
    {"BG_TILE_IMAGE_RT", true, Info::kImage, 1},
    {"BG_TILE_IMAGE_LM", true, Info::kImage, 1},
    {"BG_TILE_IMAGE_CM", true, Info::kImage, 1},
    {"BG_TILE_IMAGE_RM", true, Info::kImage, 1},
    {"BG_TILE_IMAGE_LB", true, Info::kImage, 1},
    {"BG_TILE_IMAGE_CB", true, Info::kImage, 1},
    {"BG_TILE_IMAGE_RB", true, Info::kImage, 1},
    {"BG_TILE_PADDING_L", false, Info::kNumber, 1},
    {"BG_TILE_PADDING_T", false, Info::kNumber, 1},
    {"BG_TILE_PADDING_R", false, Info::kNumber, 1},
    {"BG_TILE_PADDING_B", false, Info::kNumber, 1},
    {"BG_TILE_REPEAT_H", false, Info::kNumber, 1},
    {"BG_TILE_REPEAT_V", false, Info::kNumber, 1},
};

std::shared_ptr<lumo::image::Image> imageOf(double value, const SecReader& resources) {
    // The property's double is truncated to an int32 resource id before lookup.
    return getImageResource(truncateToInt32(value), &resources);
}

// a * b / c for c > 0 without overflow of the product.
std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    // The product is taken in 128 bits, so no 64-bit product can overflow. For example, a=3,
    // b=100, c=7 gives 300/7 = 42.
    return static_cast<std::int64_t>(static_cast<__int128>(a) * b / c);
}

}  // namespace

// ---- Axis ----

TextAreaLayerBackground::Axis TextAreaLayerBackground::computeAxis(std::int64_t start, std::int64_t end,
                                                                   std::int64_t lead, std::int64_t tile,
                                                                   std::int64_t trail, std::int32_t mode) {
    Axis a;
    a.start = start;
    a.end = end;
    a.tile = tile;
    a.mode = mode;
    // Each corner is clamped into [start, end].
    a.c0 = std::min(end, start + lead);
    a.c1 = std::max(start, end - trail);
    // Corners that overlap meet at their midpoint and leave an empty band. For example, start 0,
    // end 10, lead 8, trail 6 gives c0=8 and c1=4, so both become 6.
    if (a.c0 > a.c1) a.c0 = a.c1 = (a.c0 + a.c1) / 2;
    const std::int64_t span = a.c1 - a.c0;
    if (span > 0) {
        // Fit rounds span/tile to the nearest count, at least 1: span 250 with tile 100 gives
        // (250+50)/100 = 3. Natural takes the ceiling, also 3. An unknown mode, tile <= 0, or an
        // empty band leaves count 0, so no band is drawn.
        if (mode == kRepeatStretch) {
            a.count = 1;
        } else if (mode == kRepeatFit && tile > 0) {
            a.count = span <= tile ? 1 : (span + tile / 2) / tile;
        } else if (mode == kRepeatNatural && tile > 0) {
            a.count = (span + tile - 1) / tile;
        }
    }
    // Natural tiles are centred on the band. With span 250 and 3 tiles of 100, first = c0 +
    // (250-300)/2 = c0-25, so the tiles overhang 25 on each side.
    a.first = mode == kRepeatNatural ? a.c0 + (span - a.count * tile) / 2 : a.c0;
    return a;
}

std::pair<std::int64_t, std::int64_t> TextAreaLayerBackground::Axis::tileAt(std::int64_t k) const {
    // Fit spreads the band evenly through mulDiv, so span 250 in 3 tiles gives [c0, c0+83),
    // [c0+83, c0+166) and [c0+166, c0+250). Stretch and any other mode give the whole band.
    switch (mode) {
        case kRepeatNatural:
            return {first + k * tile, first + (k + 1) * tile};
        case kRepeatFit: {
            const std::int64_t span = c1 - c0;
            return {c0 + mulDiv(k, span, count), c0 + mulDiv(k + 1, span, count)};
        }
        default:
            return {c0, c1};
    }
}

std::pair<std::int64_t, std::int64_t> TextAreaLayerBackground::Axis::tilesMeeting(std::int64_t lo,
                                                                                  std::int64_t hi) const {
    // No tiles, or an empty or inverted range, gives the empty result {0, 0}.
    if (count <= 0 || hi <= lo) return {0, 0};
    // An estimate of the first tile ending after lo and of the first tile
    // starting at or after hi, then a few steps to the exact ones.
    const std::int64_t span = c1 - c0;
    // The estimate is clamped to [0, count], and the loops below move it to the exact tile. For
    // example, take natural tiles with first=-25, tile 100 and count 3, and the range lo=90,
    // hi=180. Estimate(90)=1 and tile 0 ends at 75, so from stays 1. Estimate(180)=2, and tile 2
    // starts at 175, which is below 180, so to becomes 3. The result is [1, 3).
    const auto estimate = [&](std::int64_t p) -> std::int64_t {
        std::int64_t k = 0;
        if (mode == kRepeatNatural) k = (p - first) / tile;
        else if (mode == kRepeatFit && span > 0) k = mulDiv(p - c0, count, span);
        return std::clamp<std::int64_t>(k, 0, count);
    };
    std::int64_t from = estimate(lo);
    while (from > 0 && tileAt(from - 1).second > lo) --from;
    while (from < count && tileAt(from).second <= lo) ++from;
    std::int64_t to = std::max(from, estimate(hi));
    while (to > from && tileAt(to - 1).first >= hi) --to;
    while (to < count && tileAt(to).first < hi) ++to;
    return {from, to};
}

// ---- Background ----

TextAreaLayerBackground::Background::Background(bool exposesProperties, std::int32_t baseIndex, std::uint32_t count,
                                                const std::vector<double>& initial)
    : exposes_(exposesProperties), baseIndex_(baseIndex), count_(count) {
    // Opacity starts at 1.0 and is marked changed. Initial values past count are dropped, and
    // initial[0] overrides the opacity.
    if (count >= 1) values_.set(kOpacity, 1.0);
    for (std::size_t i = 0; i < initial.size() && i < count; ++i) values_.set(static_cast<int>(i), initial[i]);
}

const LayerPropertyInfo* TextAreaLayerBackground::Background::propertyInfo(std::int32_t relative) const {
    return relative == kOpacity ? &kOpacityInfo : nullptr;
}

void TextAreaLayerBackground::Background::applyChanged(const SecReader& resources) {
    // Only indexes with a non-null valuePointer reach onPropertySet; the marks are left for the
    // caller to clear.
    for (std::uint32_t i = 0; i < count(); ++i)
        if (const double* value = values_.valuePointer(static_cast<int>(i)))
            onPropertySet(static_cast<std::int32_t>(i), *value, resources);
}

void TextAreaLayerBackground::Background::setValue(std::int32_t relative, double value) {
    // Setting an equal value leaves the mark unset, so the same image id does not trigger a
    // reload.
    if (values_.lastValue(relative) != value) values_.set(relative, value);
}

bool TextAreaLayerBackground::Background::holdsIndex(std::int32_t index) const {
    // The sum is taken in 64 bits, so a baseIndex_ near INT32_MAX plus count cannot overflow.
    return index >= baseIndex_ && std::int64_t{index} < std::int64_t{baseIndex_} + count();
}

std::int32_t TextAreaLayerBackground::Background::opacity255() const {
    return toOpacityByte(value(kOpacity));
}

const LayerPropertyInfo* TextAreaLayerBackground::BackgroundSingle::propertyInfo(std::int32_t relative) const {
    return relative == kSingleImage ? &kSingleImageInfo : Background::propertyInfo(relative);
}

void TextAreaLayerBackground::BackgroundSingle::onPropertySet(std::int32_t relative, double value,
                                                              const SecReader& resources) {
    // Only the image property needs loading; opacity is read through value when needed.
    if (relative == kSingleImage) image_ = imageOf(value, resources);
}

const LayerPropertyInfo* TextAreaLayerBackground::BackgroundTile::propertyInfo(std::int32_t relative) const {
    // The bounds check covers negative indexes and indexes of 16 or more.
    return relative >= 0 && static_cast<std::uint32_t>(relative) < kTileCount ? &kTileInfo[relative] : nullptr;
}

void TextAreaLayerBackground::BackgroundTile::onPropertySet(std::int32_t relative, double value,
                                                            const SecReader& resources) {
    // Relative indexes 1 to 9 fill images_[0..8] in LT to RB order; paddings and repeats need no
    // loading.
    if (relative >= kTileImageFirst && relative < kTileImageFirst + 9)
        images_[relative - kTileImageFirst] = imageOf(value, resources);
}

// ---- Slots and properties ----

void TextAreaLayerBackground::setSingle(std::int32_t slot, bool exposesProperties, std::int32_t baseIndex,
                                        std::int32_t imageId) {
    // Replaces any background already in the slot, with the values opacity 1 and the image id at
    // relative index 1.
    slots_[slot] = std::make_shared<BackgroundSingle>(exposesProperties, baseIndex,
                                                      std::vector<double>{1.0, static_cast<double>(imageId)});
}

void TextAreaLayerBackground::setTile(std::int32_t slot, bool exposesProperties, std::int32_t baseIndex,
                                      const std::int32_t (&images)[9], std::int32_t paddingLeft,
                                      std::int32_t paddingTop, std::int32_t paddingRight, std::int32_t paddingBottom,
                                      std::int32_t repeatH, std::int32_t repeatV) {
    // The vector's order is the relative index order: opacity, nine image ids (1 to 9), four
    // paddings (10 to 13) and two repeat modes (14, 15), which is 16 values, matching kTileCount.
    std::vector<double> values{1.0};
    for (std::int32_t id : images) values.push_back(id);
    for (std::int32_t v : {paddingLeft, paddingTop, paddingRight, paddingBottom, repeatH, repeatV})
        values.push_back(v);
    slots_[slot] = std::make_shared<BackgroundTile>(exposesProperties, baseIndex, values);
}

lumo::Rect TextAreaLayerBackground::getBounds(const lumo::Rect& content) const {
    lumo::Rect bounds;
    // Unites every slot's bounds into one rectangle.
    for (const auto& [slot, background] : slots_) lumo::uniteRects(bounds, bounds, background->getBounds(content));
    return bounds;
}

void TextAreaLayerBackground::draw(lumo::image::ImageBitmap& canvas, const lumo::Rect& content) const {
    for (const auto& [slot, background] : slots_) background->draw(canvas, content);
}

void TextAreaLayerBackground::applyChanged(const SecReader& resources) {
    for (const auto& [slot, background] : slots_) {
        background->applyChanged(resources);
        // Clearing after applying means the next call sees only values set after this one.
        background->clearChanged();
    }
}

TextAreaLayerBackground::Background* TextAreaLayerBackground::findByProperty(std::int32_t index) const {
    // When exposed ranges overlap, the background in the lowest slot wins.
    for (const auto& [slot, background] : slots_)
        if (background->exposesProperties() && background->holdsIndex(index)) return background.get();
    return nullptr;
}

void TextAreaLayerBackground::setProperty(std::int32_t index, double value) {
    // The layer index becomes relative by subtracting the background's baseIndex.
    if (Background* background = findByProperty(index)) background->setValue(index - background->baseIndex(), value);
}

double TextAreaLayerBackground::getProperty(std::int32_t index) const {
    const Background* background = findByProperty(index);
    return background ? background->value(index - background->baseIndex()) : 0.0;
}

const LayerPropertyInfo* TextAreaLayerBackground::propertyInfo(std::int32_t index) const {
    const Background* background = findByProperty(index);
    // Null both when no background holds the index and when the holder has no info for that
    // relative index.
    return background ? background->propertyInfo(index - background->baseIndex()) : nullptr;
}

}  // namespace tov::textarealayer

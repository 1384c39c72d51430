/*
 * A layer that draws nothing of its own but rewrites the canvas pixels already inside its bounds.
 * MODE chooses colorize, HSL adjustment, a noise fill or a tone table. setProperty only records
 * values in pending_. update commits them in a fixed order: common properties, then blend mode,
 * opacity, scale, origin and the layer's own fields. It then recomputes bounds if any geometry
 * changed, invalidates if only a drawing value changed, and clears pending_. save and load share
 * one tagged property record, and load ends by calling update.
 */
#include "layers/adjustment/AdjustmentLayer.h"

#include <algorithm>

#include "layers/filter/OverlayFilters.h"
#include "layers/image/ImageLayerBase.h"
#include "layers/manager/CommonLayerProperties.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerRecord.h"
#include "layers/manager/LayerValueConversions.h"
#include "layers/manager/ScaledRect.h"
#include "screen/screen2d/Canvas.h"

namespace tov {
namespace {

// Both save and load use this tag, so the two sides must agree on it.
constexpr std::string_view kTag = "AdjL";

using K = LayerPropertyInfo::ResourceKind;
using A = AdjustmentLayer;

// 24 to 38.
constexpr std::array<LayerPropertyInfo, 15> kAdjustmentProperties{{
    {"WIDTH", false, K::kNumber, 1},
    {"HEIGHT", false, K::kNumber, 1},
    {"MODE", true, K::kNumber, 1},
    {"HUE", false, K::kNumber, 1},
    {"SATURATION", false, K::kNumber, 1},
    {"LIGHTNESS", false, K::kNumber, 1},
    {"PHASE", false, K::kNumber, 1},
    {"COLOR_B", false, K::kNumber, 1},
    {"COLOR_G", false, K::kNumber, 1},
    {"COLOR_R", false, K::kNumber, 1},
    {"COLOR_A", false, K::kNumber, 1},
    {"NOISE_B", true, K::kNumber, 1},
    {"NOISE_G", true, K::kNumber, 1},
    {"NOISE_R", true, K::kNumber, 1},
    {"NOISE_A", true, K::kNumber, 1},
}};

// Entry i of kAdjustmentProperties describes property kOwnPropertyBase + i, so the table order
// must follow the layer's own indices from kWidth up.
constexpr int kOwnPropertyBase = A::kWidth;

// Clamping keeps each channel within one byte: 300 becomes 255 and -5 becomes 0. This way the
// shifts in paintSelf never spill into a neighbouring channel.
std::uint32_t byteOf(std::int32_t v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); }

// Where the value changes a committed int, true.
bool store(std::int32_t& field, std::int32_t value) {
    // Returning false for an unchanged value lets callers skip needless relayout and repaint.
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

AdjustmentLayer::AdjustmentLayer() {
    setInputEnabled(false);
    setMouseTransparent(true);
    setOpaque(false);
}

const LayerPropertyInfo* AdjustmentLayer::propertyInfo(int index) const {
    // Indices from kWidth up to kPropertyCount come from this layer's table; every other index is
    // answered by the common property table.
    if (index >= kOwnPropertyBase && index < kPropertyCount)
        return &kAdjustmentProperties[static_cast<std::size_t>(index - kOwnPropertyBase)];
    return commonLayerPropertyInfo(index);
}

double AdjustmentLayer::getProperty(int index) {
    if (index < 0 || index >= kPropertyCount) return 0.0;
    // A value set but not yet committed by update reads back as set.
    if (const double* value = pending_.valuePointer(index)) return *value;
    if (const std::optional<double> common = commonComponentProperty(*this, index)) return *common;
    // Own fields are read only after common component properties have had their turn.
    if (index >= kOwnPropertyBase) return field(index);
    switch (index) {
        case 0:
        case 17: return -1.0;
        case kBlendMode: return blendMode_;
        case kOpacity: return fromOpacityByte(opacity_);
        case kSx: return sx_;
        case kSy: return sy_;
        case kSox: return sox_;
        case kSoy: return soy_;
        default: return 0.0;
    }
}

// Nothing changes until update, so several values set together are committed at once.
void AdjustmentLayer::setProperty(int index, double value) { pending_.set(index, value); }

// Returns whether a repaint is needed. geometry is only ever set to true, never cleared, so a
// caller's earlier true survives.
bool AdjustmentLayer::applyDrawingValues(bool& geometry) {
    bool repaint = false;
    if (const double* v = pending_.valuePointer(kBlendMode)) {
        blendMode_ = floorToInt32(*v);
        repaint = true;
    }
    if (const double* v = pending_.valuePointer(kOpacity)) {
        opacity_ = toOpacityByte(*v);
        repaint = true;
    }
    for (const auto& [index, scale] : {std::pair{kSx, &sx_}, std::pair{kSy, &sy_}}) {
        if (const double* v = pending_.valuePointer(index)) {
            // A NaN is never equal to anything, so setting a scale to NaN always counts as a
            // geometry change.
            geometry = geometry || !(*v == *scale);
            *scale = *v;
        }
    }
    for (const auto& [index, origin] : {std::pair{kSox, &sox_}, std::pair{kSoy, &soy_}}) {
        // store is called before the OR so it runs even when geometry is already true. With the
        // operands swapped, short-circuiting would skip the store.
        if (const double* v = pending_.valuePointer(index)) geometry = store(*origin, floorToInt32(*v)) || geometry;
    }
    for (int index = kWidth; index < kPropertyCount; ++index) {
        const double* v = pending_.valuePointer(index);
        if (!v) continue;
        std::int32_t value = floorToInt32(*v);
        // MODE is clamped to 0..kModeTint, so -3 becomes 0 and any value above kModeTint becomes
        // kModeTint.
        if (index == kMode) value = std::clamp(value, 0, static_cast<std::int32_t>(kModeTint));
        const bool changed = store(field(index), value);
        // Only width and height move the bounds; every other own field only needs a repaint.
        if (index == kWidth || index == kHeight) {
            geometry = geometry || changed;
        } else {
            repaint = repaint || changed;
        }
    }
    return repaint;
}

bool AdjustmentLayer::update() {
    // Common properties are taken from pending_ before the drawing values.
    setCommonLayerProperties(pending_, *this);
    bool geometry = false;
    const bool repaint = applyDrawingValues(geometry);
    if (geometry)
        setPendingBounds(rectScaledAbout(sox_, soy_, field(kWidth), field(kHeight), sx_, sy_));
    // invalidate is called only when applyPendingChanges returns false and some drawing value
    // changed.
    if (!applyPendingChanges() && repaint) invalidate();
    // Clearing pending_ afterwards makes getProperty return committed values again.
    pending_.clear();
    return true;
}

// Each operation reads and writes the canvas image over the same rectangle, in place.
void AdjustmentLayer::paintSelf(lumo::screen2d::Canvas& canvas) {
    lumo::image::ImageBitmap* image = canvas.getImage();
    const lumo::Rect& r = getBounds();
    // Nothing is drawn at zero opacity, with no image, or with empty bounds.
    if (opacity_ == 0 || !image || r.isEmpty()) return;
    switch (mode()) {
        case kModeColorize:
            image->colorize(image, r.x, r.y, r.x, r.y, r.width, r.height, field(kHue), field(kSaturation),
                            field(kLightness));
            break;
        case kModeHsl:
            image->adjustHsl(image, r.x, r.y, r.x, r.y, r.width, r.height, field(kHue), field(kSaturation),
                             field(kLightness));
            break;
        case kModeNoise: {
            // The bytes are packed as ARGB: A=255, R=16, G=32, B=48 gives 0xFF102030.
            const lumo::image::ColorARGB color = byteOf(field(kColorA)) << 24 | byteOf(field(kColorR)) << 16 |
                                                 byteOf(field(kColorG)) << 8 | byteOf(field(kColorB));
            // The channel selectors as for the noise-overlay filter.
            using imagefilter::NoiseOverlayFilter;
            lumo::image::NoiseSelectors selectors;
            selectors.blue = NoiseOverlayFilter::selectorShift(field(kNoiseB));
            selectors.green = NoiseOverlayFilter::selectorShift(field(kNoiseG));
            selectors.red = NoiseOverlayFilter::selectorShift(field(kNoiseR));
            selectors.alpha = NoiseOverlayFilter::selectorShift(field(kNoiseA));
            image->fillNoiseMode(r.x, r.y, r.width, r.height, color, selectors,
                                 static_cast<std::uint32_t>(field(kPhase)), blendMode_);
            break;
        }
        case kModeTint: {
            const lumo::image::ColorARGB color =
                byteOf(field(kColorR)) << 16 | byteOf(field(kColorG)) << 8 | byteOf(field(kColorB));
            image->applyToneTable(image, r.x, r.y, r.x, r.y, r.width, r.height, color);
            break;
        }
        default: break;
    }
}

void AdjustmentLayer::save(lumo::io::OutputStream& out) { writePropertyRecord(out, kTag, kPropertyCount, *this); }

bool AdjustmentLayer::load(lumo::io::InputStream& in) {
    if (!readPropertyRecord(in, kTag, kPropertyCount, *this)) return false;
    // A successful read is followed by update, so the values read are committed and the bounds
    // recomputed.
    update();
    return true;
}

std::shared_ptr<ManagedLayer> AdjustmentLayerType::create() { return createImageBasedLayer<AdjustmentLayer>(); }

std::shared_ptr<ManagedLayer> AdjustmentLayerType::createFromStream(lumo::io::InputStream& in) {
    std::shared_ptr<AdjustmentLayer> layer = createImageBasedLayer<AdjustmentLayer>();
    // A failed load gives null, so the caller never receives a partly read layer.
    return layer->load(in) ? layer : nullptr;
}

}  // namespace tov

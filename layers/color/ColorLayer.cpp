/*
 * Implements a layer that fills its bounds with one ARGB colour. Property writes wait in pending_
 * until applyProperties, which hands the common properties to setCommonLayerProperties and stores
 * blend mode, opacity, scale, origin, size and colour. It then refreshes the opaque flag and the
 * pending bounds as needed, and clears pending_. paintSelf fills the bounds with fillColor in the
 * blend mode, and save and load carry all 29 properties.
 */
#include "layers/color/ColorLayer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "image/ImageBitmap.h"
#include "layers/manager/CommonLayerProperties.h"
#include "layers/manager/ComponentLayerPointer.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerRecord.h"
#include "layers/manager/LayerValueConversions.h"
#include "layers/manager/ScaledRect.h"
#include "screen/screen2d/Canvas.h"

namespace tov {
namespace {

constexpr std::string_view kTag = "ClrL";

using K = LayerPropertyInfo::ResourceKind;

// 24 to 28.
constexpr std::array<LayerPropertyInfo, 5> kColorProperties{{
    {"WIDTH", false, K::kNumber, 1},
    {"HEIGHT", false, K::kNumber, 1},
    {"RED", false, K::kNumber, 1},
    {"GREEN", false, K::kNumber, 1},
    {"BLUE", false, K::kNumber, 1},
}};

std::uint32_t asUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// An int32 used unsigned, limited to 255: a colour channel or an alpha.
std::uint32_t channel(std::int32_t v) { return std::min<std::uint32_t>(asUnsigned(v), 255); }

}  // namespace

ColorLayer::ColorLayer() {
    setInputEnabled(false);
    setMouseTransparent(true);
}

const LayerPropertyInfo* ColorLayer::propertyInfo(int index) const {
    if (index >= kWidth && index < kPropertyCount) return &kColorProperties[static_cast<std::size_t>(index - kWidth)];
    return commonLayerPropertyInfo(index);
}

double ColorLayer::getProperty(int index) {
    if (index < 0 || index >= kPropertyCount) return 0.0;
    if (const double* value = pending_.valuePointer(index)) return *value;
    // Reads a pending value first, then properties that live on the component, then this layer's
    // own fields.
    if (const std::optional<double> common = commonComponentProperty(*this, index)) return *common;
    switch (index) {
        case 0: case 17: return -1.0;  // no image, no hit image
        case kBlendMode: return blendMode_;
        case kOpacity: return fromOpacityByte(opacity_);
        case kScaleX: return scaleX_;
        case kScaleY: return scaleY_;
        case kScaleOriginX: return originX_;
        case kScaleOriginY: return originY_;
        case kWidth: return width_;
        case kHeight: return height_;
        case kRed: return red_;
        case kGreen: return green_;
        case kBlue: return blue_;
        default: return 0.0;
    }
}

void ColorLayer::setProperty(int index, double value) { pending_.set(index, value); }

bool ColorLayer::update() {
    applyProperties();
    // Always true, even when nothing was pending.
    return true;
}

void ColorLayer::applyProperties() {
    setCommonLayerProperties(pending_, *this);
    bool repaint = false;
    // Blend mode and opacity force a repaint whenever they are written, even with the same value;
    // the colour channels below repaint only when a value changes.
    if (const double* v = pending_.valuePointer(kBlendMode)) {
        blendMode_ = floorToInt32(*v);
        repaint = true;
    }
    if (const double* v = pending_.valuePointer(kOpacity)) {
        opacity_ = toOpacityByte(*v);
        repaint = true;
    }

    // Scale, origin and size mark the geometry only when storeIfChanged reports that a stored
    // value differed.
    bool geometry = false;
    if (const double* v = pending_.valuePointer(kScaleX)) geometry |= storeIfChanged(scaleX_, *v);
    if (const double* v = pending_.valuePointer(kScaleY)) geometry |= storeIfChanged(scaleY_, *v);
    std::int32_t* const origins[] = {&originX_, &originY_};
    for (int i = 0; i < 2; ++i)
        if (const double* v = pending_.valuePointer(kScaleOriginX + i))
            geometry |= storeIfChanged(*origins[i], floorToInt32(*v));
    if (const double* v = pending_.valuePointer(kWidth)) geometry |= storeIfChanged(width_, floorToInt32(*v));
    if (const double* v = pending_.valuePointer(kHeight)) geometry |= storeIfChanged(height_, floorToInt32(*v));

    std::int32_t* const channels[] = {&red_, &green_, &blue_};
    for (int i = 0; i < 3; ++i)
        if (const double* v = pending_.valuePointer(kRed + i))
            repaint |= storeIfChanged(*channels[i], floorToInt32(*v));

    // Runs after every store, so it sees the new mode, opacity and colour together.
    if (repaint) updateOpacity();
    if (geometry) updateGeometry();
    // invalidate is called only when applyPendingChanges returns false and the look changed.
    if (!applyPendingChanges() && repaint) invalidate();
    // Cleared last, so from here on getProperty reads the live fields.
    pending_.clear();
}

void ColorLayer::updateOpacity() {
    const bool full = opacity_ == 255;
    // Channels compare unsigned, so a negative one counts as white: -1 becomes 4294967295, which
    // is at least 255.
    const bool white = asUnsigned(red_) >= 255 && asUnsigned(green_) >= 255 && asUnsigned(blue_) >= 255;
    setOpaque(full && (blendMode_ == 0 || (blendMode_ == kAddScaledByAlpha && white)));
}

void ColorLayer::updateGeometry() {
    setPendingBounds(rectScaledAbout(originX_, originY_, asUnsigned(width_), asUnsigned(height_), scaleX_, scaleY_));
}

lumo::image::ColorARGB ColorLayer::fillColor() const {
    // Opacity is shifted without a limit because toOpacityByte keeps it in 0..255; opacity 128,
    // red 300, green 16 and blue -5 give 0x80FF10FF.
    return asUnsigned(opacity_) << 24 | channel(red_) << 16 | channel(green_) << 8 | channel(blue_);
}

void ColorLayer::paintSelf(lumo::screen2d::Canvas& canvas) {
    clearDepthUnderOpaque(*this, canvas);
    // clearDepthUnderOpaque runs first even when the fill is invisible; at opacity 0 nothing is
    // painted.
    if (opacity_ == 0) return;
    const lumo::Rect& bounds = getBounds();
    canvas.getImage()->fillRectMode(bounds.x, bounds.y, bounds.width, bounds.height, fillColor(), blendMode_);
}

// Saves all 29 properties, the common ones included.
void ColorLayer::save(lumo::io::OutputStream& out) { writePropertyRecord(out, kTag, kPropertyCount, *this); }

bool ColorLayer::load(lumo::io::InputStream& in) {
    if (!readPropertyRecord(in, kTag, kPropertyCount, *this)) return false;
    // The values read are applied at once, as update would apply them.
    applyProperties();
    return true;
}

std::shared_ptr<ManagedLayer> ColorLayerType::create() { return createComponentLayer<ColorLayer>(); }

std::shared_ptr<ManagedLayer> ColorLayerType::createFromStream(lumo::io::InputStream& in) {
    auto layer = createComponentLayer<ColorLayer>();
    return layer->load(in) ? layer : nullptr;
}

}  // namespace tov

#pragma once
// A layer that draws nothing of its own: when painted it rewrites, inside its
// rectangle, what the layers below it have already painted into the canvas.
// MODE 0 does nothing, 1 colourises (HUE, SATURATION, LIGHTNESS), 2 shifts
// hue, saturation and lightness, 3 lays noise over it blended by BLEND_MODE
// (seed PHASE, channel selectors NOISE_B to NOISE_A over the fixed colour
// COLOR_B to COLOR_A), 4 tints it with COLOR_R, COLOR_G, COLOR_B. OPACITY 0
// turns every mode off; any other opacity applies it in full.
//
// Properties 0 to 38: 1 to 8 live in the component, 9 to 14 and 24 to 38 are
// the layer's own. Written values wait until update. The rectangle is
// (SOX - trunc(SOX x SX), SOY - trunc(SOY x SY), trunc(WIDTH x SX),
// trunc(HEIGHT x SY)), so scaling keeps the point (SOX, SOY) in place.
//
// Saved record "AdjL": u32 tag, u32 version 0, then properties 0 to 38 as 39
// doubles, as getProperty gives them.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "layers/manager/LayerPropertyValues.h"
#include "layers/manager/ManagedLayer.h"
#include "screen/animation/AnimationTargetElement.h"
#include "screen/compo/InputableComponent.h"

namespace tov {

class AdjustmentLayer final : public lumo::imagecompo::InputableComponent,
                              public lumo::animation::AnimationTargetElement,
                              public ManagedLayer {
public:
    static constexpr const char* kTypeName = "AdjustmentLayer";
    static constexpr int kPropertyCount = 39;
    using Values = LayerPropertyValues<kPropertyCount>;

    enum Property : int {
        kBlendMode = 9,
        kOpacity = 10,
        kSx = 11,
        kSy = 12,
        kSox = 13,
        kSoy = 14,
        kWidth = 24,
        kHeight = 25,
        kMode = 26,
        kHue = 27,
        kSaturation = 28,
        kLightness = 29,
        kPhase = 30,
        kColorB = 31,
        kColorG = 32,
        kColorR = 33,
        kColorA = 34,
        kNoiseB = 35,
        kNoiseG = 36,
        kNoiseR = 37,
        kNoiseA = 38,
    };
    enum Mode : std::int32_t { kModeNone = 0, kModeColorize = 1, kModeHsl = 2, kModeNoise = 3, kModeTint = 4 };

    AdjustmentLayer();

    // ---- Managed layer ----
    const char* typeName() const override { return kTypeName; }
    lumo::imagecompo::Component* component() override { return this; }
    lumo::animation::AnimationTargetElement* animationTarget() override { return this; }
    void save(lumo::io::OutputStream& out) override;
    const LayerPropertyInfo* propertyInfo(int index) const override;

    // ---- Animation target ----
    double getProperty(int index) override;
    void setProperty(int index, double value) override;
    bool update() override;

    // Reads the record save wrote; false for another tag or version. A short
    // record throws lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in);

    // ---- Component ----
    void paintSelf(lumo::screen2d::Canvas& canvas) override;

    std::int32_t mode() const { return field(kMode); }
    std::int32_t opacity() const { return opacity_; }

private:
    std::int32_t field(int index) const { return fields_[static_cast<std::size_t>(index - kWidth)]; }
    std::int32_t& field(int index) { return fields_[static_cast<std::size_t>(index - kWidth)]; }
    // Commits the pending drawing values; true when a repaint is due, and
    // `geometry` set when the rectangle must be recomputed.
    bool applyDrawingValues(bool& geometry);

    Values pending_;
    std::int32_t blendMode_ = 0;
    std::int32_t opacity_ = 255;
    double sx_ = 1.0;
    double sy_ = 1.0;
    std::int32_t sox_ = 0;
    std::int32_t soy_ = 0;
    // Properties 24 to 38.
    std::array<std::int32_t, 15> fields_{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 7};
};

class AdjustmentLayerType final : public ManagedLayerType {
public:
    std::shared_ptr<ManagedLayer> create() override;
    // Null for a record of another tag or version.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return AdjustmentLayer::kTypeName; }
};

}  // namespace tov

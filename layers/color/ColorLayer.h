#pragma once
// A rectangle filled with one colour: a backdrop, a curtain, a tinted
// overlay. It has no image, transform or filters; its component fills its
// bounds with the colour, the layer's opacity as alpha, in its blend mode.
//
// Properties: 0 to 23 as every layer (1 to 8 live on the component; 0, 15,
// 16 and 17 have descriptors and no effect), then 24 WIDTH, 25 HEIGHT, 26
// RED, 27 GREEN and 28 BLUE. The rectangle is WIDTH x HEIGHT scaled by SX and
// SY about the point (SOX, SOY), which stays in place. Written properties wait
// until update (applyProperties).
//
// Width, height and the colour channels are kept as int32 and used unsigned,
// as are the channels in the opacity test: a negative value counts as more
// than 255, so it draws as 255. The opacity is held to 0..255 as every
// layer's (toOpacityByte).
//
// The component is opaque when it covers what lies beneath it: a normal fill
// at full opacity, or an additive fill (blend mode 20) of white at full
// opacity.
//
// Saved record 'ClrL': u32 tag, u32 version 0, then properties 0 to 28 as 29
// doubles (240 bytes).
//
// Make layers with createComponentLayer (ColorLayerType does). Main thread only.

#include <cstdint>
#include <memory>

#include "image/ColorARGB.h"
#include "layers/manager/LayerPropertyValues.h"
#include "layers/manager/ManagedLayer.h"
#include "screen/animation/AnimationTargetElement.h"
#include "screen/compo/InputableComponent.h"

namespace tov {

class ColorLayer final : public lumo::imagecompo::InputableComponent,
                         public lumo::animation::AnimationTargetElement,
                         public ManagedLayer {
public:
    static constexpr const char* kTypeName = "ColorLayer";
    static constexpr int kPropertyCount = 29;
    using Values = LayerPropertyValues<kPropertyCount>;

    enum Property : int {
        kBlendMode = 9,
        kOpacity = 10,
        kScaleX = 11,
        kScaleY = 12,
        kScaleOriginX = 13,
        kScaleOriginY = 14,
        kWidth = 24,
        kHeight = 25,
        kRed = 26,
        kGreen = 27,
        kBlue = 28,
    };
    // The blend mode whose white fill at full opacity covers what lies beneath.
    static constexpr std::int32_t kAddScaledByAlpha = 20;

    // Mouse-disabled and mouse-transparent, hidden, empty and black.
    ColorLayer();

    // ---- Managed layer ----
    const char* typeName() const override { return kTypeName; }
    lumo::imagecompo::Component* component() override { return this; }
    lumo::animation::AnimationTargetElement* animationTarget() override { return this; }
    void save(lumo::io::OutputStream& out) override;
    // 0 to 17 the common table, 24 to 28 the rectangle and its colour.
    const LayerPropertyInfo* propertyInfo(int index) const override;

    // ---- Animation target ----
    // A pending value before the update, the live state after it; 0 above 28.
    double getProperty(int index) override;
    // Indexes above 28 are ignored.
    void setProperty(int index, double value) override;
    // applyProperties; true.
    bool update() override;
    void applyProperties();

    // Reads the record save wrote, then applies it; false for another tag or
    // version. A short record throws lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in);

    std::int32_t blendMode() const { return blendMode_; }
    std::int32_t opacity() const { return opacity_; }
    // 0xAARRGGBB of opacity, red, green and blue, the channels unsigned and at most 255.
    lumo::image::ColorARGB fillColor() const;

protected:
    void paintSelf(lumo::screen2d::Canvas& canvas) override;

private:
    void updateOpacity();
    void updateGeometry();

    Values pending_;
    std::int32_t blendMode_ = 0;
    std::int32_t opacity_ = 255;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    std::int32_t originX_ = 0;
    std::int32_t originY_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t red_ = 0;
    std::int32_t green_ = 0;
    std::int32_t blue_ = 0;
};

class ColorLayerType final : public ManagedLayerType {
public:
    std::shared_ptr<ManagedLayer> create() override;
    // Null for a record of another tag or version.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return ColorLayer::kTypeName; }
};

}  // namespace tov

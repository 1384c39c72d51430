#pragma once
// One image filter of a layer's filter chain. A filter has a few integer
// properties, each with a constant descriptor; it tells where its output lies
// for an input frame and which part of the input a part of its output needs,
// and draws its output into a target image. Sources and targets are
// addressed in layer coordinates: every image of a chain has the layer
// origin's position as its drawing offset.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "image/ImageBitmap.h"
#include "image/Rect.h"
#include "layers/filter/FilterFrame.h"
#include "layers/manager/LayerPropertyInfo.h"

namespace tov::imagefilter {

class Filter {
public:
    virtual ~Filter() = default;

    virtual const char* typeName() const = 0;
    // Null beyond the count.
    virtual const LayerPropertyInfo* propertyInfo(std::int32_t index) const = 0;
    virtual std::int32_t propertyCount() const = 0;
    // 0 beyond the count.
    virtual std::int32_t getProperty(std::int32_t index) const = 0;
    // True when the value changed; false when it was equal or the index is
    // out of range.
    virtual bool setProperty(std::int32_t index, std::int32_t value) = 0;

    virtual FilterFrame outputFrame(const FilterFrame& input) const = 0;
    // The part of the input (layer coordinates) that the needed part of the
    // output is computed from.
    virtual lumo::Rect inputRect(const lumo::Rect& needed, const FilterFrame& input) const = 0;
    virtual bool isIdentity() const = 0;
    // A replacing filter's output is a fixed image that ignores the input.
    virtual bool replacesImage() const { return false; }
    virtual std::shared_ptr<lumo::image::Image> replacementImage() const { return nullptr; }
    // Draws the filtered source into the target (within the target's clip);
    // a null or empty source draws nothing unless the filter says otherwise.
    virtual bool apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) = 0;
};

// The property storage the seven filters share: one int per descriptor,
// starting at the defaults.
class PropertyFilter : public Filter {
public:
    const char* typeName() const override { return typeName_; }
    const LayerPropertyInfo* propertyInfo(std::int32_t index) const override;
    std::int32_t propertyCount() const override { return static_cast<std::int32_t>(values_.size()); }
    std::int32_t getProperty(std::int32_t index) const override;
    bool setProperty(std::int32_t index, std::int32_t value) override;

protected:
    PropertyFilter(const char* typeName, std::span<const LayerPropertyInfo> infos,
                   std::span<const std::int32_t> defaults);
    // Called after a property took a new value.
    virtual void propertyChanged(std::int32_t /*index*/) {}
    std::int32_t value(std::int32_t index) const { return values_[static_cast<std::size_t>(index)]; }

private:
    const char* typeName_;
    std::span<const LayerPropertyInfo> infos_;
    std::vector<std::int32_t> values_;
};

// The layer rectangle of a source image; empty for none.
lumo::Rect sourceRect(const lumo::image::Image* source);

}  // namespace tov::imagefilter

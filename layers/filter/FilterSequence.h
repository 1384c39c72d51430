#pragma once
// The ordered image filters of one layer. Each filter sits in a slot with an
// id, an order (slots are kept sorted by it, equal orders in insertion order)
// and the base of its properties in the layer's property space: layer
// property k belongs to the slot whose range [base, base + count) holds it.
//
// apply() rebuilds the chain for a source image. When the last filter that
// acts draws (mode computed), the output is a new 32-bit image of the chain's
// final frame whose pixels appear only as render() is asked for areas of it:
// each stage computes just the part the next one needs, into an intermediate
// no larger than that part, and an area rendered once is not rendered again
// until the next apply. Otherwise the output is the source itself or the last
// replacing filter's image, drawn without copying.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "image/Image.h"
#include "image/ImageBARGB.h"
#include "image/Rect.h"
#include "layers/filter/Filter.h"
#include "layers/filter/FilterFrame.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {
class SecReader;
}

namespace tov::imagefilter {

class FilterSequence {
public:
    struct Slot {
        std::uint32_t id = 0;
        std::int32_t order = 0;
        std::shared_ptr<Filter> filter;
        std::int32_t propertyBase = 0;
    };

    // False for a null filter. A slot with the same id goes first; the new
    // one is placed before the first slot of a greater order.
    bool insertFilter(std::uint32_t slotId, std::int32_t order, std::shared_ptr<Filter> filter,
                      std::int32_t propertyBase);
    void removeFilter(std::uint32_t slotId);
    // Removes every slot and marks the sequence changed, also when it was empty.
    void clear();
    bool hasFilter(std::uint32_t slotId) const;
    // False when no slot has the id; a change marks the sequence changed.
    bool setFilterProperty(std::uint32_t slotId, std::int32_t localIndex, std::int32_t value);

    // Through the slot whose property range holds the layer index: false,
    // empty or null when none does.
    bool setProperty(std::int32_t index, std::int32_t value);
    std::optional<std::int32_t> getProperty(std::int32_t index) const;
    const LayerPropertyInfo* propertyInfo(std::int32_t index) const;
    // The largest base + count over the slots, at least 100.
    std::int32_t nextPropertyBase() const;

    // Set by every change of the slots or their properties; the layer reads
    // and clears it, and applies the chain again.
    bool isChanged() const { return changed_; }
    void clearChanged() { changed_ = false; }

    std::shared_ptr<lumo::image::Image> apply(std::shared_ptr<lumo::image::Image> source);
    // Produces the output's pixels over a rectangle in layer coordinates.
    void render(const lumo::Rect& rect);

    const std::shared_ptr<lumo::image::Image>& output() const { return output_; }
    bool isComputed() const { return computed_ != nullptr; }
    const lumo::Rect& renderedArea() const { return rendered_; }
    // The frame of every stage of the last computed apply (the source's first).
    const std::vector<FilterFrame>& frames() const { return frames_; }
    const std::vector<Slot>& slots() const { return slots_; }

    // The saved form: slots with their type names and properties, image
    // resources by name.
    void write(lumo::io::OutputStream& out, const SecReader& reader) const;
    // Null when a type name is none of the filters'; a short or damaged
    // record throws lumo::io::IOFormatException.
    static std::unique_ptr<FilterSequence> read(lumo::io::InputStream& in, const SecReader& reader);

private:
    const Slot* slotOfProperty(std::int32_t index) const;
    Slot* findSlot(std::uint32_t slotId);
    // One stage of the forward pass: slot i drawn over the part of its output
    // that is needed; returns the image the next stage reads.
    std::shared_ptr<lumo::image::Image> renderStage(std::size_t i, std::size_t lastActing, const lumo::Rect& needed,
                                                    const lumo::image::Image* input);

    std::vector<Slot> slots_;
    bool changed_ = false;
    // Mode computed: the kept source, the image that render() fills, the
    // frames of every stage and the area rendered so far.
    std::shared_ptr<lumo::image::Image> source_;
    std::shared_ptr<lumo::image::ImageBARGB> computed_;
    std::vector<FilterFrame> frames_;
    lumo::Rect rendered_;
    std::shared_ptr<lumo::image::Image> output_;
};

}  // namespace tov::imagefilter

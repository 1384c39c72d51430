/*
 * Keeps the filter slots sorted by order and maps layer property indices onto them. It turns a
 * source into an output in two passes. apply() records each stage's frame in frames_, decides
 * whether the output must be computed and, if so, allocates the empty output; it must run before
 * render() and again once the changed flag is set. render() walks backward from the asked area to
 * learn what each stage needs, stopping at the last replacing filter, then forward to draw only
 * those parts, the last acting stage writing straight into the output.
 */
#include "layers/filter/FilterSequence.h"

#include <algorithm>
#include <limits>

#include "image/ClipRectScope.h"

namespace tov::imagefilter {

bool FilterSequence::insertFilter(std::uint32_t slotId, std::int32_t order, std::shared_ptr<Filter> filter,
                                  std::int32_t propertyBase) {
    if (!filter) return false;
    // Removing first keeps ids unique, so reinserting an id moves its slot to its new order.
    removeFilter(slotId);
    // The first slot with a strictly greater order keeps equal orders in insertion order:
    // inserting order 2 into orders 1, 2, 3 lands before the 3.
    const auto at = std::find_if(slots_.begin(), slots_.end(), [order](const Slot& s) { return s.order > order; });
    slots_.insert(at, Slot{slotId, order, std::move(filter), propertyBase});
    changed_ = true;
    return true;
}

void FilterSequence::removeFilter(std::uint32_t slotId) {
    const auto at = std::find_if(slots_.begin(), slots_.end(), [slotId](const Slot& s) { return s.id == slotId; });
    if (at == slots_.end()) return;
    slots_.erase(at);
    changed_ = true;
}

void FilterSequence::clear() {
    slots_.clear();
    changed_ = true;
}

FilterSequence::Slot* FilterSequence::findSlot(std::uint32_t slotId) {
    const auto at = std::find_if(slots_.begin(), slots_.end(), [slotId](const Slot& s) { return s.id == slotId; });
    return at == slots_.end() ? nullptr : &*at;
}

bool FilterSequence::hasFilter(std::uint32_t slotId) const {
    return std::any_of(slots_.begin(), slots_.end(), [slotId](const Slot& s) { return s.id == slotId; });
}

bool FilterSequence::setFilterProperty(std::uint32_t slotId, std::int32_t localIndex, std::int32_t value) {
    Slot* slot = findSlot(slotId);
    if (slot == nullptr) return false;
    // Returns true even when the value was equal, because the slot exists; only a real change sets
    // the flag.
    if (slot->filter->setProperty(localIndex, value)) changed_ = true;
    return true;
}

const FilterSequence::Slot* FilterSequence::slotOfProperty(std::int32_t index) const {
    for (const Slot& s : slots_) {
        // Computed in 64 bits, since the index minus a negative base can overflow int32.
        const std::int64_t local = std::int64_t{index} - s.propertyBase;
        // Slots are searched in order, so where property ranges overlap, the earliest slot owns
        // the index.
        if (local >= 0 && local < s.filter->propertyCount()) return &s;
    }
    return nullptr;
}

bool FilterSequence::setProperty(std::int32_t index, std::int32_t value) {
    const Slot* slot = slotOfProperty(index);
    if (slot == nullptr) return false;
    if (slot->filter->setProperty(index - slot->propertyBase, value)) changed_ = true;
    return true;
}

std::optional<std::int32_t> FilterSequence::getProperty(std::int32_t index) const {
    const Slot* slot = slotOfProperty(index);
    if (slot == nullptr) return std::nullopt;
    return slot->filter->getProperty(index - slot->propertyBase);
}

const LayerPropertyInfo* FilterSequence::propertyInfo(std::int32_t index) const {
    const Slot* slot = slotOfProperty(index);
    return slot == nullptr ? nullptr : slot->filter->propertyInfo(index - slot->propertyBase);
}

std::int32_t FilterSequence::nextPropertyBase() const {
    std::int64_t next = 100;
    // A base plus a count can pass the int32 maximum, hence the 64-bit sum and the saturation.
    for (const Slot& s : slots_) next = std::max(next, std::int64_t{s.propertyBase} + s.filter->propertyCount());
    return lumo::saturateToInt32(next);
}

std::shared_ptr<lumo::image::Image> FilterSequence::apply(std::shared_ptr<lumo::image::Image> source) {
    // frames[0] is the source's frame; stage i appends frames[i + 1], the output frame of slot i.
    std::vector<FilterFrame> frames{FilterFrame::of(source.get())};
    std::shared_ptr<lumo::image::Image> current = source;
    bool computed = false;
    for (const Slot& slot : slots_) {
        const Filter& f = *slot.filter;
        if (f.isIdentity()) {
            frames.push_back(frames.back());
        } else if (f.replacesImage()) {
            current = f.replacementImage();
            frames.push_back(FilterFrame::of(current.get()));
            computed = false;
        } else {
            frames.push_back(f.outputFrame(frames.back()));
            computed = true;
        }
    }
    // The output image is new, so nothing of it counts as rendered yet.
    rendered_ = lumo::Rect{};
    // Nothing draws after the last replacement, so the output is that image or the source itself;
    // the kept state is released.
    if (!computed) {
        source_.reset();
        computed_.reset();
        frames_.clear();
        output_ = std::move(current);
        return output_;
    }
    const FilterFrame& last = frames.back();
    source_ = std::move(source);
    frames_ = std::move(frames);
    // The output image starts empty at the final frame's size and anchor. If no image is created,
    // the output is null and render() does nothing.
    computed_ = lumo::image::ImageBARGB::create(std::max(last.width, 0), std::max(last.height, 0), true);
    if (computed_) {
        computed_->setOffset(last.anchorX, last.anchorY);
        computed_->setExtraInfo(last.extraInfo());
    }
    output_ = computed_;
    return output_;
}

void FilterSequence::render(const lumo::Rect& rect) {
    if (!computed_) return;
    lumo::Rect area;
    lumo::intersectRects(area, rect, frames_.back().rect());
    if (area.isEmpty() || rendered_.containsRect(area)) return;
    // The rendered area is united with the new one and the union is drawn again, so rendered_
    // stays a single rectangle.
    lumo::uniteRects(area, area, rendered_);

    // Backward: what each stage must deliver, up to the last replacing filter.
    const std::size_t n = slots_.size();
    std::vector<lumo::Rect> needed(n + 1);
    needed[n] = area;
    std::size_t start = 0;
    std::shared_ptr<lumo::image::Image> startImage = source_;
    // needed[i] is what slot i must read; an identity passes the area through unchanged.
    for (std::size_t i = n; i-- > 0;) {
        const Filter& f = *slots_[i].filter;
        if (f.isIdentity()) {
            needed[i] = needed[i + 1];
        } else if (f.replacesImage()) {
            // Stages before a replacing filter do not affect the output, so the pass starts just
            // after it, with its image as input.
            start = i + 1;
            startImage = f.replacementImage();
            break;
        } else {
            needed[i] = f.inputRect(needed[i + 1], frames_[i]);
        }
    }
    // An empty input frame means the first stage reads no image.
    if (frames_[start].isEmpty()) startImage.reset();

    // Forward over the acting filters after the start.
    std::size_t lastActing = n;
    for (std::size_t i = n; i-- > start;) {
        if (!slots_[i].filter->isIdentity()) {
            lastActing = i;
            break;
        }
    }
    // When no slot after the start acts, the start image is copied over its whole rectangle into
    // the output at the same layer position.
    if (lastActing == n) {
        if (startImage) {
            const lumo::Rect s = sourceRect(startImage.get());
            computed_->copyImageScaleAlpha(startImage.get(), s.x, s.y, s.x, s.y, s.width, s.height, 255);
        }
    } else {
        std::shared_ptr<lumo::image::Image> current = std::move(startImage);
        for (std::size_t i = start; i <= lastActing; ++i) {
            const Filter& f = *slots_[i].filter;
            if (f.isIdentity()) continue;
            if (f.replacesImage()) {
                current = f.replacementImage();
                continue;
            }
            // Slot i gets needed[i + 1], the part of its own output that the next stage reads; a
            // null result gives the next stage no input.
            current = renderStage(i, lastActing, needed[i + 1], current.get());
        }
    }
    // Remembers the united area so that a later request inside it returns at once.
    rendered_ = area;
}

std::shared_ptr<lumo::image::Image> FilterSequence::renderStage(std::size_t i, std::size_t lastActing,
                                                                const lumo::Rect& needed,
                                                                const lumo::image::Image* input) {
    lumo::Rect part;
    // Limits the work to the slot's output frame; an empty part yields no image.
    lumo::intersectRects(part, needed, frames_[i + 1].rect());
    if (part.isEmpty()) return nullptr;
    std::shared_ptr<lumo::image::ImageBARGB> target;
    // The last acting stage writes straight into the output image.
    if (i == lastActing) {
        target = computed_;
    } else {
        target = lumo::image::ImageBARGB::create(part.width, part.height, true);
        if (!target) return nullptr;
        // The intermediate is just the part's size, with its offset set so that pixel (0, 0) is
        // the layer point (part.x, part.y): part (-3, 4, 10, 5) gives offset (3, -4).
        target->setOffset(lumo::saturateToInt32(-std::int64_t{part.x}), lumo::saturateToInt32(-std::int64_t{part.y}));
        target->setExtraInfo(frames_[i + 1].extraInfo());
    }
    {
        // The clip turns the layer part into the target's pixel coordinates: offset (3, -4) maps
        // part (-3, 4, 10, 5) to (0, 0, 10, 5), so the filter draws only there.
        const lumo::image::ClipRectScope clip(*target, part.translated(target->getOffsetX(), target->getOffsetY()));
        slots_[i].filter->apply(*target, input);
    }
    return target;
}

}  // namespace tov::imagefilter

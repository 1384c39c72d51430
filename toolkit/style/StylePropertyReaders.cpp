/*
 * Reads typed values by name from one object's creation property map. find looks the name up, and
 * each reader accepts only the held type it expects, giving its fallback otherwise. Numbers arrive
 * as a LayoutProperty whose kind is checked. flag and color are built on integer, insets on
 * length, and image on the translator or integer. The reader holds only a reference to the map and
 * a pointer to the translator.
 */
#include "toolkit/style/StylePropertyReaders.h"

#include <string>

#include "toolkit/shapes/Shape.h"
#include "toolkit/style/LayoutProperty.h"
#include "toolkit/style/StringImageIdTranslator.h"
#include "toolkit/text/TextRenderer.h"
#include "toolkit/widgets/ButtonView.h"

namespace lumo::zaf {
namespace {

// A null pointer, meaning the name is absent, and a value of another type both give the fallback.
template <class T>
T heldOr(const StyleValue* value, T fallback) {
    return value ? styleValueOr(*value, std::move(fallback)) : std::move(fallback);
}

// The pointer form of any_cast gives null when the held type is not exactly LayoutProperty.
const LayoutProperty* layoutProperty(const StyleValue* value) {
    return value ? std::any_cast<LayoutProperty>(value) : nullptr;
}

}  // namespace

const StyleValue* StylePropertyReader::find(std::string_view name) const {
    const auto found = properties_.find(name);
    return found == properties_.end() ? nullptr : &found->second;
}

std::int32_t StylePropertyReader::integer(std::string_view name, std::int32_t fallback) const {
    const LayoutProperty* held = layoutProperty(find(name));
    // Only the kNumber kind passes, so a pixel length read as an integer gives the fallback.
    return held && held->kind == LayoutProperty::kNumber ? held->value : fallback;
}

bool StylePropertyReader::flag(std::string_view name, bool fallback) const {
    // Any non-zero number reads as true, so 2 and -1 are both true.
    return integer(name, fallback ? 1 : 0) != 0;
}

std::int32_t StylePropertyReader::length(std::string_view name, std::int32_t fallback) const {
    const LayoutProperty* held = layoutProperty(find(name));
    if (!held || (held->kind != LayoutProperty::kPixels && held->kind != LayoutProperty::kNumber)) return fallback;
    return held->value;
}

image::ColorARGB StylePropertyReader::color(std::string_view name, image::ColorARGB fallback) const {
    // The colour passes through int32 and back, so every 32-bit pattern round-trips: a fallback of
    // 0xFF000000 comes back unchanged.
    return static_cast<image::ColorARGB>(integer(name, static_cast<std::int32_t>(fallback)));
}

std::string StylePropertyReader::string(std::string_view name, std::string fallback) const {
    return heldOr(find(name), std::move(fallback));
}

std::shared_ptr<Shape> StylePropertyReader::shape(std::string_view name, std::shared_ptr<Shape> fallback) const {
    return heldOr(find(name), std::move(fallback));
}

std::shared_ptr<TextRenderer> StylePropertyReader::textRenderer(std::string_view name) const {
    return heldOr(find(name), std::shared_ptr<TextRenderer>());
}

std::shared_ptr<ButtonView> StylePropertyReader::buttonView(std::string_view name) const {
    return heldOr(find(name), std::shared_ptr<ButtonView>());
}

Insets StylePropertyReader::insets(std::string_view name, const Insets& fallback) const {
    // A name that is present but holds another type still goes on to the per-side lengths below.
    if (const StyleValue* held = find(name); held && std::any_cast<Insets>(held)) return *std::any_cast<Insets>(held);
    const std::string base(name);
    return Insets{length(base + "-left", fallback.left), length(base + "-top", fallback.top),
                  length(base + "-right", fallback.right), length(base + "-bottom", fallback.bottom)};
}

std::int32_t StylePropertyReader::image(std::string_view name) const {
    const StyleValue* held = find(name);
    if (!held) return -1;
    // A string is never read as a number: an unknown string or a missing translator gives -1.
    if (const auto* text = std::any_cast<std::string>(held)) return translator_ ? translator_->translate(*text) : -1;
    return integer(name, -1);
}

}  // namespace lumo::zaf

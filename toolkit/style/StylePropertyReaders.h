#pragma once
// Typed reads of an object's creation properties. A property that is missing,
// holds another type, or holds a LayoutProperty of a kind the reader does not
// take gives the reader's fallback.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "image/ColorARGB.h"
#include "toolkit/shapes/Insets.h"
#include "toolkit/style/StyleValue.h"

namespace lumo::zaf {

class Shape;
class TextRenderer;
struct ButtonView;
class StringImageIdTranslator;

class StylePropertyReader {
public:
    // translator may be null; both must outlive the reader.
    StylePropertyReader(const StylePropertyMap& properties, StringImageIdTranslator* translator)
        : properties_(properties), translator_(translator) {}

    // A bare number.
    std::int32_t integer(std::string_view name, std::int32_t fallback) const;
    bool flag(std::string_view name, bool fallback) const;
    // Pixels or a bare number; percentages and the other kinds give the fallback.
    std::int32_t length(std::string_view name, std::int32_t fallback) const;
    image::ColorARGB color(std::string_view name, image::ColorARGB fallback) const;
    std::string string(std::string_view name, std::string fallback) const;
    std::shared_ptr<Shape> shape(std::string_view name, std::shared_ptr<Shape> fallback) const;
    std::shared_ptr<TextRenderer> textRenderer(std::string_view name) const;
    std::shared_ptr<ButtonView> buttonView(std::string_view name) const;
    // An Insets value, or else the lengths name + "-left", "-top", "-right"
    // and "-bottom", each falling back to its side of fallback.
    Insets insets(std::string_view name, const Insets& fallback) const;
    // A string through the translator (-1 without one), or a bare number as
    // it stands; anything else is -1.
    std::int32_t image(std::string_view name) const;

private:
    const StyleValue* find(std::string_view name) const;

    const StylePropertyMap& properties_;
    StringImageIdTranslator* translator_;
};

}  // namespace lumo::zaf

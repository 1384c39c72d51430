/*
 * Builds toolkit objects for the zssl parser: parse calls create with each object value's type
 * name and its property map. Each known type reads its settings through get, shape or buttonView,
 * which return the given fallback when a property is absent or of another type. The object is
 * stored in the StyleValue as a shared_ptr to the base type its getters look for. An unknown type
 * returns false. addToolkitRules runs sheet text through a memory stream into the global
 * StyleSheet with this factory.
 */
#pragma once
// Real shapes and layouts from a sheet's object values, for the tests that
// style widget trees from sheet text. Reads only the handful of properties
// those sheets write: lengths and colours as plain or "px" numbers.

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/io/MemoryInputStream.h"
#include "toolkit/layout/FlowLayout.h"
#include "toolkit/layout/GridLayout.h"
#include "toolkit/layout/OverLayout.h"
#include "toolkit/shapes/FilledRectShape.h"
#include "toolkit/shapes/RoundRectShape.h"
#include "toolkit/style/LayoutProperty.h"
#include "toolkit/widgets/ButtonView.h"
#include "toolkit/widgets/FrameView.h"
#include "toolkit/widgets/ScrollTrackView.h"
#include "toolkit/widgets/SliderView.h"
#include "toolkit/zssl/Parser.h"

namespace velmarin::test {

class ToolkitObjectFactory : public lumo::zaf::zssl::ParserObjectFactory {
public:
    bool create(const std::string& type, const lumo::zaf::StylePropertyMap& p, lumo::zaf::StyleValue& value) override {
        using namespace lumo::zaf;
        if (type == "FilledRectShape" || type == "RoundRectShape") {
            SideColors c;
            // Opaque black is the default colour, and all four sides take the same colour. The
            // body defaults to that side colour unless color-body is set.
            const auto base = static_cast<lumo::image::ColorARGB>(get(p, "color", 0xFF000000));
            c.left = c.top = c.right = c.bottom = base;
            c.body = static_cast<lumo::image::ColorARGB>(get(p, "color-body", base));
            // One border width, 1 by default, fills all four insets. FilledRectShape receives the
            // insets twice, and RoundRectShape receives the width as an extra argument beside a
            // radius that defaults to 2.
            const std::int32_t border = get(p, "border-width", 1);
            const Insets widths{border, border, border, border};
            if (type == "FilledRectShape") value = std::shared_ptr<Shape>(new FilledRectShape(c, widths, widths));
            else value = std::shared_ptr<Shape>(new RoundRectShape(c, widths, border, get(p, "border-radius", 2)));
            return true;
        }
        if (type == "FlowLayout") {
            FlowLayout::Settings s;
            s.gapCol = get(p, "gap-col", 5);
            s.gapLine = get(p, "gap-line", 10);
            s.direction = get(p, "flow-dir", 0);
            s.singleLine = get(p, "single-line", 1) != 0;
            s.maximizeLineHeight = get(p, "maximize-line-height", 0) != 0;
            s.alignLine = get(p, "align-line", 0);
            value = std::shared_ptr<Layout>(new FlowLayout(s));
            return true;
        }
        if (type == "GridLayout") {
            GridLayout::Settings s;
            s.rows = get(p, "rows", 0);
            s.cols = get(p, "cols", 0);
            s.gapRow = get(p, "gap-row", 10);
            s.gapCol = get(p, "gap-col", 5);
            s.alignHorizontal = get(p, "align-hor", 0);
            value = std::shared_ptr<Layout>(new GridLayout(s));
            return true;
        }
        if (type == "ButtonView") {
            // These names are indexed by look number up to ButtonModel::kLookCount, so their order
            // and count must follow the model's looks.
            static const char* const looks[] = {"normal", "hovered", "preshov", "selected",
                                                "selhov", "selpreshov", "disabled"};
            auto view = std::make_shared<ButtonView>();
            // Each look falls back to the look-free property. For example, shape-hovered falls
            // back to shape and then to null, and text-color-disabled falls back to text-color and
            // then to black.
            const auto fallbackShape = shape(p, "shape", nullptr);
            for (int i = 0; i < ButtonModel::kLookCount; ++i) {
                const std::string look = looks[i];
                view->shapes[i] = shape(p, "shape-" + look, fallbackShape);
                view->textColor[i] = static_cast<lumo::image::ColorARGB>(
                    get(p, "text-color-" + look, get(p, "text-color", 0xFF000000)));
                view->textLeft[i] = get(p, "text-left-" + look, get(p, "text-left", 0));
                view->textTop[i] = get(p, "text-top-" + look, get(p, "text-top", 0));
            }
            view->alignHorizontal = get(p, "text-align-hor", 0);
            // Vertical text alignment defaults to 1, while horizontal alignment defaults to 0.
            view->alignVertical = get(p, "text-align-ver", 1);
            value = view;
            return true;
        }
        if (type == "FrameView") {
            value = std::make_shared<FrameView>(shape(p, "client-shape", nullptr));
            return true;
        }
        if (type == "SliderView") {
            SliderView::Settings s;
            s.vertical = get(p, "vertical", 0) != 0;
            s.inverted = get(p, "inverted", 0) != 0;
            s.thumbWidth = get(p, "thumb-width", 17);
            s.thumbHeight = get(p, "thumb-height", 17);
            s.thumbCenterX = get(p, "thumb-center-x", 8);
            s.thumbCenterY = get(p, "thumb-center-y", 8);
            s.trackLength = get(p, "track-length", 100);
            s.trackWidth = get(p, "track-width", 5);
            // The thumb is a nested ButtonView object value, as made by the ButtonView branch
            // above.
            s.thumbView = buttonView(p);
            s.trackShape = shape(p, "track-shape", nullptr);
            // Both slider kinds are stored as SliderViewBase, so one getter type reads either.
            value = std::shared_ptr<SliderViewBase>(std::make_shared<SliderView>(s));
            return true;
        }
        if (type == "ScrollTrackView") {
            ScrollTrackView::Settings s;
            s.vertical = get(p, "vertical", 0) != 0;
            s.inverted = get(p, "inverted", 0) != 0;
            s.thumbView = buttonView(p);
            s.trackShape = shape(p, "track-shape", nullptr);
            s.thumbMinLength = get(p, "thumb-min-length", 8);
            value = std::shared_ptr<SliderViewBase>(std::make_shared<ScrollTrackView>(s));
            return true;
        }
        if (type == "ImageId") {
            // ImageId yields a plain number rather than an object, and -1 when no id is given.
            value = get(p, "id", -1);
            return true;
        }
        if (type == "OverLayout") {
            value = std::shared_ptr<Layout>(new OverLayout(get(p, "align-hor", 0), get(p, "align-ver", 0)));
            return true;
        }
        return false;
    }

private:
    // Returns null both when thumb-button-view is absent and when its value is not a ButtonView.
    static std::shared_ptr<lumo::zaf::ButtonView> buttonView(const lumo::zaf::StylePropertyMap& p) {
        const auto found = p.find("thumb-button-view");
        return found == p.end() ? nullptr
                                : lumo::zaf::styleValueOr(found->second, std::shared_ptr<lumo::zaf::ButtonView>());
    }
    static std::shared_ptr<lumo::zaf::Shape> shape(const lumo::zaf::StylePropertyMap& p, const std::string& name,
                                                   std::shared_ptr<lumo::zaf::Shape> fallback) {
        const auto found = p.find(name);
        return found == p.end() ? fallback : lumo::zaf::styleValueOr(found->second, fallback);
    }
    // The fallback is 64-bit so that colour constants above the int32 range, such as 0xFF000000,
    // can be passed; colour callers cast the result back to ColorARGB.
    static std::int32_t get(const lumo::zaf::StylePropertyMap& p, std::string_view name, std::int64_t fallback) {
        const auto found = p.find(name);
        // Only LayoutProperty values count, and their unit is ignored, so "5px" and "5" both give
        // 5. A string or object value gives the fallback.
        const auto* length = found == p.end() ? nullptr : std::any_cast<lumo::zaf::LayoutProperty>(&found->second);
        return length ? length->value : static_cast<std::int32_t>(fallback);
    }
};

// Adds the rules of a sheet that must parse, with real shapes and layouts.
inline void addToolkitRules(std::string_view text) {
    // The stream reads exactly the view's bytes, so the text needs no terminator.
    lumo::io::MemoryInputStream in(text.data(), text.data() + text.size());
    ToolkitObjectFactory factory;
    lumo::zaf::zssl::ParseError error;
    // Rules go into the global sheet. A parse failure ends the test, showing the error's message,
    // line, column and the whole text.
    ASSERT_TRUE(lumo::zaf::zssl::parse(in, &error, lumo::zaf::StyleSheet::getInstance(), factory))
        << error.message << " at " << error.line << ":" << error.column << " in " << text;
}

}  // namespace velmarin::test

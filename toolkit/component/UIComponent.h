#pragma once
// The base of every toolkit widget: a component whose geometry and behaviour
// come from the style sheet.
//
// At construction the component joins its parent, matches the style rules
// once and reads its common properties from them: layout, size and its
// limits, depth, visibility, placement, margins, paddings, springs, opacity,
// tool tip and explicit focus neighbours. Later changes of the sheet do not
// reach it. Sizes come from those lengths and from the preferred size each
// widget reports; the layout arranges the children whenever the size is set.
//
// Lengths resolve as pixels or as a percentage of a reference size; every
// other kind counts as not given. A limit or inset of 1,000,000 or more is
// unbounded. The focus moves in tab order, wrapping inside the nearest
// "Frame", to the first or last widget, or in a direction: to an explicit
// neighbour named by the style, else to the widget whose centre lies best
// ahead (distance along the direction weighs a hundred times the distance
// itself).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "image/Rect.h"
#include "screen/compo/KeyListener.h"
#include "toolkit/component/Size.h"
#include "toolkit/shapes/Insets.h"
#include "toolkit/style/LayoutProperty.h"
#include "toolkit/style/StyledComponent.h"

namespace lumo::zaf {

class Layout;
class ToolTip;

class UIComponent : public StyledComponent {
public:
    // The style lengths, in the order they are read.
    enum StyleLength : int {
        kWidth, kMinWidth, kMaxWidth, kHeight, kMinHeight, kMaxHeight, kZIndex, kVisible, kPosition,
        kLeft, kTop, kMarginLeft, kMarginTop, kMarginRight, kMarginBottom,
        kPaddingLeft, kPaddingTop, kPaddingRight, kPaddingBottom,
        kSpringLeft, kSpringTop, kSpringRight, kSpringBottom, kOpacity,
        kStyleLengthCount
    };
    // Directions of moveFocus.
    enum FocusDirection : int {
        kFocusNone, kFocusLeft, kFocusUp, kFocusRight, kFocusDown, kFocusFirst, kFocusLast, kFocusNext, kFocusPrevious
    };

    // Joins parent (may be null) before the style is read, so selectors
    // naming ancestors match. The component starts hidden unless the style
    // says "visible: 1".
    UIComponent(imagecompo::Component* parent, std::string id, std::string styleClass, std::string typeName);
    ~UIComponent() override;

    virtual void onSizeChanged() {}
    virtual Size getPreferredSize() = 0;
    virtual Insets getViewInsets() = 0;
    // Only widgets that take part in keyboard navigation, when enabled.
    virtual bool isEnabled() { return false; }
    // The direction a key event asks for through the key bindings, or kFocusNone.
    virtual int keyToFocusDirection(const imagecompo::KeyEvent& event);
    virtual bool isFocusKey(const imagecompo::KeyEvent& event) { return keyToFocusDirection(event) != kFocusNone; }
    virtual void handleFocusKey(const imagecompo::KeyEvent& event) { moveFocus(keyToFocusDirection(event)); }
    // Only while this component holds the focus.
    virtual void moveFocus(int direction);
    virtual UIComponent* findFocusTarget(int direction);

    void setLayout(std::shared_ptr<Layout> layout) { layout_ = std::move(layout); }
    const std::shared_ptr<Layout>& getLayout() const { return layout_; }
    const std::string& getKeyFocusId(int direction) const;

    // The outermost ancestor reached through toolkit parents.
    UIComponent* getTopUIComponent();
    // This component and its toolkit descendants, depth first.
    UIComponent* findById(const std::string& id);

    Size computeSize(Size available);
    // The height at a width other than the computed one, as a layout's
    // springs or fill may give: the style's height when given, else the
    // preferred height for that width (children that wrap take fewer lines
    // when wider), within the limits.
    std::int32_t computeHeightFor(std::int32_t width, Size available);
    Size getPreferredSizeFor(Size size);
    Size getLayoutPreferredSize(Size size);
    std::int32_t clampWidth(std::int32_t width, Size available) const;
    std::int32_t clampHeight(std::int32_t height, Size available) const;

    void setSize(Size available, Size size);
    // The area pack sizes into: the parent's bounds, or 640 x 480 without a parent.
    Size getPackingArea() const;
    void pack() { packWithin(getPackingArea()); }
    void packWithin(Size available) { setSize(available, computeSize(available)); }
    Size getAvailableSize() const { return availableSize_; }

    // Adds the style's "left" and "top" when the position is given; an
    // absolute position uses them alone.
    void placeAt(std::int32_t x, std::int32_t y);
    void centerInParent();

    bool isAbsolute() const { return lengths_[kPosition] == LayoutProperty{LayoutProperty::kPosition, 1}; }
    Rect getAbsoluteBounds(Size available);
    Insets getMargins(Size available) const;
    // Left, top, right, bottom.
    Insets getSprings() const;
    Insets getPaddingInsets(Size size);
    bool hasFiniteViewInsets();
    // The style's opacity, 255 unless a plain number.
    std::int32_t getOpacity() const;

    bool isFocusTarget() { return isEnabled() && isFocusable() && isVisible(); }
    bool isFocusContainer() const { return isFocusable() && isVisible(); }
    UIComponent* getFirstFocusTarget();
    UIComponent* getLastFocusTarget();

    void setToolTip(ToolTip* toolTip);
    ToolTip* getToolTip() const { return toolTip_; }
    void setToolTipText(const std::u16string& text);

private:
    // A component found by the directional search and its score.
    struct Scored {
        UIComponent* component = nullptr;
        double score = 0;
    };

    void readStyle();
    UIComponent* findInTabOrder(bool forward);
    UIComponent* searchDirection(std::int32_t dx, std::int32_t dy);
    static Scored searchChildren(UIComponent* container, const Rect& origin, double ux, double uy);

    std::shared_ptr<Layout> layout_;
    Size availableSize_;
    std::array<LayoutProperty, kStyleLengthCount> lengths_{};
    ToolTip* toolTip_ = nullptr;
    // Left, up, right, down.
    std::array<std::string, 4> keyFocus_;
};

// Pixels, or percent of reference; false for every other kind.
bool resolveLength(const LayoutProperty& length, std::int32_t reference, std::int32_t& out);
// The resolved length, or 0.
std::int32_t resolveOrZero(const LayoutProperty& length, std::int32_t reference);

}  // namespace lumo::zaf

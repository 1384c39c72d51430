/*
 * Reads a component's style-sheet properties and turns them into sizes, positions, insets, opacity
 * and a tool tip for the layout to use. readStyle fills lengths_ in StyleLength order from
 * kLengths, and sets depth, visibility, focus neighbours and the tool tip along the way.
 * computeSize resolves the given width and height, asks for the preferred size for any side not
 * given, and clamps the result. setSize stores the available size, sets the bounds and then lets
 * the layout arrange the children. Tool tips are reference counted: setToolTip holds one reference
 * and takes its own tip out of the tree when the tip is replaced.
 */
#include "toolkit/component/UIComponent.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/text/TextEncoding.h"
#include "toolkit/component/ToolTip.h"
#include "toolkit/layout/Layout.h"
#include "toolkit/style/StyleGetters.h"

namespace lumo::zaf {
namespace {

using Kind = LayoutProperty::Kind;

// One style property name and the value used when no matching rule gives that property.
struct LengthDefault {
    std::string_view name;
    LayoutProperty fallback;
};

constexpr LayoutProperty kAuto{Kind::kAuto, 0};
constexpr LayoutProperty kNoLength{Kind::kNone, 0};
constexpr LayoutProperty kZeroPixels{Kind::kPixels, 0};
constexpr LayoutProperty number(std::int32_t n) { return LayoutProperty{Kind::kNumber, n}; }

// Entry i must stay in StyleLength order, because readStyle reads kLengths[i] into lengths_[i] and
// tests i against kZIndex and kVisible. The "auto" paddings resolve to 0 through resolveOrZero.
// The default "position" has kind kPosition and value 0, so "left" and "top" apply without making
// the component absolute.
constexpr std::array<LengthDefault, UIComponent::kStyleLengthCount> kLengths = {{
    {"width", kAuto},
    {"min-width", kNoLength},
    {"max-width", kNoLength},
    {"height", kAuto},
    {"min-height", kNoLength},
    {"max-height", kNoLength},
    {"z-index", number(0)},
    {"visible", number(-1)},
    {"position", LayoutProperty{Kind::kPosition, 0}},
    {"left", kZeroPixels},
    {"top", kZeroPixels},
    {"margin-left", kZeroPixels},
    {"margin-top", kZeroPixels},
    {"margin-right", kZeroPixels},
    {"margin-bottom", kZeroPixels},
    {"padding-left", kAuto},
    {"padding-top", kAuto},
    {"padding-right", kAuto},
    {"padding-bottom", kAuto},
    {"spring-left", number(0)},
    {"spring-top", number(0)},
    {"spring-right", number(0)},
    {"spring-bottom", number(0)},
    {"opacity", number(255)},
}};

// Index 0 to 3 is the direction minus kFocusLeft, which is how getKeyFocusId reads keyFocus_.
constexpr std::array<std::string_view, 4> kKeyFocusNames = {"key-focus-left", "key-focus-up", "key-focus-right",
                                                            "key-focus-down"};

// An inset at or above kUnbounded counts as absent and adds nothing to the padding.
std::int32_t sideOrZero(std::int32_t inset) { return inset >= kUnbounded ? 0 : inset; }

// Only kNumber lengths carry a plain count; auto, pixels and the other kinds give 0.
std::int32_t numberOrZero(const LayoutProperty& length) { return length.kind == Kind::kNumber ? length.value : 0; }

}  // namespace

// Example: kPercent 50 against reference 300 gives 150. The 64-bit product keeps large values from
// overflowing before the division, and the result saturates. Auto, none and number lengths leave
// out untouched and return false.
bool resolveLength(const LayoutProperty& length, std::int32_t reference, std::int32_t& out) {
    if (length.kind == Kind::kPixels) {
        out = length.value;
        return true;
    }
    if (length.kind == Kind::kPercent) {
        out = saturateToInt32(std::int64_t{length.value} * reference / 100);
        return true;
    }
    return false;
}

std::int32_t resolveOrZero(const LayoutProperty& length, std::int32_t reference) {
    std::int32_t out = 0;
    return resolveLength(length, reference, out) ? out : 0;
}

UIComponent::UIComponent(imagecompo::Component* parent, std::string id, std::string styleClass, std::string typeName)
    : StyledComponent(std::move(id), std::move(styleClass), std::move(typeName)) {
    if (parent) parent->addChild(this);
    readStyle();
}

// Releases this component's reference to its tip and removes the tip from the tree if this
// component still owns it.
UIComponent::~UIComponent() { setToolTip(nullptr); }

void UIComponent::readStyle() {
    const StyleMapList maps = StyleSheet::getInstance().collectMatchingRules(this);
    layout_ = getCollectedLayout(maps, "layout");
    for (int i = 0; i < kStyleLengthCount; ++i) {
        lengths_[i] = getCollectedLayoutProperty(maps, kLengths[i].name, kLengths[i].fallback);
        if (i == kZIndex) {
            // Depth is the negated z-index, so z-index 3 gives depth -3. Negating in 64 bits keeps
            // the most negative int32 from overflowing; that case saturates to the largest int32.
            setDepth(saturateToInt32(-std::int64_t{numberOrZero(lengths_[i])}));
        } else if (i == kVisible) {
            const LayoutProperty& visible = lengths_[i];
            // A kind other than number, or the number 0, hides the component, and 1 shows it. Any
            // other number, such as the default -1, leaves the visibility as it is.
            if (visible.kind != Kind::kNumber || visible.value == 0) setVisible(false);
            else if (visible.value == 1) setVisible(true);
        }
    }
    const std::string toolTipText = getCollectedString(maps, "tooltip-text");
    for (std::size_t i = 0; i < kKeyFocusNames.size(); ++i) keyFocus_[i] = getCollectedString(maps, kKeyFocusNames[i]);
    // Style sheets are Shift_JIS, whatever the system's code page. A tool tip
    // takes none of its own: a rule giving tool tips to tool tips would
    // otherwise make them without end.
    if (!toolTipText.empty() && getTypeName() != ToolTip::kTypeName)
        setToolTipText(text::stringToWString(toolTipText, 932));
}

const std::string& UIComponent::getKeyFocusId(int direction) const {
    static const std::string none;
    // Directions outside left to down, such as kFocusFirst, return one shared empty string, which
    // means no explicit neighbour.
    return direction >= kFocusLeft && direction <= kFocusDown ? keyFocus_[direction - kFocusLeft] : none;
}

UIComponent* UIComponent::getTopUIComponent() {
    // The walk stops at the first ancestor that is not a UIComponent, so a plain Component root is
    // never returned.
    UIComponent* top = this;
    while (auto* parent = dynamic_cast<UIComponent*>(top->getParent())) top = parent;
    return top;
}

UIComponent* UIComponent::findById(const std::string& id) {
    // The search is pre-order: this component first, then each toolkit child's subtree in child
    // order. With duplicate ids the first match wins, and non-toolkit children are skipped
    // together with their subtrees.
    if (getId() == id) return this;
    for (std::size_t i = 0; i < getChildCount(); ++i) {
        if (auto* child = dynamic_cast<UIComponent*>(getChild(i)))
            if (UIComponent* found = child->findById(id)) return found;
    }
    return nullptr;
}

// ---- Sizes ----

std::int32_t UIComponent::clampWidth(std::int32_t width, Size available) const {
    // The minimum is applied before the maximum, so the maximum wins when the two conflict: min
    // 200 and max 100 give 100. Limits that do not resolve, such as the default "none", are
    // skipped.
    std::int32_t limit = 0;
    if (resolveLength(lengths_[kMinWidth], available.width, limit)) width = std::max(width, limit);
    if (resolveLength(lengths_[kMaxWidth], available.width, limit)) width = std::min(width, limit);
    return width;
}

std::int32_t UIComponent::clampHeight(std::int32_t height, Size available) const {
    std::int32_t limit = 0;
    if (resolveLength(lengths_[kMinHeight], available.height, limit)) height = std::max(height, limit);
    if (resolveLength(lengths_[kMaxHeight], available.height, limit)) height = std::min(height, limit);
    return height;
}

Size UIComponent::computeSize(Size available) {
    Size size;
    // resolveLength writes into size only on success, so a side that is not given still holds its
    // default here.
    const bool hasWidth = resolveLength(lengths_[kWidth], available.width, size.width);
    const bool hasHeight = resolveLength(lengths_[kHeight], available.height, size.height);
    if (!hasWidth || !hasHeight) {
        // A resolved side is passed on as the constraint. For example, a fixed width of 200 with
        // an auto height asks for the preferred height at width 200.
        const Size preferred = getPreferredSizeFor(
            Size{hasWidth ? size.width : available.width, hasHeight ? size.height : available.height});
        if (!hasWidth) size.width = preferred.width;
        if (!hasHeight) size.height = preferred.height;
    }
    // Limits given as percentages refer to the available size, not to the computed one.
    return Size{clampWidth(size.width, available), clampHeight(size.height, available)};
}

std::int32_t UIComponent::computeHeightFor(std::int32_t width, Size available) {
    std::int32_t height = 0;
    if (!resolveLength(lengths_[kHeight], available.height, height))
        height = getPreferredSizeFor(Size{width, available.height}).height;
    return clampHeight(height, available);
}

Size UIComponent::getPreferredSizeFor(Size size) {
    // A leaf uses its own preferred size. A component with children takes the larger of its own
    // size and the layout's size on each side.
    const Size own = getPreferredSize();
    if (getChildCount() == 0) return own;
    const Size laidOut = getLayoutPreferredSize(size);
    return Size{std::max(own.width, laidOut.width), std::max(own.height, laidOut.height)};
}

Size UIComponent::getLayoutPreferredSize(Size size) {
    // Without a layout, the current bounds count as the preferred size.
    if (!layout_) return Size{getBounds().width, getBounds().height};
    const Insets p = getPaddingInsets(size);
    // Padding larger than the size gives an inner size of 0 rather than a negative one.
    const Size inner{saturateToInt32(std::max<std::int64_t>(std::int64_t{size.width} - p.left - p.right, 0)),
                     saturateToInt32(std::max<std::int64_t>(std::int64_t{size.height} - p.top - p.bottom, 0))};
    const Size content = layout_->getPreferredSize(*this, inner);
    // Example: content 100 wide with left and right padding of 4 and 6 comes out 110 wide.
    return Size{saturateToInt32(std::int64_t{content.width} + p.left + p.right),
                saturateToInt32(std::int64_t{content.height} + p.top + p.bottom)};
}

void UIComponent::setSize(Size available, Size size) {
    const std::int32_t width = clampWidth(size.width, available);
    const std::int32_t height = clampHeight(size.height, available);
    // Stored before the layout runs, so children reached through doLayout, and fitPreferredSize,
    // see the new available size.
    availableSize_ = available;
    setBounds(getBounds().x, getBounds().y, width, height);
    // Held: the layout's children may call back into anything.
    const std::shared_ptr<Layout> layout = layout_;
    if (layout) layout->doLayout(*this);
    // Runs after the layout, so the children are already arranged when it is called.
    onSizeChanged();
}

Size UIComponent::getPackingArea() const {
    const Component* parent = getParent();
    return parent ? Size{parent->getBounds().width, parent->getBounds().height} : Size{640, 480};
}

// ---- Placement ----

void UIComponent::placeAt(std::int32_t x, std::int32_t y) {
    const Component* parent = getParent();
    if (!parent) return;
    std::int64_t left = 0, top = 0;
    // With the default kPosition kind, "left" and "top" are always added. Any other kind of
    // "position" skips them.
    if (lengths_[kPosition].kind == Kind::kPosition) {
        left = resolveOrZero(lengths_[kLeft], parent->getBounds().width);
        top = resolveOrZero(lengths_[kTop], parent->getBounds().height);
    }
    // An absolute component ignores x and y. Otherwise, x 10 and y 20 with left 5 and top 0 place
    // it at (15, 20), with the sum saturated.
    if (isAbsolute()) setPosition(saturateToInt32(left), saturateToInt32(top));
    else setPosition(saturateToInt32(x + left), saturateToInt32(y + top));
}

void UIComponent::centerInParent() {
    const Component* parent = getParent();
    if (!parent) return;
    const Rect& p = parent->getBounds();
    const Rect& b = getBounds();
    placeAt(saturateToInt32(std::int64_t{p.x} + p.width / 2 - b.width / 2 - b.x),
            saturateToInt32(std::int64_t{p.y} + p.height / 2 - b.height / 2 - b.y));
}

Rect UIComponent::getAbsoluteBounds(Size available) {
    const Size size = computeSize(available);
    // "left" and "top" resolve against the available size and the size comes from computeSize;
    // margins take no part here.
    return Rect{resolveOrZero(lengths_[kLeft], available.width), resolveOrZero(lengths_[kTop], available.height),
                size.width, size.height};
}

Insets UIComponent::getMargins(Size available) const {
    // Absolute components take no margins.
    if (isAbsolute()) return Insets{};
    return Insets{resolveOrZero(lengths_[kMarginLeft], available.width),
                  resolveOrZero(lengths_[kMarginTop], available.height),
                  resolveOrZero(lengths_[kMarginRight], available.width),
                  resolveOrZero(lengths_[kMarginBottom], available.height)};
}

Insets UIComponent::getSprings() const {
    return Insets{numberOrZero(lengths_[kSpringLeft]), numberOrZero(lengths_[kSpringTop]),
                  numberOrZero(lengths_[kSpringRight]), numberOrZero(lengths_[kSpringBottom])};
}

// Each side is the view inset (0 when unbounded) plus the padding resolved against size. For
// example, a view inset of 4 and padding of 10% of 200 give 24.
Insets UIComponent::getPaddingInsets(Size size) {
    const Insets v = getViewInsets();
    const auto side = [](std::int32_t view, const LayoutProperty& padding, std::int32_t reference) {
        return saturateToInt32(std::int64_t{sideOrZero(view)} + resolveOrZero(padding, reference));
    };
    return Insets{side(v.left, lengths_[kPaddingLeft], size.width), side(v.top, lengths_[kPaddingTop], size.height),
                  side(v.right, lengths_[kPaddingRight], size.width),
                  side(v.bottom, lengths_[kPaddingBottom], size.height)};
}

bool UIComponent::hasFiniteViewInsets() {
    const Insets v = getViewInsets();
    return v.left < kUnbounded && v.top < kUnbounded && v.right < kUnbounded && v.bottom < kUnbounded;
}

std::int32_t UIComponent::getOpacity() const {
    const LayoutProperty& opacity = lengths_[kOpacity];
    // Example: 300 clamps to 255 and -5 clamps to 0.
    return opacity.kind == Kind::kNumber ? std::clamp(opacity.value, 0, 255) : 255;
}

// ---- Tool tip ----

void UIComponent::setToolTip(ToolTip* toolTip) {
    // Setting the same tip again does nothing, so its reference count is neither raised twice nor
    // dropped.
    if (toolTip == toolTip_) return;
    // The new reference is taken before the old one is given up.
    if (toolTip) toolTip->addRef();
    if (ToolTip* old = std::exchange(toolTip_, toolTip)) {
        // A tip stands in the tree only for its owner: it leaves with it, or
        // every window opened and closed would leave one behind at the root.
        if (old->getOwner() == this) {
            // This runs only while the old tip still names this component as owner; a tip that has
            // moved to another owner stays where it is.
            old->setOwner(nullptr);
            if (imagecompo::Component* parent = old->getParent()) parent->removeChild(old);
        }
        // Drops the reference this component held.
        old->release();
    }
    if (toolTip_) toolTip_->setOwner(this);
}

void UIComponent::setToolTipText(const std::u16string& text) {
    Component* root = this;
    while (root->getParent()) root = root->getParent();
    // The "_ToolTipText" suffix on the id and class lets style rules target the tip apart from its
    // owner.
    auto* tip = new ToolTip(root, getId() + "_ToolTipText", getStyleClass() + "_ToolTipText");
    tip->setText(text);
    tip->invalidate();
    setToolTip(tip);
    tip->release();  // the tree and this component hold it
}

}  // namespace lumo::zaf

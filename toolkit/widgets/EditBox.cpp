/*
 * Holds a single line as one code point per element, with a caret, a selection (anchor and end in
 * either order) and a horizontal scroll. keyPressed handles movement and Ctrl+C, V and X; keyTyped
 * inserts characters, joining surrogate pairs across two events. Mouse presses map x to an index
 * through indexAtX, and drags extend the selection under mouse capture. Caret moves go through
 * setCaretPosition, which updates the caret rectangle, restarts the blink timer and scrolls the
 * caret into view. Geometry comes from the current state's shape; without a view, renderer or
 * non-empty content area the field is not laid out and the caret takes a default rectangle.
 */
#include "toolkit/widgets/EditBox.h"

#include <algorithm>
#include <utility>

#include "image/ImageBitmap.h"
#include "platform/core/Clipboard.h"
#include "platform/core/WinDefs.h"
#include "platform/text/TextEncoding.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "screen/screen2d/Canvas.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/widgets/ContentRect.h"

namespace lumo::zaf {
namespace {

using imagecompo::KeyEvent;

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::int32_t kLayoutMode = 2;

using text::combineSurrogates;
using text::isHighSurrogate;
using text::isLowSurrogate;

// The code point at the cursor, which advances past it; a surrogate without
// its partner is U+FFFD and takes only its own unit.
char32_t nextCodePoint(std::u16string_view units, std::size_t& cursor) {
    const char32_t c = text::nextCodePoint(units, cursor);
    return text::isSurrogate(c) ? kReplacement : c;
}

// Controls are never part of a line of text: CR, LF and tab from a paste, DEL
// from Ctrl+Backspace.
bool isControl(char32_t unit) { return unit < 32 || unit == 0x7F; }

}  // namespace

EditBox::EditBox(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponent(parent, std::move(id), std::move(styleClass), kTypeName) {
    // The style's view value, or null when none is set.
    setView(findStyleValueOfType<std::shared_ptr<EditBoxView>>(this, "view", nullptr));
    addFocusListener(this);
    addKeyListener(this);
    using imagecompo::RoutedMouseList;
    for (RoutedMouseList list :
         {imagecompo::kMouseLeftButtonDownList, imagecompo::kMouseLeftButtonUpList, imagecompo::kMouseMoveList})
        addRoutedMouseListener(list, this);
    setFocusable(true);
    // Not laid out yet, so this is the default caret rectangle at the origin.
    caretRect_ = computeCaretRect();
    setVisible(true);
}

EditBox::~EditBox() {
    // Stops the blink timer so no tick reaches a destroyed field.
    cancel(this);
    if (view_) view_->detachShapes();
}

void EditBox::setView(std::shared_ptr<EditBoxView> view) {
    // The old view is detached before the new one is attached, keeping attach and detach paired.
    if (view_) view_->detachShapes();
    view_ = std::move(view);
    if (view_) view_->attachShapes();
}

// ---- Text ----

std::size_t EditBox::insertText(std::size_t index, std::u16string_view text) {
    // Stops at maxLength_ code points: with 3 free places, a 10-character text inserts its first
    // 3. The count lets the caller advance the caret.
    const std::size_t at = std::min(index, text_.size());
    std::size_t inserted = 0;
    for (std::size_t cursor = 0; cursor < text.size() && text_.size() < maxLength_;) {
        const char32_t ch = nextCodePoint(text, cursor);
        text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(at + inserted), ch);
        ++inserted;
    }
    return inserted;
}

void EditBox::insertString(std::u16string_view text) {
    deleteSelection();
    // A full field or empty text returns after the selection is deleted, leaving the caret in
    // place.
    if (text.empty() || text_.size() >= maxLength_) return;
    const std::size_t inserted = insertText(caret_, text);
    setCaretPosition(caret_ + inserted, false);
    invalidate();
}

void EditBox::setText(std::u16string_view text) {
    // Clears the selection; the caret stays at 0 afterwards, and text past maxLength_ is cut.
    setCaretPosition(0, false);
    text_.clear();
    invalidate();
    insertText(0, text);
    invalidate();
}

void EditBox::setMaxLength(std::size_t n) {
    // selectionFirst and selectionLast clamp to the text size, so a selection past the new end
    // still reads in range.
    if (text_.size() > n) text_.resize(n);
    maxLength_ = n;
}

std::u16string EditBox::getTextRange(std::size_t first, std::size_t end) const {
    // first is not clamped, but the loop gives empty text when first is past end.
    end = std::min(end, text_.size());
    std::u16string out;
    // Each code point is encoded back into one or two UTF-16 units.
    for (std::size_t i = first; i < end; ++i) out += text::codePointToWString(text_[i]);
    return out;
}

std::u16string EditBox::getSelectedText() const {
    return hasSelection() ? getTextRange(selectionFirst(), selectionLast()) : std::u16string{};
}

std::size_t EditBox::selectionFirst() const {
    // Example: anchor 7, end 2, size 5 give first 2 and last 5.
    return std::min(std::min(selectionAnchor_, text_.size()), std::min(selectionEnd_, text_.size()));
}

std::size_t EditBox::selectionLast() const {
    return std::max(std::min(selectionAnchor_, text_.size()), std::min(selectionEnd_, text_.size()));
}

void EditBox::setSelection(std::size_t anchor, std::size_t end) {
    selectionAnchor_ = anchor;
    selectionEnd_ = end;
    invalidate();
}

// ---- Geometry ----

int EditBox::currentState() const {
    // Disabled wins over focus.
    if (!enabled_) return EditBoxView::kDisabled;
    // Asking for the focus walks the parents and changes nothing.
    return const_cast<EditBox*>(this)->hasFocus() ? EditBoxView::kFocused : EditBoxView::kNormal;
}

// Null when there is no view or no shape for the state.
Shape* EditBox::currentShape() const { return view_ ? view_->shapes[currentState()].get() : nullptr; }

// Uses the current shape's insets, so the area can change with the state.
Rect EditBox::contentRect() const {
    Shape* shape = currentShape();
    // With no shape the area is empty, which makes isLaidOut false.
    if (!shape) return Rect{};
    const Insets i = shape->getInsets();
    const Rect& b = getBounds();
    return Rect{saturateToInt32(std::int64_t{b.x} + i.left), saturateToInt32(std::int64_t{b.y} + i.top),
                saturateToInt32(std::int64_t{b.width} - i.left - i.right),
                saturateToInt32(std::int64_t{b.height} - i.top - i.bottom)};
}

bool EditBox::isLaidOut() const { return view_ && view_->textRenderer && !contentRect().isEmpty(); }

std::int32_t EditBox::advanceOf(char32_t ch) const {
    std::int32_t left = 0, ink = 0, right = 0;
    // Needs the view and its renderer; callers check isLaidOut or the renderer first. The advance
    // is left bearing, ink and right bearing together.
    view_->textRenderer->measureText(ch, &left, &ink, &right);
    return left + ink + right;
}

std::int32_t EditBox::xOfIndex(std::size_t index) const {
    // Example: content x 4, scroll 10 and advances 7 and 8 put index 2 at 4 - 10 + 15 = 9.
    std::int64_t x = std::int64_t{contentRect().x} - scrollX_;
    const std::size_t end = std::min(index, text_.size());
    for (std::size_t i = 0; i < end; ++i) x += advanceOf(text_[i]);
    return saturateToInt32(x);
}

std::int64_t EditBox::indexAtX(std::int32_t x) const {
    // -1 tells the mouse handlers to leave the caret where it is.
    if (text_.empty()) return -1;
    if (!isLaidOut()) return 0;
    std::int64_t gx = std::int64_t{contentRect().x} - scrollX_;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const std::int32_t advance = advanceOf(text_[i]);
        // Midpoint rule: a glyph at 20 with advance 10 gives index i for x 24 (25 > 24) and the
        // next index for x 26.
        if (gx + advance / 2 > x) return static_cast<std::int64_t>(i);
        gx += advance;
    }
    return static_cast<std::int64_t>(text_.size());
}

Rect EditBox::computeCaretRect() const {
    const std::int32_t width = view_ ? view_->effectiveCaretWidth() : 3;
    const std::int32_t height = view_ ? view_->effectiveCaretHeight() : 16;
    if (!isLaidOut()) return Rect{0, 0, width, height};
    return Rect{xOfIndex(caret_), saturateToInt32(std::int64_t{contentRect().y} - scrollY_), width, height};
}

void EditBox::updateCaretRect() {
    // Clamped because the text can shrink under the caret, as setMaxLength does.
    caret_ = std::min(caret_, text_.size());
    const Rect next = computeCaretRect();
    // Only a moved caret repaints its old and new places.
    if (next != caretRect_) {
        invalidate(caretRect_);
        invalidate(next);
        caretRect_ = next;
    }
    setImePosition(caretRect_.x, caretRect_.y);
}

void EditBox::scrollToCaret() {
    const Rect c = contentRect();
    if (c.isEmpty()) return;
    const Rect& k = caretRect_;
    const std::int64_t right = std::int64_t{k.x} + k.width;
    const std::int64_t limit = std::int64_t{c.x} + c.width;
    if (k.x < c.x) {
        // Example: content x 4, caret x -6 and scroll 30 give scroll 20; the scroll never goes
        // below 0.
        scrollX_ = saturateToInt32(std::max<std::int64_t>(0, std::int64_t{scrollX_} + k.x - c.x));
    } else if (right > limit) {
        scrollX_ = saturateToInt32(std::int64_t{scrollX_} + (right - limit));
    } else {
        return;
    }
    // The caret rectangle is recomputed with the new scroll, and all is repainted because the text
    // shifted.
    updateCaretRect();
    invalidate();
}

void EditBox::restartBlink() {
    scheduleWithFixedDelay(this, kBlinkMs, kBlinkMs);
    // Each move shows the caret at once; run then toggles it every kBlinkMs.
    caretShown_ = true;
    invalidate(caretRect_);
}

void EditBox::setCaretPosition(std::size_t index, bool extend) {
    if (extend) {
        // An existing anchor is kept; otherwise the old caret becomes the anchor, so caret 3 and
        // Shift+Right select from 3 to 4.
        setSelection(hasSelection() ? selectionAnchor_ : caret_, index);
    } else {
        selectionAnchor_ = selectionEnd_ = 0;
        invalidate();
    }
    // The selection is already updated even when the caret does not move.
    if (index > text_.size() || index == caret_) return;
    caret_ = index;
    updateCaretRect();
    restartBlink();
    scrollToCaret();
}

void EditBox::moveToEnd(bool extend) {
    if (caret_ < text_.size()) setCaretPosition(text_.size(), extend);
}

// ---- Editing ----

void EditBox::deleteSelection() {
    if (!hasSelection()) return;
    const std::size_t first = selectionFirst();
    text_.erase(text_.begin() + static_cast<std::ptrdiff_t>(first),
                text_.begin() + static_cast<std::ptrdiff_t>(selectionLast()));
    selectionAnchor_ = selectionEnd_ = 0;
    invalidate();
    setCaretPosition(first, false);
    invalidate();
}

void EditBox::deleteBackward() {
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    if (caret_ == 0) return;
    // One element is one code point, so a surrogate pair goes in one step.
    text_.erase(text_.begin() + static_cast<std::ptrdiff_t>(caret_ - 1));
    setCaretPosition(caret_ - 1, false);
    invalidate();
}

void EditBox::deleteForward() {
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    if (caret_ >= text_.size()) return;
    text_.erase(text_.begin() + static_cast<std::ptrdiff_t>(caret_));
    invalidate();
}

void EditBox::insertCodePoint(char32_t ch) {
    deleteSelection();
    // A full field still loses its selection, but nothing is inserted.
    if (text_.size() >= maxLength_) return;
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(caret_), ch);
    setCaretPosition(caret_ + 1, false);
    invalidate();
}

void EditBox::copy() {
    if (!hasSelection()) return;
    util::setClipboardText(getSelectedText());
    // Copy clears the selection but keeps the text.
    selectionAnchor_ = selectionEnd_ = 0;
    invalidate();
}

void EditBox::cut() {
    if (!hasSelection()) return;
    util::setClipboardText(getSelectedText());
    deleteSelection();
}

void EditBox::paste() {
    std::u16string text;
    if (!util::getClipboardText(text)) return;
    // Control units are removed so pasted text stays on one line; surrogate units are not controls
    // and pass.
    std::erase_if(text, [](char16_t unit) { return isControl(unit); });
    deleteSelection();
    insertString(text);
}

// ---- Component ----

void EditBox::paintSelf(screen2d::Canvas& canvas) {
    Shape* shape = currentShape();
    if (!shape) return;
    image::ImageBitmap& target = *canvas.getImage();
    shape->draw(target, getBounds(), getOpacity());

    const Rect content = contentRect();
    const Rect savedClip = target.getClipRect();
    Rect clip;
    intersectRects(clip, content.translated(target.getOffsetX(), target.getOffsetY()), savedClip);
    // Nothing of the content is visible; the clip is not yet changed, so nothing needs restoring.
    if (clip.isEmpty()) return;
    target.setClipRect(clip);
    if (const auto& renderer = view_->textRenderer) {
        renderer->setColor(view_->textColor[currentState()]);
        std::int64_t x = std::int64_t{content.x} - scrollX_;
        const std::int32_t y = saturateToInt32(std::int64_t{content.y} - scrollY_);
        for (const char32_t ch : text_) {
            // Glyphs wholly right of the field are not drawn.
            if (x >= std::int64_t{content.x} + content.width) break;
            renderer->drawText(target, saturateToInt32(x), y, ch);
            x += advanceOf(ch);
        }
    }
    if (caretShown_) target.invertRect(caretRect_.x, caretRect_.y, caretRect_.width, caretRect_.height);
    if (hasSelection() && isLaidOut()) {
        const std::int32_t left = xOfIndex(selectionFirst());
        const std::int32_t right = xOfIndex(selectionLast());
        // The selection band covers the full content height.
        target.invertRect(left, content.y, right - left, content.height);
    }
    target.setClipRect(savedClip);
}

bool EditBox::acceptsPoint(std::int32_t x, std::int32_t y) {
    // Without a view every point hits.
    if (!view_) return true;
    if (Shape* shape = currentShape()) return shape->hitTest(x, y, getBounds());
    return getBounds().containsPoint(x, y);
}

Insets EditBox::getViewInsets() {
    Shape* shape = currentShape();
    return shape ? shape->getInsets() : Insets{};
}

Size EditBox::getPreferredSize() {
    if (!view_) return Size{};
    // The preferred size is a fixed sample text's measure plus the normal shape's insets, not
    // below that shape's minimum.
    const Size text = measureTextSize(view_->textRenderer.get(), u"ABCDEFGHIJKLMN", kLayoutMode);
    Shape* normal = view_->shapes[EditBoxView::kNormal].get();
    if (!normal) return text;
    const Insets i = normal->getInsets();
    // Insets at or past kUnbounded count as zero.
    const auto inset = [](std::int32_t v) -> std::int64_t { return v < kUnbounded ? v : 0; };
    const std::int64_t width = std::int64_t{text.width} + inset(i.left) + inset(i.right);
    const std::int64_t height = std::int64_t{text.height} + inset(i.top) + inset(i.bottom);
    return Size{std::max(saturateToInt32(width), normal->getMinWidth()),
                std::max(saturateToInt32(height), normal->getMinHeight())};
}

bool EditBox::key(const KeyEvent& event) {
    if (!enabled_) return false;
    // While enabled, only Enter and Escape return false.
    return event.keyCode != static_cast<std::int32_t>(VK_RETURN) && event.keyCode != static_cast<std::int32_t>(VK_ESCAPE);
}

// ---- Keys ----

void EditBox::keyPressed(const KeyEvent& event) {
    if (!enabled_) return;
    const bool shift = (event.modifiers & KeyEvent::kShift) != 0;
    const bool ctrl = (event.modifiers & KeyEvent::kCtrl) != 0;
    const std::int32_t code = event.keyCode;
    switch (static_cast<std::uint32_t>(code)) {
        case VK_END:
            moveToEnd(shift);
            return;
        case VK_HOME:
            if (caret_ > 0) setCaretPosition(0, shift);
            return;
        case VK_LEFT:
            if (caret_ > 0) setCaretPosition(caret_ - 1, shift);
            else handleFocusKey(event);
            return;
        case VK_RIGHT:
            if (caret_ < text_.size()) setCaretPosition(caret_ + 1, shift);
            else handleFocusKey(event);
            return;
        case VK_DELETE:
            deleteForward();
            return;
        default:
            break;
    }
    if (ctrl && code == 'C') copy();
    else if (ctrl && code == 'V') paste();
    else if (ctrl && code == 'X') cut();
    else if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || (code >= 0x60 && code <= 0x6F)) return;
    else handleFocusKey(event);
}

void EditBox::keyTyped(const KeyEvent& event) {
    if (!enabled_) return;
    // The lower 16 bits, one UTF-16 unit.
    char32_t unit = static_cast<char32_t>(event.keyCode) & 0xFFFF;
    // Text from the window arrives one UTF-16 unit per character event.
    if (pendingHigh_) {
        // A pending high unit is cleared whatever comes next: a high then a plain a inserts U+FFFD
        // and then a.
        const char32_t high = std::exchange(pendingHigh_, 0);
        if (isLowSurrogate(unit)) {
            insertCodePoint(combineSurrogates(high, unit));
            return;
        }
        insertCodePoint(kReplacement);
    }
    // Backspace arrives as a character event.
    if (unit == VK_BACK) {
        deleteBackward();
        return;
    }
    if (isControl(unit)) return;
    if (isHighSurrogate(unit)) {
        pendingHigh_ = static_cast<char16_t>(unit);
        return;
    }
    // A lone low unit becomes U+FFFD.
    insertCodePoint(isLowSurrogate(unit) ? kReplacement : unit);
}

// ---- Mouse ----

std::int32_t EditBox::pointerX(const imagecompo::RoutedMouseEventArgs& args) const {
    imagecompo::Point p{args.event.x, args.event.y};
    // From the event source's coordinates into this widget's.
    convertPointFrom(args.event.source.get(), p);
    return p.x;
}

void EditBox::mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) {
    if (!enabled_) return;
    args.handled = true;
    requestFocus();
    const std::int64_t index = indexAtX(pointerX(args));
    if (index >= 0)
        setCaretPosition(static_cast<std::size_t>(index), (args.event.modifiers & KeyEvent::kShift) != 0);
    // Capture keeps moves coming during a drag.
    captureMouse(this, true);
}

void EditBox::mouseMove(imagecompo::RoutedMouseEventArgs& args) {
    if (!enabled_) return;
    // A move without the left button ends the drag.
    if (!(args.event.buttonState & MK_LBUTTON)) {
        releaseMouseCapture(this);
        return;
    }
    args.handled = true;
    const std::int64_t index = indexAtX(pointerX(args));
    // Dragging keeps the anchor and moves the selection end.
    if (index >= 0) setCaretPosition(static_cast<std::size_t>(index), true);
}

void EditBox::mouseLeftButtonUp(imagecompo::RoutedMouseEventArgs& args) {
    if (!enabled_) return;
    args.handled = true;
    releaseMouseCapture(this);
}

// ---- Focus and blink ----

void EditBox::focusGained(const imagecompo::FocusEvent&) {
    restartBlink();
    updateCaretRect();
    invalidate();
    setTextInputActive(this, true);
}

void EditBox::focusLost(const imagecompo::FocusEvent&) {
    cancel(this);
    caretShown_ = false;
    // Half a surrogate pair is dropped so it cannot join text typed after focus returns.
    pendingHigh_ = 0;
    invalidate(caretRect_);
    invalidate();
    setTextInputActive(this, false);
}

void EditBox::run() {
    caretShown_ = !caretShown_;
    invalidate(caretRect_);
}

}  // namespace lumo::zaf

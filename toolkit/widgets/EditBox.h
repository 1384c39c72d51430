#pragma once
// A single-line text field. The text is kept as code points; typed, pasted
// and inserted UTF-16 text is combined into them, an unpaired surrogate
// becoming U+FFFD. The box draws its text with the view's font inside the
// shape of its state, a blinking caret and an inverted selection, scrolls
// sideways to keep the caret in sight, edits by keys, characters and the
// mouse, shares text with the desktop's clipboard and tells the screen where
// the caret is, so an input method's window follows it. Text input is on
// while the box has the focus.
//
// The box takes every key but Enter and Escape, so a dialog's confirming
// and cancelling keys still reach the window around it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TimerTask.h"
#include "screen/compo/FocusListener.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/component/UIComponent.h"
#include "toolkit/widgets/EditBoxView.h"

namespace lumo::zaf {

class EditBox : public UIComponent,
                public core::TimerTask,
                public imagecompo::KeyListener,
                public imagecompo::RoutedMouseEventListener,
                public imagecompo::FocusListener {
public:
    static constexpr const char* kTypeName = "EditBox";
    static constexpr std::uint32_t kBlinkMs = 500;
    static constexpr std::size_t kUnlimited = 1073741823;

    EditBox(imagecompo::Component* parent, std::string id, std::string styleClass);
    ~EditBox() override;

    void setView(std::shared_ptr<EditBoxView> view);
    const std::shared_ptr<EditBoxView>& getView() const { return view_; }

    // Inserts at min(index, length), stopping at the maximum length; the
    // number of code points inserted. Neither repaints nor moves the caret.
    std::size_t insertText(std::size_t index, std::u16string_view text);
    // Replaces the selection with the text at the caret and moves the caret
    // behind it.
    void insertString(std::u16string_view text);
    // Caret at 0, then the text in place of the old one.
    void setText(std::u16string_view text);
    // Cuts a longer text to n code points.
    void setMaxLength(std::size_t n);

    std::u16string getText() const { return getTextRange(0, text_.size()); }
    std::u16string getTextRange(std::size_t first, std::size_t end) const;
    std::u16string getSelectedText() const;
    const std::vector<char32_t>& getCodePoints() const { return text_; }
    std::size_t getLength() const { return text_.size(); }
    std::size_t getMaxLength() const { return maxLength_; }

    void setSelection(std::size_t anchor, std::size_t end);
    std::size_t getSelectionAnchor() const { return selectionAnchor_; }
    std::size_t getSelectionEnd() const { return selectionEnd_; }
    bool hasSelection() const { return selectionFirst() != selectionLast(); }
    // With extend, the selection runs from its anchor (or the old caret) to index.
    void setCaretPosition(std::size_t index, bool extend);
    std::size_t getCaretPosition() const { return caret_; }
    const Rect& getCaretRect() const { return caretRect_; }
    bool isCaretShown() const { return caretShown_; }
    std::int32_t getScrollX() const { return scrollX_; }

    void deleteSelection();
    void deleteBackward();
    void deleteForward();
    void moveToEnd(bool extend);
    void cut();
    void copy();
    void paste();

    // ---- Component ----
    void paintSelf(screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    bool acceptsPoint(std::int32_t x, std::int32_t y) override;
    bool key(const imagecompo::KeyEvent& event) override;
    Size getPreferredSize() override;
    Insets getViewInsets() override;
    bool isEnabled() override { return enabled_; }

    // ---- Caret blink ----
    void run() override;

    // ---- Listeners ----
    void keyPressed(const imagecompo::KeyEvent& event) override;
    void keyTyped(const imagecompo::KeyEvent& event) override;
    void mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeftButtonUp(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseMove(imagecompo::RoutedMouseEventArgs& args) override;
    void focusGained(const imagecompo::FocusEvent& event) override;
    void focusLost(const imagecompo::FocusEvent& event) override;

private:
    // Disabled, else focused, else normal.
    int currentState() const;
    Shape* currentShape() const;
    // The bounds less the current shape's insets; empty without that shape.
    Rect contentRect() const;
    bool isLaidOut() const;
    std::int32_t advanceOf(char32_t ch) const;
    // The x of the glyph at index (the end of the text past it).
    std::int32_t xOfIndex(std::size_t index) const;
    // The index whose glyph's midpoint first lies right of x; -1 for an empty text.
    std::int64_t indexAtX(std::int32_t x) const;
    Rect computeCaretRect() const;
    void updateCaretRect();
    void scrollToCaret();
    void restartBlink();
    void insertCodePoint(char32_t ch);
    std::size_t selectionFirst() const;
    std::size_t selectionLast() const;
    std::int32_t pointerX(const imagecompo::RoutedMouseEventArgs& args) const;

    std::shared_ptr<EditBoxView> view_;
    bool enabled_ = true;
    std::vector<char32_t> text_;
    std::size_t caret_ = 0;
    std::size_t maxLength_ = kUnlimited;
    std::size_t selectionAnchor_ = 0;
    std::size_t selectionEnd_ = 0;
    bool caretShown_ = false;
    std::int32_t scrollX_ = 0;
    std::int32_t scrollY_ = 0;
    Rect caretRect_;
    // A typed high surrogate waiting for its low half.
    char16_t pendingHigh_ = 0;
};

}  // namespace lumo::zaf

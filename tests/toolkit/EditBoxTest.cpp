// The edit box under scripted keys, characters and mouse: editing, selection,
// the caret and its scrolling, the clipboard, surrogates and text input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/ImageBitmap.h"
#include "image/shapes/PixelAccess.h"
#include "platform/core/Clipboard.h"
#include "screen/screen2d/Canvas.h"
#include "tests/toolkit/InputRootFixture.h"
#include "tests/toolkit/ShapeFixtures.h"
#include "toolkit/shapes/FilledRectShape.h"
#include "toolkit/widgets/EditBox.h"

namespace lumo::zaf {
namespace {

using velmarin::test::pump;

// Glyphs advance 8 pixels; the shape's insets are 2 on every side, so a box
// 60 wide shows 56 pixels of text starting at x = 2.
class EditBoxTest : public velmarin::test::InputRootFixture {
protected:
    static constexpr std::int32_t kX = 10, kY = 10, kWidth = 60, kHeight = 20;

    EditBoxTest() {
        box_ = addBox(kX, kY);
        root_.applyPendingChanges();
    }

    std::shared_ptr<EditBoxView> view() {
        auto view = std::make_shared<EditBoxView>();
        SideColors c;
        c.left = c.top = c.right = c.bottom = 0xFF808080;
        c.body = 0xFFFFFFFF;
        view->shapes.fill(std::make_shared<FilledRectShape>(c, Insets{2, 2, 2, 2}, Insets{1, 1, 1, 1}));
        view->textRenderer = font();
        return view;
    }
    EditBox* addBox(std::int32_t x, std::int32_t y, imagecompo::Component* parent = nullptr) {
        auto* box = new EditBox(parent ? parent : &root_, "", "");
        box->release();
        box->setView(view());
        box->setPosition(x, y);
        box->setBounds(0, 0, kWidth, kHeight);
        return box;
    }
    void focus(EditBox* box) {
        box->requestFocus();
        pump();
    }
    std::u16string clipboard() {
        std::u16string text;
        if (!util::getClipboardText(text)) return u"(none)";
        return text;
    }

    EditBox* box_ = nullptr;
};

TEST_F(EditBoxTest, TypingInsertsAtTheCaretAndReplacesTheSelection) {
    focus(box_);
    type(u"abcdef");
    EXPECT_EQ(box_->getText(), u"abcdef");
    EXPECT_EQ(box_->getCaretPosition(), 6u);

    box_->setSelection(1, 4);
    type(u"X");
    EXPECT_EQ(box_->getText(), u"aXef");
    EXPECT_EQ(box_->getCaretPosition(), 2u);
    EXPECT_FALSE(box_->hasSelection());

    // Backspace and Delete take one code point each; controls type nothing.
    character(0x08);
    EXPECT_EQ(box_->getText(), u"aef");
    press(VK_DELETE);
    EXPECT_EQ(box_->getText(), u"af");
    type(u"\t\x01\x1b\x7f");
    EXPECT_EQ(box_->getText(), u"af");
}

TEST_F(EditBoxTest, MaximumLengthStopsTypingAndPasting) {
    focus(box_);
    box_->setMaxLength(20);
    type(u"abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(box_->getText(), u"abcdefghijklmnopqrst");
    EXPECT_EQ(box_->getCaretPosition(), 20u);

    // A full box still replaces its selection.
    box_->setSelection(0, 2);
    type(u"Z");
    EXPECT_EQ(box_->getText(), u"Zcdefghijklmnopqrst");

    util::setClipboardText(u"123456");
    press('V', {VK_CONTROL});
    EXPECT_EQ(box_->getLength(), 20u);
    EXPECT_EQ(box_->getText(), u"Z1cdefghijklmnopqrst");

    // Lowering the limit cuts the text.
    box_->setMaxLength(3);
    EXPECT_EQ(box_->getText(), u"Z1c");
}

TEST_F(EditBoxTest, ShiftArrowsExtendFromTheAnchor) {
    focus(box_);
    type(u"abcdefg");
    box_->setCaretPosition(5, false);
    press(VK_LEFT, {VK_SHIFT});
    EXPECT_EQ(box_->getSelectionAnchor(), 5u);
    EXPECT_EQ(box_->getSelectionEnd(), 4u);
    press(VK_LEFT, {VK_SHIFT});
    EXPECT_EQ(box_->getSelectionAnchor(), 5u);
    EXPECT_EQ(box_->getSelectionEnd(), 3u);
    EXPECT_EQ(box_->getSelectedText(), u"de");

    press(VK_HOME, {VK_SHIFT});
    EXPECT_EQ(box_->getSelectedText(), u"abcde");
    press(VK_END, {VK_SHIFT});
    EXPECT_EQ(box_->getSelectedText(), u"fg");
    // A plain arrow drops the selection.
    press(VK_LEFT);
    EXPECT_FALSE(box_->hasSelection());
    EXPECT_EQ(box_->getCaretPosition(), 6u);
}

TEST_F(EditBoxTest, CopyKeepsTheTextCutRemovesIt) {
    focus(box_);
    type(u"hello world");
    util::setClipboardText(u"before");

    // Without a selection nothing reaches the clipboard.
    press('C', {VK_CONTROL});
    EXPECT_EQ(clipboard(), u"before");

    box_->setSelection(0, 5);
    press('C', {VK_CONTROL});
    EXPECT_EQ(clipboard(), u"hello");
    EXPECT_EQ(box_->getText(), u"hello world");
    EXPECT_FALSE(box_->hasSelection());

    box_->setSelection(11, 5);
    press('X', {VK_CONTROL});
    EXPECT_EQ(clipboard(), u" world");
    EXPECT_EQ(box_->getText(), u"hello");
    EXPECT_EQ(box_->getCaretPosition(), 5u);

    box_->setCaretPosition(0, false);
    press('V', {VK_CONTROL});
    EXPECT_EQ(box_->getText(), u" worldhello");
    EXPECT_EQ(box_->getCaretPosition(), 6u);
    // Letters without Ctrl wait for their characters.
    press('V');
    EXPECT_EQ(box_->getText(), u" worldhello");
}

TEST_F(EditBoxTest, ArrowsAtTheEndsMoveTheFocus) {
    // The directional search runs among the widgets of one toolkit tree.
    velmarin::test::TestWidget* panel = velmarin::test::addWidget(&root_, {});
    panel->setBounds(0, 0, 200, 100);
    EditBox* first = addBox(10, 40, panel);
    imagecompo::InputableComponent* middle = velmarin::test::addButton(panel, "middle", Rect{100, 40, 20, 20});
    EditBox* last = addBox(130, 40, panel);
    root_.applyPendingChanges();

    focus(last);
    type(u"ab");
    press(VK_LEFT);
    press(VK_LEFT);
    EXPECT_EQ(last->getCaretPosition(), 0u);
    EXPECT_TRUE(last->hasFocus());
    // At the start Left leaves the box for the widget on its left.
    press(VK_LEFT);
    EXPECT_FALSE(last->hasFocus());
    EXPECT_EQ(panel->getFocusChild(), middle);

    // Right at the end goes right; Up and Down have nowhere to go.
    focus(first);
    type(u"x");
    press(VK_UP);
    EXPECT_TRUE(first->hasFocus());
    press(VK_RIGHT);
    EXPECT_EQ(panel->getFocusChild(), middle);
}

TEST_F(EditBoxTest, EnterAndEscapeAreNotClaimed) {
    focus(box_);
    EXPECT_FALSE(press(VK_RETURN));
    EXPECT_FALSE(press(VK_ESCAPE));
    EXPECT_FALSE(character(0x0D));
    EXPECT_FALSE(character(0x1B));
    EXPECT_TRUE(press(VK_F1));
    EXPECT_TRUE(character(u'a'));
    EXPECT_TRUE(box_->hasFocus());
}

TEST_F(EditBoxTest, ClicksPlaceTheCaretByGlyphMidpoints) {
    focus(box_);
    type(u"abc");
    // Glyph i spans x = 2 + 8i .. 10 + 8i in the box; its midpoint is 6 + 8i.
    struct Case {
        std::int32_t x;
        std::size_t caret;
    };
    for (const Case& c : {Case{0, 0}, Case{5, 0}, Case{6, 1}, Case{13, 1}, Case{14, 2}, Case{22, 3}, Case{50, 3}}) {
        click(kX + c.x, kY + 5);
        EXPECT_EQ(box_->getCaretPosition(), c.caret) << "x = " << c.x;
    }
    EXPECT_EQ(root_.getCaptureDepth(), 0u);
}

TEST_F(EditBoxTest, DraggingSelectsWithAnExclusiveCapture) {
    box_->setText(u"abcdef");
    root_.mouseMove(kX + 10, kY + 5, 0);
    root_.leftDown(kX + 10, kY + 5, MK_LBUTTON, false);
    pump();
    EXPECT_TRUE(box_->hasFocus());
    EXPECT_EQ(box_->getCaretPosition(), 1u);
    EXPECT_EQ(root_.getCaptureDepth(), 1u);
    // Far outside the box the capture still brings the moves here.
    root_.mouseMove(190, 90, MK_LBUTTON);
    pump();
    EXPECT_EQ(box_->getSelectedText(), u"bcdef");
    root_.mouseMove(kX + 20, kY + 5, MK_LBUTTON);
    pump();
    EXPECT_EQ(box_->getSelectedText(), u"b");
    root_.leftUp(kX + 20, kY + 5, 0);
    pump();
    EXPECT_EQ(root_.getCaptureDepth(), 0u);

    // Shift+click extends from the anchor.
    screen_->input.keysDown.insert(VK_SHIFT);
    click(kX + 50, kY + 5);
    screen_->input.keysDown.clear();
    EXPECT_EQ(box_->getSelectedText(), u"bcdef");
}

TEST_F(EditBoxTest, ScrollsByTheOverflowAndBackToZero) {
    focus(box_);
    box_->setText(u"0123456789");
    box_->moveToEnd(false);
    // The caret's right edge (2 + 80 + 3) passes the content's (58) by 27.
    EXPECT_EQ(box_->getScrollX(), 27);
    EXPECT_EQ(box_->getCaretRect().x + box_->getCaretRect().width, 58);
    press(VK_LEFT);
    EXPECT_EQ(box_->getScrollX(), 27);
    press(VK_HOME);
    EXPECT_EQ(box_->getScrollX(), 0);
    EXPECT_EQ(box_->getCaretRect().x, 2);

    // The text-input window is told where the caret is, in screen pixels.
    ASSERT_FALSE(screen_->input.imePositions.empty());
    EXPECT_EQ(screen_->input.imePositions.back(), std::make_pair(kX + 2, kY + 2));
}

TEST_F(EditBoxTest, CaretBlinksWhileFocused) {
    EXPECT_FALSE(box_->isCaretShown());
    focus(box_);
    EXPECT_TRUE(box_->isCaretShown());
    advanceTo(499);
    EXPECT_TRUE(box_->isCaretShown());
    advanceTo(500);
    EXPECT_FALSE(box_->isCaretShown());
    advanceTo(1000);
    EXPECT_TRUE(box_->isCaretShown());
    advanceTo(1200);
    // Typing moves the caret and starts the blink over, shown.
    type(u"a");
    advanceTo(1500);
    EXPECT_TRUE(box_->isCaretShown());
    advanceTo(1700);
    EXPECT_FALSE(box_->isCaretShown());
    box_->releaseFocus();
    pump();
    EXPECT_FALSE(box_->isCaretShown());
    advanceTo(3000);
    EXPECT_FALSE(box_->isCaretShown());
}

TEST_F(EditBoxTest, SurrogatePairsAreOneCodePoint) {
    focus(box_);
    const std::u16string smile = u"\U0001F600";
    struct Case {
        const char* name;
        std::u16string input;
        bool paste;
        std::u16string text;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"typed pair", smile, false, smile, 1},
        {"pasted pair", smile, true, smile, 1},
        {"typed lone high", u"\xD83D" u"a", false, u"\xFFFD" u"a", 2},
        {"pasted lone high", u"\xD83D" u"a", true, u"\xFFFD" u"a", 2},
        {"typed lone low", u"\xDE00" u"b", false, u"\xFFFD" u"b", 2},
        {"pasted high then high", u"\xD83D\xD83D\xDE00", true, u"\xFFFD\U0001F600", 2},
        {"pasted controls", u"a\r\nb\tc", true, u"abc", 3},
    };
    for (const Case& c : cases) {
        box_->setText(u"");
        if (c.paste) {
            util::setClipboardText(c.input);
            press('V', {VK_CONTROL});
        } else {
            type(c.input);
        }
        EXPECT_EQ(box_->getText(), c.text) << c.name;
        EXPECT_EQ(box_->getLength(), c.length) << c.name;
        EXPECT_EQ(box_->getCaretPosition(), c.length) << c.name;
    }
    box_->setText(u"x" + smile);
    box_->moveToEnd(false);
    character(0x08);
    EXPECT_EQ(box_->getText(), u"x");
    // insertText combines units the same way and honours the index and limit.
    box_->setMaxLength(3);
    EXPECT_EQ(box_->insertText(0, smile + u"\xD800" u"yz"), 2u);
    EXPECT_EQ(box_->getText(), smile + u"\xFFFD" u"x");
}

TEST_F(EditBoxTest, TextInputRunsOnlyWhileABoxHasTheFocus) {
    EXPECT_FALSE(screen_->input.textInput);
    focus(box_);
    EXPECT_TRUE(screen_->input.textInput);
    // From one box to another it stays on.
    EditBox* other = addBox(10, 50);
    root_.applyPendingChanges();
    focus(other);
    EXPECT_TRUE(screen_->input.textInput);
    velmarin::test::addButton(&root_, "b", Rect{100, 60, 20, 20})->requestFocus();
    pump();
    EXPECT_FALSE(screen_->input.textInput);
    focus(other);
    EXPECT_TRUE(screen_->input.textInput);
    // A focused box that leaves the tree takes text input with it.
    root_.removeChild(other);
    EXPECT_FALSE(screen_->input.textInput);
}

TEST_F(EditBoxTest, PaintsTextCaretAndSelectionInsideTheContent) {
    focus(box_);
    type(u"abcd");
    const auto paint = [&] {
        screen2d::Canvas canvas(std::shared_ptr<image::ImageBitmap>(velmarin::test::blackCanvas(kWidth, kHeight)));
        box_->paintSelf(canvas);
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x) pixels.push_back(image::getPixelRGB(*canvas.getImage(), x, y));
        return pixels;
    };
    const auto at = [](const std::vector<std::uint32_t>& p, std::int32_t x, std::int32_t y) {
        return p[static_cast<std::size_t>(y) * kWidth + x];
    };
    advanceTo(500);  // caret hidden
    const auto plain = paint();
    EXPECT_EQ(at(plain, 0, 0), 0x808080u);   // border
    EXPECT_EQ(at(plain, 40, 10), 0xFFFFFFu);  // body beyond the text
    box_->setSelection(1, 3);
    const auto selected = paint();
    // The band from x 10 to 26 over the content's height is inverted, and only it.
    for (std::int32_t x = 2; x < 58; ++x) {
        const bool inBand = x >= 10 && x < 26;
        EXPECT_EQ(at(selected, x, 2) == (at(plain, x, 2) ^ 0xFFFFFFu), inBand) << x;
        EXPECT_EQ(at(selected, x, 17) == (at(plain, x, 17) ^ 0xFFFFFFu), inBand) << x;
    }
    EXPECT_EQ(at(selected, 0, 10), 0x808080u);
}

TEST(EditBoxWithoutViewTest, PaintsNothingHitsEverywherePrefersNothing) {
    velmarin::test::WidgetTree tree;
    auto* box = new EditBox(tree.root, "", "");
    box->release();
    box->setBounds(0, 0, 30, 10);
    screen2d::Canvas canvas(std::shared_ptr<image::ImageBitmap>(velmarin::test::blackCanvas(30, 10)));
    box->setText(u"abc");
    box->setSelection(0, 3);
    box->paintSelf(canvas);
    for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 30; ++x) ASSERT_EQ(image::getPixelRGB(*canvas.getImage(), x, y), 0u);
    EXPECT_TRUE(box->acceptsPoint(-5, 100));
    EXPECT_EQ(box->getPreferredSize(), (Size{0, 0}));
    EXPECT_EQ(box->getCaretRect(), (Rect{0, 0, 3, 16}));
    pump();
}

TEST_F(EditBoxTest, PreferredSizeFitsFourteenCapitalsInTheShape) {
    // 14 glyphs of 8 pixels and a 16-pixel line, with 2 pixels of inset around.
    EXPECT_EQ(box_->getPreferredSize(), (Size{116, 20}));
    EXPECT_EQ(box_->getViewInsets(), (Insets{2, 2, 2, 2}));
}

}  // namespace
}  // namespace lumo::zaf

// Where a text area puts a wait mark: after the text or on a new row when it
// does not fit, by the row and place choices with their offsets, at a fixed
// place in the content box, and in vertical text.

#include <limits>

#include "tests/textpres/textarea/TextAreaFixture.h"
#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::TextAreaLayer;
using Settings = tov::TextWaitMarkSettings;
using Position = std::pair<std::int32_t, std::int32_t>;

class TextWaitMarkPositionTest : public TextAreaTest {
protected:
    // Latin letters are 8 pixels wide on rows of 16.
    void place(const TextAreaLayer::Area& area, std::u16string_view first, std::u16string_view second = {}) {
        layer_->setArea(area);
        layer_->appendText(first);
        if (!second.empty()) {
            layer_->appendLineBreak();
            layer_->appendText(second);
        }
        layer_->update();
    }
    static Settings choices(std::int32_t row, std::int32_t place) {
        Settings settings;
        settings.rowChoice = row;
        settings.placeChoice = place;
        return settings;
    }
};

TEST_F(TextWaitMarkPositionTest, ByDefaultTheMarkFollowsTheLastCharacterOrStartsANewRow) {
    place({0, 0, 40, 100}, u"AB", u"ABCD");
    // 8 pixels are left after "ABCD": a mark of 8 fits, one of 9 does not.
    EXPECT_EQ(layer_->getWaitMarkPosition(Settings{}, 8, 10), (Position{32, 16}));
    EXPECT_EQ(layer_->getWaitMarkPosition(Settings{}, 9, 10), (Position{0, 32}));
}

TEST_F(TextWaitMarkPositionTest, EndAlignedRowsTakeTheMarkBeforeTheirFirstCharacter) {
    layer_->setCurrentLineMode(0, 0, 0, 2, 0, 0, 0, 0);
    place({0, 0, 40, 100}, u"AB");
    ASSERT_EQ(layer_->getRowAlign(0), TextAreaLayer::alignToLayout(2));
    EXPECT_EQ(layer_->getWaitMarkPosition(Settings{}, 8, 10), (Position{16, 0}));
    // 24 pixels lead the row: a wider mark goes to a new row.
    EXPECT_EQ(layer_->getWaitMarkPosition(Settings{}, 25, 10).second, 16);
}

TEST_F(TextWaitMarkPositionTest, RowAndPlaceChoices) {
    place({0, 0, 40, 100}, u"AB", u"ABCD");
    struct Case {
        std::int32_t row;
        std::int32_t place;
        std::int32_t markWidth;
        Position want;
    };
    const Case cases[] = {
        {0, 0, 8, {16, 0}},   // after the first row's text
        {1, 0, 8, {32, 16}},  // after the last row's text
        {2, 0, 8, {32, 16}},
        {99, 0, 8, {32, 16}},  // any other row choice is 2
        {3, 0, 8, {0, 32}},    // below the last row, at its start
        {4, 0, 8, {0, 90}},    // against the far edge: 100 - 10
        {1, 1, 8, {0, 16}},    // row start
        {1, 2, 8, {32, 16}},   // row end: 40 - 8
        {1, 3, 8, {16, 16}},   // centred: (40 - 8) / 2
        {1, 3, 45, {-2, 16}},  // (40 - 45) / 2 truncates toward zero
        {1, 99, 8, {32, 16}},  // any other place choice is 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer_->getWaitMarkPosition(choices(c.row, c.place), c.markWidth, 10), c.want)
            << c.row << " " << c.place << " " << c.markWidth;

    Settings offsets = choices(1, 1);
    offsets.alongOffset = 5;
    offsets.crossOffset = -3;
    EXPECT_EQ(layer_->getWaitMarkPosition(offsets, 8, 10), (Position{5, 13}));
}

TEST_F(TextWaitMarkPositionTest, AFixedPositionCountsFromTheContentCorner) {
    place({TextAreaLayer::kAreaCentre, TextAreaLayer::kAreaEnd, 300, 100}, u"AB");
    ASSERT_EQ(layer_->contentRect(), (lumo::Rect{-150, -100, 300, 100}));
    Settings fixed = choices(3, 2);
    fixed.fixedPosition = true;
    fixed.x = 10;
    fixed.y = 20;
    fixed.alongOffset = 1000;
    EXPECT_EQ(layer_->getWaitMarkPosition(fixed, 8, 10), (Position{-140, -80}));
    // Positions far outside the int32 range stop at its ends.
    fixed.x = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(layer_->getWaitMarkPosition(fixed, 8, 10).first, std::numeric_limits<std::int32_t>::min());
    // Row end: -150 + 300 - 8, then the offset.
    Settings far = choices(1, 2);
    far.alongOffset = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(layer_->getWaitMarkPosition(far, 8, 10).first, std::numeric_limits<std::int32_t>::max());
}

TEST_F(TextWaitMarkPositionTest, VerticalRowsRunLeftwardsFromTheRightEdge) {
    layer_->setVertical(true);
    // Three full-width characters of 16 fill each 48-pixel column.
    place({0, 0, 200, 48}, u"\u3042\u3044\u3046\u3048\u304a");
    // A mark of 8 across and 10 along: 16 pixels are left below the fifth
    // character, in the second column (16 to 32 from the right edge).
    EXPECT_EQ(layer_->getWaitMarkPosition(Settings{}, 8, 10), (Position{200 - 16 - 8, 32}));
    EXPECT_EQ(layer_->getWaitMarkPosition(choices(0, 1), 8, 10), (Position{200 - 0 - 8, 0}));
    EXPECT_EQ(layer_->getWaitMarkPosition(choices(4, 1), 8, 10), (Position{200 - (200 - 8) - 8, 0}));
}

TEST_F(TextWaitMarkPositionTest, RowAlignmentPastTheLastRowIsTheDefaultLineModes) {
    layer_->setLineMode(0, 0, 0, 1, 0, 0, 0, 0);
    place({0, 0, 40, 100}, u"AB");
    layer_->setCurrentLineMode(0, 0, 0, 2, 0, 0, 0, 0);
    layer_->update();
    EXPECT_EQ(layer_->getRowAlign(0), TextAreaLayer::alignToLayout(2));
    EXPECT_EQ(layer_->getRowAlign(1), TextAreaLayer::alignToLayout(1));
    EXPECT_EQ(layer_->getRowAlign(0xFFFFFFFFu), TextAreaLayer::alignToLayout(1));
}

}  // namespace
}  // namespace velmarin::test

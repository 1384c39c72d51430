#include <gtest/gtest.h>

#include <memory>

#include "image/shapes/PixelAccess.h"
#include "screen/screen2d/Canvas.h"
#include "tests/toolkit/ShapeFixtures.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "tests/toolkit/WidgetFixtures.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addToolkitRules;
using velmarin::test::addWidget;
using velmarin::test::TestWidget;
using velmarin::test::WidgetTree;

// A frame with a round border holds, top to bottom, a grid of buttons on a
// bordered panel and a half-transparent footer, both filling the width.
constexpr const char* kTreeSheet = R"(
edge = #ffc0c0c0;
Frame {
    width: 80px; height: 60px;
    padding-left: 2px; padding-top: 2px; padding-right: 2px; padding-bottom: 2px;
    background-shape: RoundRectShape { color: #ff6080a0; color-body: #ff203040; border-width: 2px; border-radius: 6px; };
    layout: FlowLayout { flow-dir: 1; gap-col: 4px; maximize-line-height: 1; align-line: 3; };
}
Frame > Panel.row {
    padding-left: 2px; padding-top: 2px; padding-right: 2px; padding-bottom: 2px;
    background-shape: FilledRectShape { color: #ff404040; color-body: #ff808080; border-width: 1px; };
    layout: GridLayout { cols: 3; gap-col: 2px; gap-row: 3px; align-hor: 3; };
}
PushButton { height: 12px; background-shape: FilledRectShape { color: edge; color-body: #ff3070c0; border-width: 1px; }; }
PushButton#ok { width: 20px; background-shape: RoundRectShape { color: edge; color-body: #ffe0a020; border-width: 1px; border-radius: 4px; }; }
#footer {
    height: 8px; opacity: 128;
    background-shape: FilledRectShape { color: #ffff0000; color-body: #ffffff00; border-width: 2px; };
}
)";

class WidgetTreeRenderTest : public velmarin::test::GlobalSheetTest {};

TEST_F(WidgetTreeRenderTest, AStyledTreePaintsToTheGoldenPicture) {
    addToolkitRules(kTreeSheet);
    TestWidget::Options o;
    o.type = "Screen";
    WidgetTree screen(o);
    screen.root->setBounds(0, 0, 96, 72);

    o.type = "Frame";
    TestWidget* frame = addWidget(screen.root, o);
    o.type = "Panel";
    o.styleClass = "row";
    TestWidget* row = addWidget(frame, o);
    o.type = "PushButton";
    o.styleClass = {};
    o.preferred = {10, 0};
    for (int i = 0; i < 4; ++i) addWidget(row, o);
    o.id = "ok";
    TestWidget* ok = addWidget(row, o);
    o.type = "Panel";
    o.id = "footer";
    o.preferred = {};
    TestWidget* footer = addWidget(frame, o);

    frame->pack();
    frame->placeAt(8, 6);

    // The frame's content starts inside its padding and border (2 + 2) and is
    // 72 wide; the row fills it, its grid of columns 12, 20 and 12 pixels
    // (gaps 2 and 3) inside the row's own padding and border (2 + 1).
    EXPECT_EQ(frame->getBounds(), (Rect{0, 0, 80, 60}));
    EXPECT_EQ((Rect{row->getX(), row->getY(), row->getBounds().width, row->getBounds().height}),
              (Rect{4, 4, 72, 3 + 12 + 3 + 12 + 3}));
    EXPECT_EQ((Rect{ok->getX(), ok->getY(), ok->getBounds().width, ok->getBounds().height}),
              (Rect{3 + 12 + 2, 3 + 12 + 3, 20, 12}));
    EXPECT_EQ((Rect{footer->getX(), footer->getY(), footer->getBounds().width, footer->getBounds().height}),
              (Rect{4, 4 + 33 + 4, 72, 8}));

    screen2d::Canvas canvas(std::shared_ptr<image::ImageBitmap>(velmarin::test::blackCanvas(96, 72)));
    screen.root->paintArea(canvas);
    const image::ImageBitmap& picture = *canvas.getImage();
    // A button body, the footer's border at half opacity.
    EXPECT_EQ(image::getPixelRGB(picture, 8 + 4 + 3 + 5, 6 + 4 + 3 + 5), 0x3070C0u);
    EXPECT_EQ(image::getPixelRGB(picture, 8 + 4, 6 + 41) >> 16, 0x20u + ((0xFFu - 0x20u) * 128 >> 8));
    velmarin::test::expectGoldenCanvas("widget_tree.png", picture);
}

}  // namespace
}  // namespace lumo::zaf

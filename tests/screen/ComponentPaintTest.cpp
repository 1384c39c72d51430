/*
 * Builds a FillNode tree from a Plan and paints it with paintArea into a 64x48 BRGB canvas. The
 * result is compared pixel by pixel with colorAt, which reads the same Plan without any component
 * code. Other tests log which nodes painted. They check that painting starts at the topmost opaque
 * cover of the dirty clip and skips a clipping branch that lies outside the canvas. One test
 * checks the depth reset under opaque components, and each Scene builds its own tree under its own
 * root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/ImageBRGB.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using lumo::image::ImageBRGB;
using lumo::imagecompo::Component;
using lumo::screen2d::Canvas;
using velmarin::test::addNew;
using velmarin::test::Node;

namespace {

using Color = std::uint32_t;  // 0x00RRGGBB
// Every pixel starts with this colour, and expected() falls back to it where no node covers a
// point.
constexpr Color kBackground = 0x123456;

// Fills its bounds with one colour and logs that it painted.
class FillNode : public Node {
public:
    FillNode(std::string name, Color color, std::vector<std::string>* log)
        : Node(std::move(name)), color_(color), log_(log) {}
    // The name is logged before drawing, so the log lists each node whose paintSelf ran. The fill
    // stays inside the image clip.
    void paintSelf(Canvas& canvas) override {
        if (log_) log_->push_back(name);
        const Rect& b = getBounds();
        canvas.getImage()->setRect(b.x, b.y, b.width, b.height, color_);
    }

private:
    Color color_;
    std::vector<std::string>* log_;
};

// A tree described as data, built into components and read by the reference.
struct Plan {
    std::string name;
    std::int32_t x, y, depth;
    Rect bounds;
    Color color;
    bool clip = true;
    bool childrenShown = true;
    bool visible = true;
    std::vector<Plan> children{};
};

// Children are built into the node before the node is attached. release() after addChild leaves
// the parent with the only reference, as addNew does.
void build(const Plan& plan, Component& parent, std::vector<std::string>* log) {
    auto* node = new FillNode(plan.name, plan.color, log);
    node->setPosition(plan.x, plan.y);
    node->setBounds(plan.bounds);
    node->setDepth(plan.depth);
    if (!plan.clip) node->disableClipping();
    node->setChildrenVisible(plan.childrenShown);
    node->setVisible(plan.visible);
    for (const Plan& child : plan.children) build(child, *node, log);
    parent.addChild(node);
    node->release();
}

// The colour seen at a point of the parent's coordinates: searched from the
// front, the topmost child first, and a clipping component hides whatever of
// its children lies outside it.
std::optional<Color> colorAt(const Plan& plan, std::int64_t px, std::int64_t py) {
    if (!plan.visible) return std::nullopt;
    // 64-bit arithmetic keeps px - x exact for any int32 position.
    const std::int64_t x = px - plan.x;
    const std::int64_t y = py - plan.y;
    const bool inside = x >= plan.bounds.x && y >= plan.bounds.y && x < plan.bounds.right() && y < plan.bounds.bottom();
    // A clipping plan passes only points inside it to its children. For example, b does not clip,
    // so root (60, 40) becomes b-local (30, 20), outside b. It still reaches b1 at (12, 10),
    // giving 0x00ffff.
    if (plan.childrenShown && (inside || !plan.clip)) {
        // Paint order: by descending depth, later siblings of equal depth on top.
        std::vector<const Plan*> order;
        for (const Plan& c : plan.children) order.push_back(&c);
        // stable_sort keeps list order among equal depths. Walking backwards tries the frontmost
        // child first, so c is tried before b at depth 1.
        std::stable_sort(order.begin(), order.end(), [](const Plan* a, const Plan* b) { return a->depth > b->depth; });
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (std::optional<Color> c = colorAt(**it, x, y)) return c;
        }
    }
    // The node's own colour shows only where no child's does.
    if (inside) return plan.color;
    return std::nullopt;
}

Color pixel(const ImageBRGB& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.getPixelAddress(x, y);
    return Color{p[2]} << 16 | Color{p[1]} << 8 | p[0];
}

struct Scene {
    explicit Scene(const Plan& top, std::vector<std::string>* log = nullptr) : plan(top) {
        std::shared_ptr<ImageBRGB> owned = ImageBRGB::create(64, 48, 4, false);
        // The canvas holds the shared image, and image points to the same object for reads.
        image = owned.get();
        image->setRect(0, 0, 64, 48, kBackground);
        canvas = std::make_unique<Canvas>(owned);
        root.setBounds(Rect{0, 0, 64, 48});
        build(plan, root, log);
    }
    Color expected(std::int32_t x, std::int32_t y) const { return colorAt(plan, x, y).value_or(kBackground); }

    Plan plan;
    ImageBRGB* image;
    std::unique_ptr<Canvas> canvas;
    velmarin::test::RecordingRoot root;
};

// Three levels, with clipping on and off, negative positions, children that
// reach past their parents and the canvas, hidden children and an invisible branch.
Plan threeLevels() {
    return Plan{
        "back", 0, 0, 0, {0, 0, 64, 48}, 0x202020, true, true, true,
        {
            Plan{"a", 4, 4, 2, {0, 0, 30, 20}, 0xff0000, true, true, true,
                 {
                     Plan{"a1", 20, 10, 0, {0, 0, 20, 20}, 0x00ff00, true, true, true,
                          {Plan{"a1a", -5, -5, 0, {0, 0, 10, 10}, 0x0000ff}}},
                     Plan{"a2", -2, 12, 0, {0, 0, 6, 4}, 0x808000},
                 }},
            Plan{"b", 30, 20, 1, {-4, -4, 24, 20}, 0xffff00, false, true, true,
                 {Plan{"b1", 18, 10, 0, {0, 0, 20, 20}, 0x00ffff, true, true, true,
                       {Plan{"b1a", 2, 2, 0, {0, 0, 3, 3}, 0x400040}}}}},
            Plan{"c", 10, 30, 1, {0, 0, 40, 10}, 0xff00ff, true, false, true,
                 {Plan{"c1", 0, 0, 0, {0, 0, 5, 5}, 0xffffff}}},
            Plan{"d", 0, 0, 5, {0, 0, 64, 48}, 0x999999, true, true, false, {}},
            Plan{"e", 50, 2, 3, {0, 0, 10, 10}, 0x404040, true, true, true,
                 {Plan{"e1", -3, 0, 0, {0, 0, 5, 5}, 0x004000}}},
        }};
}

TEST(ComponentPaintTest, AThreeLevelTreeMatchesTheReferencePixelForPixel) {
    Scene scene(threeLevels());
    scene.root.paintArea(*scene.canvas);
    for (std::int32_t y = 0; y < 48; ++y) {
        for (std::int32_t x = 0; x < 64; ++x) {
            // ASSERT stops at the first mismatch and prints its coordinates.
            ASSERT_EQ(pixel(*scene.image, x, y), scene.expected(x, y)) << "at " << x << "," << y;
        }
    }
    // The pass leaves the canvas as it found it.
    EXPECT_EQ(scene.image->getClipRect(), (Rect{0, 0, 64, 48}));
    EXPECT_EQ(scene.image->getOffsetX(), 0);
    EXPECT_EQ(scene.image->getOffsetY(), 0);
}

TEST(ComponentPaintTest, ADirtyRectangleRepaintsOnlyItsPixels) {
    Scene scene(threeLevels());
    const Rect dirty{20, 8, 27, 19};
    // The image clip stands for the dirty area, and pixels outside it keep the background.
    scene.image->setClipRect(dirty);
    scene.root.paintArea(*scene.canvas);
    for (std::int32_t y = 0; y < 48; ++y) {
        for (std::int32_t x = 0; x < 64; ++x) {
            const Color want = dirty.containsPoint(x, y) ? scene.expected(x, y) : kBackground;
            ASSERT_EQ(pixel(*scene.image, x, y), want) << "at " << x << "," << y;
        }
    }
    EXPECT_EQ(scene.image->getClipRect(), dirty);
}

TEST(ComponentPaintTest, PaintingStartsAtTheTopmostOpaqueCover) {
    std::vector<std::string> log;
    Plan top{"back", 0, 0, 0, {0, 0, 64, 48}, 0x202020, true, true, true,
             {
                 Plan{"low", 0, 0, 3, {0, 0, 64, 48}, 0x111111},
                 Plan{"cover", 10, 10, 2, {0, 0, 30, 20}, 0x222222, true, true, true,
                      {Plan{"coverChild", 2, 2, 0, {0, 0, 5, 5}, 0x333333}}},
                 Plan{"above", 12, 12, 1, {0, 0, 4, 4}, 0x444444},
             }};
    Scene scene(top, &log);
    auto* back = static_cast<Node*>(scene.root.getChild(0));
    auto* cover = static_cast<Node*>(back->getChild(1));
    ASSERT_EQ(cover->name, "cover");
    cover->setOpaque(true);
    back->setOpaque(true);

    struct Case {
        Rect dirty;
        std::vector<std::string> painted;
    };
    // cover spans root (10, 10)..(40, 30). A dirty rectangle inside it starts the pass at cover,
    // followed by its child and by above, which lies on top. (30, 25, 2, 2) touches neither of
    // those, so only cover paints. A rectangle reaching outside cover starts at back, which is
    // also opaque.
    const Case cases[] = {
        {{11, 11, 20, 10}, {"cover", "coverChild", "above"}},
        {{30, 25, 2, 2}, {"cover"}},
        {{5, 5, 10, 10}, {"back", "low", "cover", "coverChild", "above"}},
        {{0, 0, 64, 48}, {"back", "low", "cover", "coverChild", "above"}},
    };
    for (const Case& c : cases) {
        log.clear();
        scene.image->setClipRect(c.dirty);
        scene.root.paintArea(*scene.canvas);
        EXPECT_EQ(log, c.painted) << c.dirty.x << "," << c.dirty.y;
    }
    // A hidden cover is no start.
    log.clear();
    // Once hidden, cover no longer starts the pass, and its child goes with it.
    cover->setVisible(false);
    scene.image->setClipRect(Rect{11, 11, 2, 2});
    scene.root.paintArea(*scene.canvas);
    EXPECT_EQ(log, (std::vector<std::string>{"back", "low", "above"}));
}

TEST(ComponentPaintTest, AClippingComponentOutsideTheCanvasPaintsNothingBelowIt) {
    std::vector<std::string> log;
    Plan top{"far", 100, 100, 0, {0, 0, 10, 10}, 0xff0000, true, true, true,
             {Plan{"back", -100, -100, 0, {0, 0, 10, 10}, 0x00ff00}}};
    Scene clipped(top, &log);
    // far at (100, 100) clips and lies outside the canvas, so neither it nor its child at root (0,
    // 0) paints.
    clipped.root.paintArea(*clipped.canvas);
    EXPECT_EQ(log, std::vector<std::string>{});
    EXPECT_EQ(pixel(*clipped.image, 5, 5), kBackground);

    // Without clipping, the child at root (0, 0) paints, while far itself is still off the canvas.
    top.clip = false;
    Scene unclipped(top, &log);
    unclipped.root.paintArea(*unclipped.canvas);
    EXPECT_EQ(log, std::vector<std::string>{"back"});
    EXPECT_EQ(pixel(*unclipped.image, 5, 5), 0x00ff00u);
}

// Resets depth under itself, as an opaque drawer that tests depth would.
class DepthResettingNode : public Node {
public:
    void paintSelf(Canvas& canvas) override { clearDepthUnderOpaque(*this, canvas); }
};

TEST(ComponentPaintTest, OpaqueComponentsResetTheDepthUnderTheirClip) {
    std::shared_ptr<ImageBRGB> image = ImageBRGB::create(16, 8, 4, false);
    Canvas canvas(image);
    velmarin::test::RecordingRoot root;
    root.setBounds(Rect{0, 0, 16, 8});
    auto* node = addNew<DepthResettingNode>(root, 2, 1, Rect{0, 0, 5, 3});

    node->setOpaque(true);
    root.paintArea(canvas);  // no buffer yet: none is made
    EXPECT_FALSE(canvas.hasDepthBuffer());

    // getDepthBuffer returns a buffer here, and the test fills it with 7.
    lumo::gl::DepthBuffer& depth = *canvas.getDepthBuffer();
    for (std::int32_t y = 0; y < 8; ++y) std::fill_n(depth.row(y), 16, 7);
    node->setOpaque(false);
    root.paintArea(canvas);
    EXPECT_EQ(depth.row(2)[3], 7);  // not opaque: nothing

    node->setOpaque(true);
    // node covers root x 2..6 and y 1..3. The clip stops at x 4, so only columns 2 and 3 of rows 1
    // to 3 become INT_MAX.
    image->setClipRect(Rect{0, 0, 4, 8});
    root.paintArea(canvas);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            const bool under = x >= 2 && x < 4 && y >= 1 && y < 4;
            EXPECT_EQ(depth.row(y)[x], under ? INT_MAX : 7) << x << "," << y;
        }
    }
}

}  // namespace

// Components placed at the ends of the int32 range: every sum of a position
// and a size is exact or saturates, never wraps (the sanitizer build checks it).

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "image/ImageBRGB.h"
#include "screen/compo/InputableComponent.h"
#include "screen/screen2d/Canvas.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using lumo::imagecompo::Point;
using velmarin::test::addNew;
using velmarin::test::Node;
using velmarin::test::RecordingRoot;
using Rects = std::vector<Rect>;

namespace {

// Each case sets the root bounds, clears the recorded rectangles and makes its change. The
// expected rectangles are already cut to the root's bounds.
TEST(ComponentLimitsTest, InvalidationNearTheEndsOfTheRange) {
    struct Case {
        const char* what;
        Rect rootBounds;
        std::function<void(RecordingRoot&)> change;
        Rects expected;
    };
    // A 100-wide child at INT_MAX-5 keeps the 5 columns up to INT_MAX. Bounds starting 100 below
    // INT_MIN keep the 50 that reach past it.
    const Case cases[] = {
        {"a child reaching past INT_MAX", {INT_MAX - 50, 0, 50, 10},
         [](RecordingRoot& r) { addNew(r, INT_MAX - 5, 0, Rect{0, 0, 100, 10}); }, {{INT_MAX - 5, 0, 5, 10}}},
        {"bounds before INT_MIN", {INT_MIN, INT_MIN, 100, 100},
         [](RecordingRoot& r) { addNew(r, INT_MIN, INT_MIN, Rect{-100, -100, 150, 150}); },
         {{INT_MIN, INT_MIN, 50, 50}}},
        {"a move across the whole range", {INT_MIN, 0, INT_MAX, 10},
         [](RecordingRoot& r) {
             Node* n = addNew(r, INT_MIN, 0, Rect{0, 0, 10, 10});
             r.rects.clear();
             // The two x values lie more than INT_MAX apart. Only the old place is inside the
             // root, which ends at -1.
             n->setPosition(INT_MAX - 5, 0);
         },
         {{INT_MIN, 0, 10, 10}}},  // the new place lies beyond the root
        {"a deferred move by more than INT_MAX", {INT_MIN, 0, INT_MAX, 10},
         [](RecordingRoot& r) {
             Node* n = addNew(r, INT_MIN + 10, 0, Rect{0, 0, 10, 10});
             r.rects.clear();
             // From INT_MIN+10 to INT_MAX; again, only the old place lies inside the root.
             n->setPendingPosition(INT_MAX, 0);
             n->applyPendingChanges();
         },
         {{INT_MIN + 10, 0, 10, 10}}},
        {"an unclipped extent past INT_MAX", {0, 0, INT_MAX, 10},
         [](RecordingRoot& r) {
             Node* n = addNew(r, INT_MAX - 20, 0, Rect{0, 0, 10, 10});
             n->disableClipping();
             addNew(*n, 15, 0, Rect{0, 0, 10, 10});
             r.rects.clear();
             // The child's right edge would be INT_MAX+5, and the root ends at INT_MAX, leaving
             // width 20 from INT_MAX-20.
             n->setVisible(false);
         },
         {{INT_MAX - 20, 0, 20, 10}}},
        {"a huge area compared in 64 bits", {0, 0, INT_MAX, INT_MAX},
         [](RecordingRoot& r) {
             Node* n = addNew(r, 0, 0, Rect{0, 0, 65536, 65536});
             r.rects.clear();
             // 65536×65536 and 65536×65537 both exceed 32 bits. The new area is larger, so the
             // move at the old size, x 0..65546, goes out first.
             n->setGeometry(10, 0, 65536, 65537);  // larger: moves first
         },
         {{0, 0, 65546, 65536}, {10, 0, 65536, 65537}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRoot root;
        root.setBounds(c.rootBounds);
        root.rects.clear();
        c.change(root);
        EXPECT_EQ(root.rects, c.expected);
    }
}

TEST(ComponentLimitsTest, PointsAndHitsNearTheEnds) {
    RecordingRoot root;
    root.setBounds(Rect{0, 0, 10, 10});
    root.disableClipping();
    Node* far = addNew(root, INT_MAX - 10, 0, Rect{0, 0, 20, 10});
    Node* deep = addNew(*far, INT_MAX, INT_MIN, Rect{0, 0, 1, 1});

    // far starts at root x INT_MAX-10, so INT_MAX is its local x 10.
    const auto hit = root.hitTest(INT_MAX, 5, 1);
    EXPECT_EQ(hit.component, far);
    EXPECT_EQ(hit.point, (Point{10, 5}));

    // 100 + (INT_MAX-10) saturates at INT_MAX.
    EXPECT_EQ(far->toParent(Point{100, 0}), (Point{INT_MAX, 0}));
    // -10 - INT_MAX and 10 - INT_MIN both saturate.
    EXPECT_EQ(deep->fromParent(Point{-10, 10}), (Point{INT_MIN, INT_MAX}));
    EXPECT_EQ(deep->convertPointFromRoot(0, 0), (Point{INT_MIN, INT_MAX}));
    Point p{INT_MAX, 0};
    // From deep to far, INT_MAX+INT_MAX saturates and 0+INT_MIN gives INT_MIN. From far to the
    // root, INT_MAX-10 and 0 are then added.
    EXPECT_TRUE(root.convertPointFrom(deep, p));
    EXPECT_EQ(p, (Point{INT_MAX, INT_MIN}));
    EXPECT_TRUE(deep->getVisibleRect().isEmpty());
    EXPECT_EQ(far->getVisibleRect(), (Rect{0, 0, 10, 10}));  // the root clips nothing here
}

TEST(ComponentLimitsTest, PaintingFarAwayDrawsNothingAndRestoresTheCanvas) {
    std::shared_ptr<lumo::image::ImageBRGB> image = lumo::image::ImageBRGB::create(8, 8, 4, false);
    lumo::screen2d::Canvas canvas(image);
    image->setOffset(INT_MAX - 2, INT_MIN + 2);
    RecordingRoot root;
    root.setBounds(Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    root.disableClipping();
    // far's left edge is INT_MAX-4, and its child lies another INT_MAX beyond that, so nothing
    // lands on the 8x8 image. The pass must still return the offset and clip it was given.
    Node* far = addNew(root, INT_MAX, INT_MIN, Rect{-4, 0, 8, 8});
    far->disableClipping();
    addNew(*far, INT_MAX, INT_MAX, Rect{0, 0, 8, 8});
    root.paintArea(canvas);
    EXPECT_EQ(image->getOffsetX(), INT_MAX - 2);
    EXPECT_EQ(image->getOffsetY(), INT_MIN + 2);
    EXPECT_EQ(image->getClipRect(), (Rect{0, 0, 8, 8}));
}

}  // namespace

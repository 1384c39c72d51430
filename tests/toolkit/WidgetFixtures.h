#pragma once
// Toolkit widgets for the component, focus and layout tests: a widget with a
// fixed preferred content size that can take the focus when enabled, trees
// owned by their root, and a fixture that keeps the global sheet empty
// around each test.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/core/MessageQueue.h"
#include "tests/support/KeyMapsGuard.h"
#include "tests/support/RectPrint.h"
#include "tests/toolkit/StyleFixtures.h"
#include "toolkit/component/UIComponentWithBG.h"
#include "toolkit/style/StyleSheet.h"

namespace lumo {
// Readable values in test failures.
namespace zaf {
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
inline void PrintTo(const Insets& i, std::ostream* os) {
    *os << "{" << i.left << ", " << i.top << ", " << i.right << ", " << i.bottom << "}";
}
}  // namespace zaf
}  // namespace lumo

namespace velmarin::test {

using lumo::zaf::Size;

// Delivers every queued message, including those posted on the way.
inline void pump() {
    while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {}
}

class TestWidget : public lumo::zaf::UIComponentWithBG {
public:
    struct Options {
        std::string type = "Panel";
        std::string id;
        std::string styleClass;
        Size preferred;
        bool enabled = false;    // a focus target when focusable and visible
        bool focusable = true;
        bool show = true;        // false leaves the visibility to the style
    };

    TestWidget(lumo::imagecompo::Component* parent, const Options& options)
        : UIComponentWithBG(parent, options.id, options.styleClass, options.type),
          preferred_(options.preferred),
          enabled_(options.enabled) {
        setFocusable(options.focusable);
        if (options.show) setVisible(true);
    }

    Size getPreferredSize() override { return fitPreferredSize(preferred_.width, preferred_.height); }
    bool isEnabled() override { return enabled_; }
    void onSizeChanged() override { ++sizeChanges; }

    int sizeChanges = 0;

private:
    Size preferred_;
    bool enabled_;
};

// A new widget under parent, which holds the only reference.
inline TestWidget* addWidget(lumo::imagecompo::Component* parent, TestWidget::Options options) {
    auto* widget = new TestWidget(parent, options);
    widget->release();
    return widget;
}

// A button-like focus target with its bounds set.
inline TestWidget* addButton(lumo::imagecompo::Component* parent, std::string id, lumo::Rect rect,
                             bool enabled = true) {
    TestWidget::Options o;
    o.type = "PushButton";
    o.id = std::move(id);
    o.enabled = enabled;
    TestWidget* button = addWidget(parent, o);
    button->setPosition(rect.x, rect.y);
    button->setBounds(0, 0, rect.width, rect.height);
    return button;
}

// The root of a test tree; releasing it frees everything below.
struct WidgetTree {
    explicit WidgetTree(TestWidget::Options options = {}) : root(new TestWidget(nullptr, std::move(options))) {}
    ~WidgetTree() { root->release(); }
    WidgetTree(const WidgetTree&) = delete;
    WidgetTree& operator=(const WidgetTree&) = delete;

    TestWidget* root;
};

// The process-wide style sheet, empty for the test, and the key maps, put
// back after it (widgets make the current map on their first key).
class GlobalSheetTest : public ::testing::Test {
protected:
    GlobalSheetTest() { sheet().clear(); }
    ~GlobalSheetTest() override { sheet().clear(); }
    static lumo::zaf::StyleSheet& sheet() { return lumo::zaf::StyleSheet::getInstance(); }

private:
    KeyMapsGuard keyMaps_;
};

}  // namespace velmarin::test

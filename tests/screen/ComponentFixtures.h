#pragma once
// Components for the tree tests: a named node, a root that keeps the
// rectangles and requests that reach it, and a helper that hands a new child
// to its parent.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "image/Rect.h"
#include "platform/core/MessageQueue.h"
#include "screen/compo/InputableComponent.h"
#include "tests/support/RectPrint.h"

namespace lumo {
namespace imagecompo {
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace imagecompo
}  // namespace lumo

namespace velmarin::test {

class Node : public lumo::imagecompo::InputableComponent {
public:
    explicit Node(std::string name = {}) : name(std::move(name)) {}
    std::string name;
};

// What reaches the top of a tree; visible, with bounds (0, 0, 1000, 1000).
class RecordingRoot : public Node {
public:
    struct Capture {
        lumo::imagecompo::InputableComponent* component;
        bool exclusive;
    };

    RecordingRoot() : Node("root") {
        setVisible(true);
        setBounds(lumo::Rect{0, 0, 1000, 1000});
        rects.clear();
    }

    void invalidateRect(const lumo::Rect& rect) override { rects.push_back(rect); }
    bool captureMouse(lumo::imagecompo::InputableComponent* component, bool exclusive) override {
        captures.push_back({component, exclusive});
        return true;
    }
    void releaseMouseCapture(lumo::imagecompo::InputableComponent* component) override {
        released.push_back(component);
    }
    void setImePosition(std::int32_t x, std::int32_t y) override { imePositions.push_back({x, y}); }

    std::vector<lumo::Rect> rects;
    std::vector<Capture> captures;
    std::vector<lumo::imagecompo::InputableComponent*> released;
    std::vector<lumo::imagecompo::Point> imePositions;
};

// A new visible child of parent at (x, y) with the bounds; the parent holds
// the only reference.
template <class T = Node, class... Args>
T* addNew(lumo::imagecompo::Component& parent, std::int32_t x, std::int32_t y, const lumo::Rect& bounds,
          Args&&... args) {
    T* child = new T(std::forward<Args>(args)...);
    child->setPosition(x, y);
    child->setBounds(bounds);
    child->setVisible(true);
    parent.addChild(child);
    child->release();
    return child;
}

inline void drainMessages() {
    while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
    }
}

}  // namespace velmarin::test

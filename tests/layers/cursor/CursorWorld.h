#pragma once
// The layer cursors over a recording cursor backend: a window whose cursor
// attachment names every cursor it hands out ("system N" for a shape, the
// resource name for a resource) and logs what it loads and shows, and a
// 640 x 480 screen input root over the fixed layers of a layer manager.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "layers/cursor/LayerCursorManager.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Window.h"
#include "platform/core/WindowCursor.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/NullWindowImpl.h"

namespace velmarin::test {

struct NamedCursor : lumo::core::Cursor {
    explicit NamedCursor(std::string name) : name(std::move(name)) {}
    std::string name;
};

class CursorRecorder : public lumo::core::WindowCursorImpl {
public:
    const lumo::core::Cursor* loadSystemCursor(lumo::core::SystemCursor shape) override {
        const std::string name = "system " + std::to_string(static_cast<int>(shape));
        loads.push_back(name);
        return missingShapes.count(shape) ? nullptr : cursor(name);
    }
    const lumo::core::Cursor* loadResourceCursor(std::string_view name) override {
        loads.push_back(std::string(name));
        return resources.count(std::string(name)) ? cursor(std::string(name)) : nullptr;
    }
    void setCursor(const lumo::core::Cursor* shown) override { this->shown.push_back(nameOf(shown)); }

    static std::string nameOf(const lumo::core::Cursor* c) {
        return c ? static_cast<const NamedCursor*>(c)->name : "null";
    }

    std::set<std::string> resources = {"ID_CURSOR_DEFAULT", "ID_CURSOR_20", "ID_CURSOR_21", "ID_CURSOR_HAND"};
    std::set<lumo::core::SystemCursor> missingShapes = {lumo::core::SystemCursor::kHelp};
    std::vector<std::string> loads;
    std::vector<std::string> shown;

private:
    const NamedCursor* cursor(const std::string& name) {
        auto& held = made_[name];
        if (!held) held = std::make_unique<NamedCursor>(name);
        return held.get();
    }
    std::map<std::string, std::unique_ptr<NamedCursor>> made_;
};

// The screen input root with the fixed layers' screen area under it, both
// as large as the screen, and a window carrying the recorder.
class CursorScreen {
public:
    static constexpr std::int32_t kWidth = 640, kHeight = 480;

    CursorScreen(FixedLayerTree& tree, std::unique_ptr<CursorRecorder> backend)
        : screen_(std::make_shared<FakeScreen2D>(kWidth, kHeight)), root(screen_), recorder(*backend) {
        root.setVisible(true);
        root.setFocusable(true);
        root.setBounds(0, 0, kWidth, kHeight);
        tree.screenArea()->setBounds(0, 0, kWidth, kHeight);
        tree.graphArea()->setBounds(0, 0, kWidth, kHeight);
        root.addChild(tree.screenArea());
        window->setAttachment("WindowCursor", std::make_shared<lumo::core::WindowCursor>(std::move(backend)));
    }
    ~CursorScreen() { pump(); }

    // Delivers every queued message.
    static void pump() {
        while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
        }
    }

private:
    std::shared_ptr<FakeScreen2D> screen_;

public:
    lumo::imagecompo::ScreenInputComponent root;
    std::shared_ptr<lumo::core::Window> window =
        std::make_shared<lumo::core::Window>(std::make_unique<NullWindowImpl>());
    CursorRecorder& recorder;
};

}  // namespace velmarin::test

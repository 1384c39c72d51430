#pragma once
// The event manager of EventWorld with the layer mouse and key sources and
// the layer-event commands, over a layer manager whose fixed tree hangs under
// a screen input root (200 x 100), so that mouse actions and keys are routed
// as the window's are. Layers are fakes with a 16 x 16 input component under
// the graph area. The game's key bindings are put back after each test.

#include <gtest/gtest.h>

#include <memory>

#include "engine/pause/PauseState.h"
#include "events/layerevent/LayerEventCmdExecutor.h"
#include "events/layerevent/LayerKeyEventSource.h"
#include "events/layerevent/LayerMouseEventSource.h"
#include "layers/manager/LayerManager.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/events/timerevent/TimerEventWorld.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/KeyMapsGuard.h"
#include "toolkit/keys/KeyBindings.h"

namespace velmarin::test {

// The screen's input root with the layer manager's fixed tree below it.
class LayerScreen {
public:
    LayerScreen()
        : layers(std::make_shared<tov::LayerManager>()),
          tree(*layers),
          screen(std::make_shared<FakeScreen2D>(200, 100)),
          root(screen) {
        root.setVisible(true);
        root.setFocusable(true);
        tree.screenArea()->setBounds(0, 0, 200, 100);
        tree.graphArea()->setBounds(0, 0, 200, 100);
        root.addChild(tree.screenArea());
        root.applyPendingChanges();
    }
    ~LayerScreen() {
        drainMessages();
        layers->clear();
        root.removeChild(tree.screenArea());
    }

    // A fake layer at (x, y) under the parent layer's component.
    std::shared_ptr<FakeLayer> addLayer(std::int32_t id, std::int32_t x, std::int32_t y,
                                        std::int32_t parentId = tov::LayerManager::kGraphAreaId) {
        auto layer = std::make_shared<FakeLayer>("FakeLayer");
        layer->component()->setPosition(x, y);
        EXPECT_TRUE(layers->placeCreatedLayer(id, layer, parentId));
        root.applyPendingChanges();
        return layer;
    }
    // A press and release of the left button at a screen point.
    void click(std::int32_t x, std::int32_t y, std::int32_t buttonState = 0) {
        root.mouseMove(x, y, buttonState);
        root.leftDown(x, y, buttonState | 1, false);
        root.leftUp(x, y, buttonState);
        drainMessages();
    }
    void press(std::int32_t x, std::int32_t y, std::int32_t buttonState = 1) {
        root.mouseMove(x, y, 0);
        root.leftDown(x, y, buttonState, false);
        drainMessages();
    }
    // A key as the window gives it, routed down the focus chain.
    void key(std::int32_t keyCode, bool down, bool repeat = false) {
        bool handled = false;
        root.key(handled, keyCode, down, repeat);
        drainMessages();
    }
    static void focus(tov::ManagedLayer& layer) {
        static_cast<lumo::imagecompo::InputableComponent*>(layer.component())->requestFocus();
        drainMessages();
    }

    std::shared_ptr<tov::LayerManager> layers;
    FixedLayerTree tree;
    std::shared_ptr<FakeScreen2D> screen;
    lumo::imagecompo::ScreenInputComponent root;
};

// Current key bindings of the test's own, empty to begin with; the key maps
// are put back after it.
class KeyBindingsGuard {
public:
    KeyBindingsGuard() { lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings()); }
    KeyBindingsGuard(const KeyBindingsGuard&) = delete;
    KeyBindingsGuard& operator=(const KeyBindingsGuard&) = delete;

    static void bind(const std::u16string& action, std::int32_t keyCode, bool onPress = true) {
        lumo::zaf::KeyStroke stroke;
        stroke.keyCode = keyCode;
        stroke.onPress = onPress;
        lumo::zaf::KeyBindings current = lumo::zaf::KeyBindings::getCurrent();
        current.addBinding(action, stroke);
        lumo::zaf::KeyBindings::setCurrent(current);
    }
    static void unbind(const std::u16string& action, std::int32_t keyCode, bool onPress = true) {
        lumo::zaf::KeyStroke stroke;
        stroke.keyCode = keyCode;
        stroke.onPress = onPress;
        lumo::zaf::KeyBindings current = lumo::zaf::KeyBindings::getCurrent();
        current.removeBinding(action, stroke);
        lumo::zaf::KeyBindings::setCurrent(current);
    }

private:
    velmarin::test::KeyMapsGuard keyMaps_;
};

// The parameter variables and, as the first added type, the unit of wide
// string constants.
inline constexpr int kStringUnitType = static_cast<int>(kFirstAddedType);
inline ScenarioAdditions layerEventAdditions(std::vector<std::pair<std::string, OptionNode>> options = {}) {
    ScenarioAdditions additions = parameterVariables(std::move(options));
    additions.types.push_back({"unit", TypeNode::primitive(1)});
    return additions;
}

class LayerEventWorld : public LayerScreen, public EventWorld {
public:
    explicit LayerEventWorld(const std::vector<std::uint8_t>& code,
                             ScenarioAdditions additions = layerEventAdditions())
        : EventWorld(executorScenario(code, additions)),
          pause(std::make_shared<tov::PauseState>()),
          mouse(std::make_shared<tov::LayerMouseEventSource>(events.get(), layers, reader.get(), pause)),
          keys(std::make_shared<tov::LayerKeyEventSource>(events.get(), layers, reader.get())),
          commands(std::make_unique<tov::LayerEventCmdExecutor>(*events, *mouse, *keys)) {
        events->addEventType(mouse);
        events->addEventType(keys);
        decoder->addExecutor(commands.get());
        tov::initLayerEventFunctions(natives, *events, *mouse, *keys, *reader);
    }
    ~LayerEventWorld() {
        // The handlers go while their sources and layers exist.
        events->reset();
        drainMessages();
    }

    std::int32_t parameter(int index) const { return intVariable(kVarP0 + index); }
    std::shared_ptr<tov::ManagedEventHandler> addMouseHandler(std::int32_t id, std::int32_t layerId,
                                                              std::int32_t kind, std::int32_t position,
                                                              std::int32_t runs = 0) {
        std::shared_ptr<tov::ManagedEventHandler> handler = mouse->createHandler(position, runs, layerId, kind);
        events->addHandler(id, handler);
        return handler;
    }

    std::shared_ptr<tov::PauseState> pause;
    std::shared_ptr<tov::LayerMouseEventSource> mouse;
    std::shared_ptr<tov::LayerKeyEventSource> keys;
    std::unique_ptr<tov::LayerEventCmdExecutor> commands;
};

}  // namespace velmarin::test

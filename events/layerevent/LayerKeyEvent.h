#pragma once
// The managed events of keys on layers, and the two kinds of handler: raw
// handlers name a key code and press or release, command handlers a named
// action of the key bindings, so that the player's keys decide.

#include <cstdint>
#include <memory>
#include <string>

#include "events/manager/ManagedEvent.h"

namespace tov {

class LayerKeyEventSource;
class ManagedLayer;

inline constexpr const char* kLayerKeyEventName = "KEY_ON_LAYER_EVENT";

class LayerKeyEvent final : public ManagedEvent {
public:
    LayerKeyEvent(std::int32_t layerId, std::int32_t keyCode, std::int32_t kind, bool repeat, std::int32_t modifiers)
        : layerId_(layerId), keyCode_(keyCode), kind_(kind), repeat_(repeat), modifiers_(modifiers) {}
    const char* getTypeName() const override { return kLayerKeyEventName; }
    // 0 layer id, 1 key code, 2 kind (0 pressed, 1 released), 3 repeat (0
    // or 1), 4 modifiers (Shift 1, Alt 2, Ctrl 4); 0 for the others.
    std::int32_t getParam(std::int32_t index) const override;
    std::int32_t layerId() const { return layerId_; }
    std::int32_t keyCode() const { return keyCode_; }
    std::int32_t kind() const { return kind_; }
    bool repeat() const { return repeat_; }
    std::int32_t modifiers() const { return modifiers_; }

    static constexpr std::int32_t kCount = 5;

private:
    std::int32_t layerId_;
    std::int32_t keyCode_;
    std::int32_t kind_;
    bool repeat_;
    std::int32_t modifiers_;
};

// Made by the source, owned by the event manager; going away it leaves the
// source, which detaches from the layer with the layer's last key handler.
class LayerKeyEventHandlerBase : public ManagedEventHandlerBase {
public:
    LayerKeyEventHandlerBase(std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                             std::weak_ptr<LayerKeyEventSource> source)
        : ManagedEventHandlerBase(codePosition, remainingRuns), layerId_(layerId), source_(std::move(source)) {}
    ~LayerKeyEventHandlerBase() override;
    LayerKeyEventHandlerBase(const LayerKeyEventHandlerBase&) = delete;
    LayerKeyEventHandlerBase& operator=(const LayerKeyEventHandlerBase&) = delete;

    const char* getTypeName() const override { return kLayerKeyEventName; }
    std::int32_t layerId() const { return layerId_; }

protected:
    // The event as a layer key event of this handler's layer, else null.
    const LayerKeyEvent* eventOfLayer(const ManagedEvent& event) const;

private:
    std::int32_t layerId_;
    std::weak_ptr<LayerKeyEventSource> source_;
};

class LayerKeyEventHandlerRaw final : public LayerKeyEventHandlerBase {
public:
    LayerKeyEventHandlerRaw(std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                            std::int32_t keyCode, std::int32_t kind, std::weak_ptr<LayerKeyEventSource> source)
        : LayerKeyEventHandlerBase(codePosition, remainingRuns, layerId, std::move(source)),
          keyCode_(keyCode),
          kind_(kind) {}
    // Layer, key code and kind agree; repeat and modifiers are not compared.
    bool matches(const ManagedEvent& event) const override;
    std::int32_t keyCode() const { return keyCode_; }
    std::int32_t kind() const { return kind_; }

private:
    std::int32_t keyCode_;
    std::int32_t kind_;
};

class LayerKeyEventHandlerCmd final : public LayerKeyEventHandlerBase {
public:
    LayerKeyEventHandlerCmd(std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                            std::u16string actionName, std::weak_ptr<ManagedLayer> layer,
                            std::weak_ptr<LayerKeyEventSource> source)
        : LayerKeyEventHandlerBase(codePosition, remainingRuns, layerId, std::move(source)),
          actionName_(std::move(actionName)),
          layer_(std::move(layer)) {}
    // The layer agrees, still exists with an input component, and the
    // current key bindings bind the key to the action.
    bool matches(const ManagedEvent& event) const override;
    const std::u16string& actionName() const { return actionName_; }

private:
    std::u16string actionName_;
    std::weak_ptr<ManagedLayer> layer_;
};

}  // namespace tov

#pragma once
// The managed events of mouse actions on layers, and the handlers through
// which the scenario takes those of one layer and one layer mouse kind.

#include <cstdint>
#include <memory>

#include "events/manager/ManagedEvent.h"

namespace tov {

class LayerMouseEventSource;

inline constexpr const char* kLayerMouseEventName = "MOUSE_ON_LAYER_EVENT";

class LayerMouseEvent final : public ManagedEvent {
public:
    LayerMouseEvent(std::int32_t layerId, std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t wheelDelta,
                    std::int32_t keyFlags)
        : values_{layerId, kind, x, y, wheelDelta, keyFlags} {}
    const char* getTypeName() const override { return kLayerMouseEventName; }
    // 0 layer id, 1 kind, 2 x, 3 y (in the layer's component), 4 wheel
    // delta, 5 the window's button-and-modifier bits; 0 for the others.
    std::int32_t getParam(std::int32_t index) const override {
        return index >= 0 && index < kCount ? values_[index] : 0;
    }
    std::int32_t layerId() const { return values_[0]; }
    std::int32_t kind() const { return values_[1]; }

    static constexpr std::int32_t kCount = 6;

private:
    std::int32_t values_[kCount];
};

// Made by the source, owned by the event manager; going away it leaves the
// source, which detaches from the layer with the last handler of its kind.
class LayerMouseEventHandler final : public ManagedEventHandlerBase {
public:
    LayerMouseEventHandler(std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                           std::int32_t kind, std::weak_ptr<LayerMouseEventSource> source)
        : ManagedEventHandlerBase(codePosition, remainingRuns),
          layerId_(layerId),
          kind_(kind),
          source_(std::move(source)) {}
    ~LayerMouseEventHandler() override;
    LayerMouseEventHandler(const LayerMouseEventHandler&) = delete;
    LayerMouseEventHandler& operator=(const LayerMouseEventHandler&) = delete;

    const char* getTypeName() const override { return kLayerMouseEventName; }
    bool matches(const ManagedEvent& event) const override;
    std::int32_t layerId() const { return layerId_; }
    std::int32_t kind() const { return kind_; }

private:
    std::int32_t layerId_;
    std::int32_t kind_;
    std::weak_ptr<LayerMouseEventSource> source_;
};

}  // namespace tov

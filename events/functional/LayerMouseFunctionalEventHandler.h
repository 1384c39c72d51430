#pragma once
// The functional handler kind "LayerMouse": a handler listens in one routed
// list of one layer's component (its layer mouse kind) and, for each action
// delivered there, calls the scenario's exported
// "__std_dispatch_mouse_event" with its object, the layer id, the kind, the
// point in the layer's coordinates, the wheel delta and the window's
// button-and-modifier bits, then marks the action handled. Handlers are
// called while the game is paused too.
//
// Deleting the layer leaves the handler with the manager, attached to
// nothing; it is saved with the alive byte 0 and restored detached.
//
// Saved body: the alive byte, the object reference, the layer id, the kind.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "events/functional/FunctionalEventHandler.h"
#include "events/layerevent/LayerMouseKind.h"
#include "screen/compo/RoutedMouseEvent.h"

namespace lumo::imagecompo {
class ScreenInputComponent;
}

namespace tov {

class FunctionalEventHandlerManager;
class LayerManager;
class LayerMouseFunctionalEventHandlerType;
class ManagedLayer;

inline constexpr const char* kLayerMouseFunctionalKind = "LayerMouse";

class LayerMouseFunctionalEventHandler final
    : public FunctionalEventHandler,
      public LayerMouseKindListener,
      public std::enable_shared_from_this<LayerMouseFunctionalEventHandler> {
public:
    LayerMouseFunctionalEventHandler(ystvm::ValueRef object, std::int32_t layerId, std::int32_t kind,
                                     std::weak_ptr<ManagedLayer> layer,
                                     std::weak_ptr<LayerMouseFunctionalEventHandlerType> type);
    // Leaves the layer's component while the kind exists.
    ~LayerMouseFunctionalEventHandler() override;

    void getTypeName(std::string& name) const override { name = kLayerMouseFunctionalKind; }


    // Takes the handler out of its layer's component's list.
    void detachListener();

    std::int32_t layerId() const { return layerId_; }
    std::int32_t kind() const { return kind_; }
    // The layer while it is registered under its id; null for a detached
    // handler and once the layer has left the layer manager, even when
    // someone still holds it.
    std::shared_ptr<ManagedLayer> layer() const;

private:
    void onLayerMouse(std::int32_t kind, lumo::imagecompo::RoutedMouseEventArgs& args) override;

    std::int32_t layerId_;
    std::int32_t kind_;
    std::weak_ptr<ManagedLayer> layer_;
    std::weak_ptr<LayerMouseFunctionalEventHandlerType> type_;
};

class LayerMouseFunctionalEventHandlerType final
    : public FunctionalEventHandlerType,
      public std::enable_shared_from_this<LayerMouseFunctionalEventHandlerType> {
public:
    LayerMouseFunctionalEventHandlerType(VariableManager& variables, NativeFunctionManager& natives,
                                         const SecReader& reader, std::shared_ptr<LayerManager> layers);

    void getName(std::string& name) const override { name = kLayerMouseFunctionalKind; }
    void saveHandler(lumo::io::OutputStream& out, const std::shared_ptr<FunctionalEventHandler>& handler) override;
    // A handler saved alive whose layer is missing now, or whose kind is
    // refused, gives null.
    void loadHandler(std::shared_ptr<FunctionalEventHandler>& handler, lumo::io::InputStream& in) override;

    // Attached to the layer's component; null for a missing layer, one
    // without an input component or a refused kind.
    std::shared_ptr<LayerMouseFunctionalEventHandler> createHandler(ystvm::ValueRef object, std::int32_t layerId,
                                                                    std::int32_t kind);
    // Never fires.
    std::shared_ptr<LayerMouseFunctionalEventHandler> createDetachedHandler(ystvm::ValueRef object,
                                                                            std::int32_t layerId, std::int32_t kind);
    void dispatchMouseEvent(LayerMouseFunctionalEventHandler& handler,
                            const lumo::imagecompo::RoutedMouseEventArgs& args);

    // Null once the layer manager is gone.
    std::shared_ptr<LayerManager> layerManager() const { return layers_.lock(); }

private:
    std::weak_ptr<LayerManager> layers_;
};

// Sends a mouse action of a layer mouse kind to the layer's component as
// the window would: fields 1 to 6 of the record are the layer id, the kind,
// x and y in the layer's coordinates, the wheel delta and the button bits.
// A refused kind, a missing layer or a record of fewer than 7 fields does
// nothing.
void dispatchLayerMouseEvent(LayerManager& layers, lumo::imagecompo::ScreenInputComponent& screen,
                             ystvm::Object* record);

// The natives addLayerMouseFunctionalEventHandler (id, layer id, kind,
// object) and dispatchLayerMouseEvent (record), neither with a result.
void initLayerMouseFunctionalEventHandlerFunctions(
    NativeFunctionManager& natives, std::shared_ptr<FunctionalEventHandlerManager> manager,
    std::shared_ptr<LayerMouseFunctionalEventHandlerType> type, std::shared_ptr<LayerManager> layers,
    std::weak_ptr<lumo::imagecompo::ScreenInputComponent> screen);

}  // namespace tov

#pragma once
// The source of layer mouse events, registered with the event manager as
// "MOUSE_ON_LAYER_EVENT". It listens on the component of every layer that
// has handlers, in the routed list of each kind some handler wants (once per
// layer and kind), and turns each action delivered there into an event for
// the layer whose component the action reached on its way up, the point in
// that component's coordinates. While the game is paused it lets the action
// pass on untouched; otherwise it posts the event (lost when no event loop
// runs) and marks the action handled, so no later listener hears of it.
//
// Deleting a layer removes its handlers from the event manager.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "events/layerevent/LayerMouseEvent.h"
#include "events/layerevent/LayerMouseKind.h"
#include "layers/manager/ManagedLayer.h"
#include "screen/compo/RoutedMouseEvent.h"

namespace tov {

class EventManager;
class LayerManager;
class PauseState;
class SecReader;

class LayerMouseEventSource final : public ManagedEventType,
                                    public LayerMouseKindListener,
                                    public ManagedLayerDeleteListener,
                                    public std::enable_shared_from_this<LayerMouseEventSource> {
public:
    // Joins the layer manager's delete listeners. The event manager may be
    // null (no events are made); the reader may be null only where no
    // handler is saved; the pause state may be null (never paused).
    LayerMouseEventSource(EventManager* events, std::shared_ptr<LayerManager> layers, const SecReader* reader,
                          std::shared_ptr<PauseState> pause);
    LayerMouseEventSource(const LayerMouseEventSource&) = delete;
    LayerMouseEventSource& operator=(const LayerMouseEventSource&) = delete;

    // A handler of the layer and kind, attached; null for a missing layer,
    // a layer without an input component or a refused kind. The caller
    // hands it to the event manager.
    std::unique_ptr<LayerMouseEventHandler> createHandler(std::int32_t codePosition, std::int32_t remainingRuns,
                                                          std::int32_t layerId, std::int32_t kind);
    bool addHandlerEntry(const LayerMouseEventHandler* handler);
    void removeHandlerEntry(const LayerMouseEventHandler* handler);
    bool attachListener(std::int32_t layerId, std::int32_t kind);
    bool detachListener(std::int32_t layerId, std::int32_t kind);
    std::size_t handlerCount(std::int32_t layerId) const { return handlers_.count(layerId); }

    // ---- ManagedEventType ----
    const char* getName() const override { return kLayerMouseEventName; }
    void saveEvent(lumo::io::OutputStream& out, const ManagedEvent& event) override;
    std::unique_ptr<ManagedEvent> loadEvent(lumo::io::InputStream& in) override;
    void saveHandler(lumo::io::OutputStream& out, const ManagedEventHandler& handler) override;
    // Null when the layer is missing or the kind refused.
    std::unique_ptr<ManagedEventHandler> loadHandler(lumo::io::InputStream& in) override;

    // ---- ManagedLayerDeleteListener ----
    void onLayerDeleted(int id, ManagedLayer* layer) override;

private:
    // ---- LayerMouseKindListener: the bubble pass only ----
    void onLayerMouse(std::int32_t kind, lumo::imagecompo::RoutedMouseEventArgs& args) override;

    EventManager* events_;
    // Weak: the sources must not keep the layers beyond their own order.
    std::weak_ptr<LayerManager> layers_;
    const SecReader* reader_;
    std::shared_ptr<PauseState> pause_;
    std::multimap<std::int32_t, const LayerMouseEventHandler*> handlers_;
};

}  // namespace tov

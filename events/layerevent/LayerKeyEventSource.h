#pragma once
// The source of layer key events, registered with the event manager as
// "KEY_ON_LAYER_EVENT". It is one key listener of the component of every
// layer with key handlers, raw and command alike, and claims presses and
// releases on their way up the focus chain, so a layer's component takes a
// key when it holds or contains the focus and nothing nearer the focus took
// the key. Every press and release it hears becomes an event for the layer;
// keys are not held back while the game is paused.
//
// Deleting a layer removes its handlers from the event manager.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "events/layerevent/LayerKeyEvent.h"
#include "layers/manager/ManagedLayer.h"
#include "screen/compo/KeyListener.h"

namespace tov {

class EventManager;
class LayerManager;
class SecReader;

class LayerKeyEventSource final : public ManagedEventType,
                                  public lumo::imagecompo::KeyListener,
                                  public ManagedLayerDeleteListener,
                                  public std::enable_shared_from_this<LayerKeyEventSource> {
public:
    // Joins the layer manager's delete listeners. The event manager may be
    // null (no events are made); the reader may be null only where no
    // handler is saved.
    LayerKeyEventSource(EventManager* events, std::shared_ptr<LayerManager> layers, const SecReader* reader);
    LayerKeyEventSource(const LayerKeyEventSource&) = delete;
    LayerKeyEventSource& operator=(const LayerKeyEventSource&) = delete;

    // Attached handlers; null for a missing layer or one whose component
    // takes no input. The caller hands them to the event manager.
    std::unique_ptr<LayerKeyEventHandlerRaw> createRawHandler(std::int32_t codePosition, std::int32_t remainingRuns,
                                                              std::int32_t layerId, std::int32_t keyCode,
                                                              std::int32_t kind);
    std::unique_ptr<LayerKeyEventHandlerCmd> createCmdHandler(std::int32_t codePosition, std::int32_t remainingRuns,
                                                              std::int32_t layerId, const std::u16string& actionName);
    bool addHandlerEntry(const LayerKeyEventHandlerBase* handler);
    void removeHandlerEntry(const LayerKeyEventHandlerBase* handler);
    bool attachListener(std::int32_t layerId);
    bool detachListener(std::int32_t layerId);
    std::size_t handlerCount(std::int32_t layerId) const { return handlers_.count(layerId); }

    // ---- ManagedEventType ----
    const char* getName() const override { return kLayerKeyEventName; }
    void saveEvent(lumo::io::OutputStream& out, const ManagedEvent& event) override;
    std::unique_ptr<ManagedEvent> loadEvent(lumo::io::InputStream& in) override;
    // A type tag ("Raw" or "Cmd"), the code position, runs, layer id, then
    // the key code and kind or the action name.
    void saveHandler(lumo::io::OutputStream& out, const ManagedEventHandler& handler) override;
    // Null when the layer is missing; another tag, an over-long tag or name
    // or short data throw lumo::io::IOFormatException.
    std::unique_ptr<ManagedEventHandler> loadHandler(lumo::io::InputStream& in) override;

    // ---- KeyListener ----
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    void keyReleased(const lumo::imagecompo::KeyEvent& event) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent& event) override;

    // ---- ManagedLayerDeleteListener ----
    void onLayerDeleted(int id, ManagedLayer* layer) override;

private:
    void onLayerKey(std::int32_t kind, const lumo::imagecompo::KeyEvent& event);

    EventManager* events_;
    // Weak: the sources must not keep the layers beyond their own order.
    std::weak_ptr<LayerManager> layers_;
    const SecReader* reader_;
    std::multimap<std::int32_t, const LayerKeyEventHandlerBase*> handlers_;
};

}  // namespace tov

/*
 * Turns mouse actions that reach a layer's input component into managed mouse events, and saves
 * and restores those events and their handlers. A listener is attached per pair of layer and kind:
 * for a kind's first handler on a layer, the source joins that kind's routed list on the
 * component, and it leaves the list when the last handler of that kind goes. The handlers_
 * multimap holds one entry per handler under its layer id. Handlers leave through their
 * destructors, which deleting a layer triggers via the event manager.
 */
#include "events/layerevent/LayerMouseEventSource.h"

#include <string_view>
#include <vector>

#include "engine/pause/PauseState.h"
#include "events/layerevent/LayerInputComponent.h"
#include "events/layerevent/LayerMouseKind.h"
#include "events/manager/EventManager.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/code/CodePointer.h"

namespace tov {

using lumo::imagecompo::RoutedMouseEventArgs;

// Does nothing once the source is gone; otherwise it removes the entry and may detach the listener
// for this kind.
LayerMouseEventHandler::~LayerMouseEventHandler() {
    if (const std::shared_ptr<LayerMouseEventSource> source = source_.lock()) source->removeHandlerEntry(this);
}

// Only the layer id and kind are compared; position, wheel and button bits are not.
bool LayerMouseEventHandler::matches(const ManagedEvent& event) const {
    const auto* mouseEvent = dynamic_cast<const LayerMouseEvent*>(&event);
    // By content: the constant's address may differ between translation units.
    return mouseEvent && std::string_view(event.getTypeName()) == kLayerMouseEventName &&
           mouseEvent->layerId() == layerId_ && mouseEvent->kind() == kind_;
}

// Registers only if the layer manager still exists.
LayerMouseEventSource::LayerMouseEventSource(EventManager* events, std::shared_ptr<LayerManager> layers,
                                             const SecReader* reader, std::shared_ptr<PauseState> pause)
    : events_(events), layers_(std::move(layers)), reader_(reader), pause_(std::move(pause)) {
    if (const std::shared_ptr<LayerManager> layers = layers_.lock()) layers->addDeleteListener(this);
}

// On a failed attach the handler dies here, and its destructor finds no entry to remove.
std::unique_ptr<LayerMouseEventHandler> LayerMouseEventSource::createHandler(std::int32_t codePosition,
                                                                             std::int32_t remainingRuns,
                                                                             std::int32_t layerId, std::int32_t kind) {
    auto handler =
        std::make_unique<LayerMouseEventHandler>(codePosition, remainingRuns, layerId, kind, weak_from_this());
    if (!addHandlerEntry(handler.get())) return nullptr;
    return handler;
}

// The scan stops at the first entry of the same kind. For example, if layer 2 already has a click
// handler, another click handler only adds an entry, while a wheel handler attaches to the wheel
// list first.
bool LayerMouseEventSource::addHandlerEntry(const LayerMouseEventHandler* handler) {
    const std::int32_t layerId = handler->layerId();
    bool attached = false;
    const auto [first, last] = handlers_.equal_range(layerId);
    for (auto at = first; at != last && !attached; ++at) attached = at->second->kind() == handler->kind();
    if (!attached && !attachListener(layerId, handler->kind())) return false;
    handlers_.emplace(layerId, handler);
    return true;
}

// The count includes the handler itself before erasing, so sameKind equal to 1 means it was the
// last of its kind on the layer. A handler that was never entered returns without detaching.
void LayerMouseEventSource::removeHandlerEntry(const LayerMouseEventHandler* handler) {
    const std::int32_t layerId = handler->layerId();
    int sameKind = 0;
    auto own = handlers_.end();
    const auto [first, last] = handlers_.equal_range(layerId);
    for (auto at = first; at != last; ++at) {
        if (at->second->kind() == handler->kind()) ++sameKind;
        if (at->second == handler) own = at;
    }
    if (own == handlers_.end()) return;
    handlers_.erase(own);
    if (sameKind == 1) detachListener(layerId, handler->kind());
}

// False when the manager is gone, the layer is missing or takes no input, or the kind has no
// routed list.
bool LayerMouseEventSource::attachListener(std::int32_t layerId, std::int32_t kind) {
    const std::shared_ptr<LayerManager> layers = layers_.lock();
    lumo::imagecompo::InputableComponent* component = layers ? layerInputComponent(*layers, layerId) : nullptr;
    const auto list = routedListOfLayerMouseKind(kind);
    if (!component || !list) return false;
    component->addRoutedMouseListener(*list, this);
    return true;
}

bool LayerMouseEventSource::detachListener(std::int32_t layerId, std::int32_t kind) {
    const std::shared_ptr<LayerManager> layers = layers_.lock();
    lumo::imagecompo::InputableComponent* component = layers ? layerInputComponent(*layers, layerId) : nullptr;
    const auto list = routedListOfLayerMouseKind(kind);
    if (!component || !list) return false;
    component->removeRoutedMouseListener(*list, this);
    return true;
}

// args.current is the component the action has reached on its way up, which is looked up as a
// layer's component.
void LayerMouseEventSource::onLayerMouse(std::int32_t kind, RoutedMouseEventArgs& args) {
    const std::shared_ptr<LayerManager> layers = layers_.lock();
    if (!events_ || !layers) return;
    const std::optional<std::int32_t> layerId = layers->findIdByComponent(args.current);
    if (!layerId) return;
    // Paused, the action goes on to the listeners further up, a window's among them.
    if (pause_ && pause_->isPaused()) return;
    // A target destroyed or taken out of the layer's tree since the action
    // was routed leaves no point on the layer: the action is taken, but no
    // event is made of it.
    lumo::imagecompo::Point point{args.event.x, args.event.y};
    if (args.current->convertPointFrom(args.event.source.get(), point)) {
        // Wheel delta is passed only for wheel actions and is 0 for every other kind.
        const std::int32_t wheelDelta = kind == kLayerMouseWheel ? args.event.wheelDelta : 0;
        events_->postEvent(std::make_shared<LayerMouseEvent>(*layerId, kind, point.x, point.y, wheelDelta,
                                                             static_cast<std::int32_t>(args.event.buttonState)));
    }
    // Set even when the point could not be converted.
    args.handled = true;
}


void LayerMouseEventSource::onLayerDeleted(int id, ManagedLayer*) {
    std::vector<const LayerMouseEventHandler*> handlers;
    const auto [first, last] = handlers_.equal_range(id);
    for (auto at = first; at != last; ++at) handlers.push_back(at->second);
    // Each removal destroys the handler, whose end detaches the listener
    // while the layer's component still exists.
    if (events_)
        for (const LayerMouseEventHandler* handler : handlers) events_->removeHandler(handler);
}

// Six int32 values in getParam order, which loadEvent reads back in that order.
void LayerMouseEventSource::saveEvent(lumo::io::OutputStream& out, const ManagedEvent& event) {
    const auto& mouseEvent = dynamic_cast<const LayerMouseEvent&>(event);
    for (std::int32_t i = 0; i < LayerMouseEvent::kCount; ++i) lumo::io::writeInt32(out, mouseEvent.getParam(i));
}

std::unique_ptr<ManagedEvent> LayerMouseEventSource::loadEvent(lumo::io::InputStream& in) {
    std::int32_t values[LayerMouseEvent::kCount];
    for (std::int32_t& value : values) value = lumo::io::readInt32(in);
    return std::make_unique<LayerMouseEvent>(values[0], values[1], values[2], values[3], values[4], values[5]);
}

// Unlike key handlers there is no type tag: the code pointer, runs, layer id and kind follow one
// another directly. A null reader throws before anything is written.
void LayerMouseEventSource::saveHandler(lumo::io::OutputStream& out, const ManagedEventHandler& handler) {
    const auto& mouseHandler = dynamic_cast<const LayerMouseEventHandler&>(handler);
    if (!reader_) throw lumo::io::IOException();
    writeCodePointer(out, *reader_, mouseHandler.getCodePosition());
    lumo::io::writeInt32(out, mouseHandler.getRemainingRuns());
    lumo::io::writeInt32(out, mouseHandler.layerId());
    lumo::io::writeInt32(out, mouseHandler.kind());
}

// The kind is not checked here; createHandler refuses a kind without a routed list by returning
// null.
std::unique_ptr<ManagedEventHandler> LayerMouseEventSource::loadHandler(lumo::io::InputStream& in) {
    if (!reader_) lumo::io::throwIOFormatException();
    const std::int32_t position = readCodePointer(in, *reader_);
    const std::int32_t remainingRuns = lumo::io::readInt32(in);
    const std::int32_t layerId = lumo::io::readInt32(in);
    const std::int32_t kind = lumo::io::readInt32(in);
    return createHandler(position, remainingRuns, layerId, kind);
}

}  // namespace tov

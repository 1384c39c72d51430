/*
 * Turns key presses and releases on a layer's input component into managed key events, and saves
 * and restores those events and their handlers. The source adds itself as key listener to a
 * layer's component when that layer gets its first handler and removes itself when the last
 * handler leaves. The handlers_ multimap keeps one entry per handler under its layer id. The
 * create functions add entries, handler destructors remove them, and layer deletion removes them
 * through the event manager. Raw handlers compare the key code and kind directly, while command
 * handlers ask the current key bindings at match time.
 */
#include "events/layerevent/LayerKeyEventSource.h"

#include <string_view>
#include <vector>

#include "events/layerevent/LayerInputComponent.h"
#include "events/layerevent/SavedName.h"
#include "events/manager/EventManager.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/code/CodePointer.h"
#include "toolkit/keys/KeyBindings.h"

namespace tov {

namespace {

// The tag saveHandler writes first, and loadHandler checks it before reading anything else.
constexpr std::string_view kRawTag = "Raw";
constexpr std::string_view kCmdTag = "Cmd";

}  // namespace

// The index order here is the order saveEvent writes and loadEvent reads.
std::int32_t LayerKeyEvent::getParam(std::int32_t index) const {
    switch (index) {
    case 0: return layerId_;
    case 1: return keyCode_;
    case 2: return kind_;
    case 3: return repeat_ ? 1 : 0;
    case 4: return modifiers_;
    default: return 0;
    }
}

// If the source is already gone the lock fails and nothing is done. Otherwise the entry is
// removed, and the removal detaches the listener when this was the layer's last handler.
LayerKeyEventHandlerBase::~LayerKeyEventHandlerBase() {
    if (const std::shared_ptr<LayerKeyEventSource> source = source_.lock()) source->removeHandlerEntry(this);
}

const LayerKeyEvent* LayerKeyEventHandlerBase::eventOfLayer(const ManagedEvent& event) const {
    const auto* keyEvent = dynamic_cast<const LayerKeyEvent*>(&event);
    // By content: the constant's address may differ between translation units.
    if (!keyEvent || std::string_view(event.getTypeName()) != kLayerKeyEventName) return nullptr;
    // Both the dynamic type and the type name must agree before the layer id is compared.
    return keyEvent->layerId() == layerId_ ? keyEvent : nullptr;
}

// Repeat and modifiers are ignored, so a held key with kind 0 matches on every repeat.
bool LayerKeyEventHandlerRaw::matches(const ManagedEvent& event) const {
    const LayerKeyEvent* keyEvent = eventOfLayer(event);
    return keyEvent && keyEvent->keyCode() == keyCode_ && keyEvent->kind() == kind_;
}

// Fails when the event is for another layer, the layer is gone, or its component takes no input.
bool LayerKeyEventHandlerCmd::matches(const ManagedEvent& event) const {
    const LayerKeyEvent* keyEvent = eventOfLayer(event);
    if (!keyEvent) return false;
    const std::shared_ptr<ManagedLayer> layer = layer_.lock();
    lumo::imagecompo::InputableComponent* component = layerInputComponent(layer.get());
    if (!component) return false;
    // Rebuilds a component key event from the managed one so the key bindings can judge it; any
    // kind other than 0 is taken as a release.
    lumo::imagecompo::KeyEvent key;
    key.target = component;
    key.kind = keyEvent->kind() == 0 ? lumo::imagecompo::KeyEvent::kPressed : lumo::imagecompo::KeyEvent::kReleased;
    key.keyCode = keyEvent->keyCode();
    key.repeat = keyEvent->repeat();
    key.modifiers = keyEvent->modifiers();
    // The bindings of the moment: a rebinding counts from the next key.
    return lumo::zaf::KeyBindings::getCurrent().matches(actionName_, key);
}

// Registers only if the layer manager still exists. Created after the manager is gone, the source
// never hears of deleted layers.
LayerKeyEventSource::LayerKeyEventSource(EventManager* events, std::shared_ptr<LayerManager> layers,
                                         const SecReader* reader)
    : events_(events), layers_(std::move(layers)), reader_(reader) {
    if (const std::shared_ptr<LayerManager> layers = layers_.lock()) layers->addDeleteListener(this);
}

// weak_from_this gives a handler a link back only when the source is owned by a shared_ptr; with
// no owner, the handler's destructor has no source to leave.
std::unique_ptr<LayerKeyEventHandlerRaw> LayerKeyEventSource::createRawHandler(std::int32_t codePosition,
                                                                               std::int32_t remainingRuns,
                                                                               std::int32_t layerId,
                                                                               std::int32_t keyCode,
                                                                               std::int32_t kind) {
    auto handler = std::make_unique<LayerKeyEventHandlerRaw>(codePosition, remainingRuns, layerId, keyCode, kind,
                                                             weak_from_this());
    // On failure the handler is destroyed here; its destructor finds no entry for itself and
    // changes nothing.
    if (!addHandlerEntry(handler.get())) return nullptr;
    return handler;
}

// The layer is looked up first so the handler can keep a weak link to it for matching; a missing
// layer gives null before any handler is made.
std::unique_ptr<LayerKeyEventHandlerCmd> LayerKeyEventSource::createCmdHandler(std::int32_t codePosition,
                                                                               std::int32_t remainingRuns,
                                                                               std::int32_t layerId,
                                                                               const std::u16string& actionName) {
    const std::shared_ptr<LayerManager> layers = layers_.lock();
    std::shared_ptr<ManagedLayer> layer = layers ? layers->findLayer(layerId) : nullptr;
    if (!layer) return nullptr;
    auto handler = std::make_unique<LayerKeyEventHandlerCmd>(codePosition, remainingRuns, layerId, actionName,
                                                             std::move(layer), weak_from_this());
    if (!addHandlerEntry(handler.get())) return nullptr;
    return handler;
}

// For example, a first handler on layer 3 attaches the listener, and a second one on layer 3 only
// adds an entry. If attaching fails, nothing is recorded.
bool LayerKeyEventSource::addHandlerEntry(const LayerKeyEventHandlerBase* handler) {
    const std::int32_t layerId = handler->layerId();
    // One listener serves every key handler of the layer.
    if (!handlers_.contains(layerId) && !attachListener(layerId)) return false;
    handlers_.emplace(layerId, handler);
    return true;
}

// A handler that was never entered, such as one whose attach failed, leaves the map untouched.
void LayerKeyEventSource::removeHandlerEntry(const LayerKeyEventHandlerBase* handler) {
    const std::int32_t layerId = handler->layerId();
    const auto [first, last] = handlers_.equal_range(layerId);
    for (auto at = first; at != last; ++at) {
        if (at->second != handler) continue;
        // Erasing invalidates the iterator, so the loop returns at once.
        handlers_.erase(at);
        if (!handlers_.contains(layerId)) detachListener(layerId);
        return;
    }
}

// False when the layer manager is gone, the layer is missing, or its component takes no input.
bool LayerKeyEventSource::attachListener(std::int32_t layerId) {
    const std::shared_ptr<LayerManager> layers = layers_.lock();
    lumo::imagecompo::InputableComponent* component = layers ? layerInputComponent(*layers, layerId) : nullptr;
    if (!component) return false;
    component->addKeyListener(this);
    return true;
}

bool LayerKeyEventSource::detachListener(std::int32_t layerId) {
    const std::shared_ptr<LayerManager> layers = layers_.lock();
    lumo::imagecompo::InputableComponent* component = layers ? layerInputComponent(*layers, layerId) : nullptr;
    if (!component) return false;
    component->removeKeyListener(this);
    return true;
}

// Kinds 0 and 1 are the press and release values of LayerKeyEvent.
void LayerKeyEventSource::keyPressed(const lumo::imagecompo::KeyEvent& event) { onLayerKey(0, event); }

void LayerKeyEventSource::keyReleased(const lumo::imagecompo::KeyEvent& event) { onLayerKey(1, event); }

// Only presses and releases are claimed; any other kind of key event is declined.
bool LayerKeyEventSource::keyEvent(const lumo::imagecompo::KeyEvent& event) {
    return event.kind == lumo::imagecompo::KeyEvent::kPressed || event.kind == lumo::imagecompo::KeyEvent::kReleased;
}

// Dropped when there is no event manager, the layer manager is gone, or the event has no target. A
// target that no layer owns also gives no event.
void LayerKeyEventSource::onLayerKey(std::int32_t kind, const lumo::imagecompo::KeyEvent& event) {
    const std::shared_ptr<LayerManager> layers = layers_.lock();
    if (!events_ || !layers || !event.target) return;
    const std::optional<std::int32_t> layerId = layers->findIdByComponent(event.target);
    if (!layerId) return;
    // Repeat is kept only for presses, so a release is always posted with repeat false.
    events_->postEvent(
        std::make_shared<LayerKeyEvent>(*layerId, event.keyCode, kind, kind == 0 && event.repeat, event.modifiers));
}

// The pointers are copied first because each removal destroys a handler, and its destructor erases
// from handlers_ while the loop would still be walking it. With no event manager the handlers
// stay.
void LayerKeyEventSource::onLayerDeleted(int id, ManagedLayer*) {
    std::vector<const LayerKeyEventHandlerBase*> handlers;
    const auto [first, last] = handlers_.equal_range(id);
    for (auto at = first; at != last; ++at) handlers.push_back(at->second);
    if (events_)
        for (const LayerKeyEventHandlerBase* handler : handlers) events_->removeHandler(handler);
}

// Writes five int32 values in getParam order, repeat as 0 or 1; an event of another type makes the
// cast throw std::bad_cast.
void LayerKeyEventSource::saveEvent(lumo::io::OutputStream& out, const ManagedEvent& event) {
    const auto& keyEvent = dynamic_cast<const LayerKeyEvent&>(event);
    for (std::int32_t i = 0; i < LayerKeyEvent::kCount; ++i) lumo::io::writeInt32(out, keyEvent.getParam(i));
}

std::unique_ptr<ManagedEvent> LayerKeyEventSource::loadEvent(lumo::io::InputStream& in) {
    const std::int32_t layerId = lumo::io::readInt32(in);
    const std::int32_t keyCode = lumo::io::readInt32(in);
    const std::int32_t kind = lumo::io::readInt32(in);
    // Any nonzero value reads back as a repeat.
    const bool repeat = lumo::io::readInt32(in) != 0;
    const std::int32_t modifiers = lumo::io::readInt32(in);
    return std::make_unique<LayerKeyEvent>(layerId, keyCode, kind, repeat, modifiers);
}

// A null reader throws before anything is written. Any handler that is not raw is written as a
// command handler.
void LayerKeyEventSource::saveHandler(lumo::io::OutputStream& out, const ManagedEventHandler& handler) {
    const auto& keyHandler = dynamic_cast<const LayerKeyEventHandlerBase&>(handler);
    if (!reader_) throw lumo::io::IOException();
    const auto* raw = dynamic_cast<const LayerKeyEventHandlerRaw*>(&keyHandler);
    lumo::io::writeString(out, raw ? kRawTag : kCmdTag);
    writeCodePointer(out, *reader_, keyHandler.getCodePosition());
    lumo::io::writeInt32(out, keyHandler.getRemainingRuns());
    lumo::io::writeInt32(out, keyHandler.layerId());
    if (raw) {
        lumo::io::writeInt32(out, raw->keyCode());
        lumo::io::writeInt32(out, raw->kind());
    } else {
        lumo::io::writeWString(out, dynamic_cast<const LayerKeyEventHandlerCmd&>(keyHandler).actionName());
    }
}

// Fields are read in the order saveHandler writes them. The handler is rebuilt through the create
// functions, so it is attached again, or null when the layer is now missing or takes no input.
std::unique_ptr<ManagedEventHandler> LayerKeyEventSource::loadHandler(lumo::io::InputStream& in) {
    if (!reader_) lumo::io::throwIOFormatException();
    const std::string tag = readSavedName(in);
    if (tag != kRawTag && tag != kCmdTag) lumo::io::throwIOFormatException();
    const std::int32_t position = readCodePointer(in, *reader_);
    const std::int32_t remainingRuns = lumo::io::readInt32(in);
    const std::int32_t layerId = lumo::io::readInt32(in);
    if (tag == kRawTag) {
        const std::int32_t keyCode = lumo::io::readInt32(in);
        const std::int32_t kind = lumo::io::readInt32(in);
        return createRawHandler(position, remainingRuns, layerId, keyCode, kind);
    }
    const std::u16string actionName = readSavedWName(in);
    return createCmdHandler(position, remainingRuns, layerId, actionName);
}

}  // namespace tov

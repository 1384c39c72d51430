/*
 * Attaches scenario key handlers to layers: each handler is a key listener on its layer's input
 * component, and a matching key makes its kind call the scenario's "__std_dispatch_key_event" with
 * the handler's object, the layer id, the key code, a release flag, a repeat flag and the
 * modifiers. LayerKey handlers match one listener kind and one key code or any key; LayerCmdKey
 * handlers match a named action through the current key bindings. Handlers hold their kind and
 * layer weakly and check both at each key. Saving writes whether the layer was live, and loading
 * rebuilds either an attached handler or a detached one that never hears keys.
 */
#include "events/functional/LayerKeyFunctionalEventHandler.h"

#include "events/functional/FunctionalEventHandlerManager.h"
#include "events/layerevent/LayerInputComponent.h"
#include "events/layerevent/SavedName.h"
#include "layers/manager/LayerManager.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/NativeArgs.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/VmString.h"
#include "toolkit/keys/KeyBindings.h"

namespace tov {

namespace {

constexpr const char* kDispatchFunction = "__std_dispatch_key_event";

}  // namespace

LayerKeyFunctionalEventHandlerBase::LayerKeyFunctionalEventHandlerBase(
    ystvm::ValueRef object, std::int32_t layerId, std::weak_ptr<ManagedLayer> layer,
    std::weak_ptr<LayerKeyFunctionalEventHandlerTypeBase> type)
    : FunctionalEventHandler(std::move(object)), layerId_(layerId), layer_(std::move(layer)), type_(std::move(type)) {}

// Detaches only while the kind lives; detachListener locks the layer again, and a gone layer or
// one without an input component has nothing removed.
LayerKeyFunctionalEventHandlerBase::~LayerKeyFunctionalEventHandlerBase() {
    if (!type_.expired()) detachListener();
}

std::shared_ptr<ManagedLayer> LayerKeyFunctionalEventHandlerBase::layer() const {
    const std::shared_ptr<LayerKeyFunctionalEventHandlerTypeBase> type = type_.lock();
    std::shared_ptr<ManagedLayer> layer = layer_.lock();
    const std::shared_ptr<LayerManager> layers = type ? type->layerManager() : nullptr;
    // The layer counts only while the kind and its layer manager live and the manager still maps
    // layerId_ to this very layer; a different layer under the same id gives null.
    if (!layers || !layer || layers->findLayer(layerId_) != layer) return nullptr;
    return layer;
}

void LayerKeyFunctionalEventHandlerBase::detachListener() {
    const std::shared_ptr<ManagedLayer> layer = layer_.lock();
    if (lumo::imagecompo::InputableComponent* component = layerInputComponent(layer.get()))
        component->removeKeyListener(this);
}

bool LayerKeyFunctionalEventHandlerBase::keyEvent(const lumo::imagecompo::KeyEvent& event) {
    return event.kind == lumo::imagecompo::KeyEvent::kPressed || event.kind == lumo::imagecompo::KeyEvent::kReleased;
}

void LayerKeyFunctionalEventHandlerBase::dispatch(const lumo::imagecompo::KeyEvent& event) {
    const std::shared_ptr<LayerKeyFunctionalEventHandlerTypeBase> type = type_.lock();
    if (!type) return;
    // The scenario may remove this very handler while it runs.
    const std::shared_ptr<LayerKeyFunctionalEventHandlerBase> self = weak_from_this().lock();
    type->dispatchKeyEvent(*this, event);
}

void LayerKeyFunctionalEventHandler::onKey(std::int32_t kind, const lumo::imagecompo::KeyEvent& event) {
    // With keyCode_ equal to kAnyKey, every event whose reported kind equals kind_ is dispatched;
    // otherwise the key codes must also match.
    if (kind == kind_ && (keyCode_ == kAnyKey || event.keyCode == keyCode_)) dispatch(event);
}

void LayerCmdKeyFunctionalEventHandler::onKey(std::int32_t, const lumo::imagecompo::KeyEvent& event) {
    // The bindings of the moment decide, press or release alike.
    if (lumo::zaf::KeyBindings::getCurrent().matches(actionName_, event)) dispatch(event);
}

LayerKeyFunctionalEventHandlerTypeBase::LayerKeyFunctionalEventHandlerTypeBase(VariableManager& variables,
                                                                               NativeFunctionManager& natives,
                                                                               const SecReader& reader,
                                                                               std::shared_ptr<LayerManager> layers)
    : FunctionalEventHandlerType(variables, natives, reader), layers_(std::move(layers)) {}

std::shared_ptr<ManagedLayer> LayerKeyFunctionalEventHandlerTypeBase::findInputLayer(std::int32_t layerId) const {
    const std::shared_ptr<LayerManager> layers = layers_.lock();
    std::shared_ptr<ManagedLayer> layer = layers ? layers->findLayer(layerId) : nullptr;
    // A gone manager or layer gives null, and so does a layer with no input component, since no
    // listener could be added to it.
    return layerInputComponent(layer.get()) ? layer : nullptr;
}

void LayerKeyFunctionalEventHandlerTypeBase::attach(ManagedLayer& layer, LayerKeyFunctionalEventHandlerBase& handler) {
    if (lumo::imagecompo::InputableComponent* component = layerInputComponent(&layer))
        component->addKeyListener(&handler);
}

void LayerKeyFunctionalEventHandlerTypeBase::dispatchKeyEvent(LayerKeyFunctionalEventHandlerBase& handler,
                                                              const lumo::imagecompo::KeyEvent& event) {
    const std::shared_ptr<ManagedLayer> layer = handler.layer();
    // The layer is checked again at each key, so a key that arrives after the layer left the
    // manager calls nothing.
    if (!layerInputComponent(layer.get())) return;
    // After the handler's object, the call gets the layer id, the key code, 1 for a release else
    // 0, 1 for a repeat else 0, and the modifiers: a released, unrepeated key 65 on layer 3 with
    // modifiers 0 gives 3, 65, 1, 0, 0.
    callScenarioFunction(handler, kDispatchFunction,
                         {handler.layerId(), event.keyCode,
                          event.kind == lumo::imagecompo::KeyEvent::kReleased ? 1 : 0, event.repeat ? 1 : 0,
                          event.modifiers});
}

void LayerKeyFunctionalEventHandlerTypeBase::saveCommon(lumo::io::OutputStream& out,
                                                        const LayerKeyFunctionalEventHandlerBase& handler) {
    // 1 only while layer() still finds the layer current; loading reads it to choose an attached
    // or a detached handler.
    out.write(handler.layer() ? 1 : 0);
    writeValueRef(out, handler.object());
    // Both kinds write this prefix first, so each loadHandler starts by reading a byte, a
    // reference and an int32 layer id.
    lumo::io::writeInt32(out, handler.layerId());
}

// ---- "LayerKey" ----

std::shared_ptr<LayerKeyFunctionalEventHandler> LayerKeyFunctionalEventHandlerType::createHandler(
    ystvm::ValueRef object, std::int32_t layerId, std::int32_t keyCode, std::int32_t kind) {
    const std::shared_ptr<ManagedLayer> layer = findInputLayer(layerId);
    // Null when the layer is gone or takes no input: the native then adds nothing, and a load
    // fails on it.
    if (!layer) return nullptr;
    // weak_from_this links the handler to this kind only when the kind is owned by a shared_ptr;
    // an expired link makes the handler dispatch nothing.
    auto handler = std::make_shared<LayerKeyFunctionalEventHandler>(std::move(object), layerId, keyCode, kind, layer,
                                                                    weak_from_this());
    // Attached only after the shared object exists, so the listener is the object the manager will
    // own.
    attach(*layer, *handler);
    return handler;
}

std::shared_ptr<LayerKeyFunctionalEventHandler> LayerKeyFunctionalEventHandlerType::createDetachedHandler(
    ystvm::ValueRef object, std::int32_t layerId, std::int32_t keyCode, std::int32_t kind) {
    // No layer and no listener: the handler keeps its object, layer id, key code and kind, so it
    // is saved again as not live, but it never hears keys.
    return std::make_shared<LayerKeyFunctionalEventHandler>(std::move(object), layerId, keyCode, kind,
                                                            std::weak_ptr<ManagedLayer>(), weak_from_this());
}

void LayerKeyFunctionalEventHandlerType::saveHandler(lumo::io::OutputStream& out,
                                                     const std::shared_ptr<FunctionalEventHandler>& handler) {
    // The manager chose this kind by the handler's own type name, so the reference cast expects a
    // LayerKey handler and throws std::bad_cast otherwise.
    const auto& keyHandler = dynamic_cast<const LayerKeyFunctionalEventHandler&>(*handler);
    saveCommon(out, keyHandler);
    lumo::io::writeInt32(out, keyHandler.keyCode());
    lumo::io::writeInt32(out, keyHandler.kind());
}

void LayerKeyFunctionalEventHandlerType::loadHandler(std::shared_ptr<FunctionalEventHandler>& handler,
                                                     lumo::io::InputStream& in) {
    // Read in the order saveHandler wrote: live flag, object, layer id, key code, kind.
    const bool alive = lumo::io::readByte(in) != 0;
    ystvm::ValueRef object = readValueRef(in);
    const std::int32_t layerId = lumo::io::readInt32(in);
    const std::int32_t keyCode = lumo::io::readInt32(in);
    const std::int32_t kind = lumo::io::readInt32(in);
    // A handler saved live whose layer is now gone or takes no input comes back null, and the
    // manager's load returns false.
    if (alive) {
        handler = createHandler(std::move(object), layerId, keyCode, kind);
    } else {
        handler = createDetachedHandler(std::move(object), layerId, keyCode, kind);
    }
}

// ---- "LayerCmdKey" ----

std::shared_ptr<LayerCmdKeyFunctionalEventHandler> LayerCmdKeyFunctionalEventHandlerType::createHandler(
    ystvm::ValueRef object, std::int32_t layerId, const std::u16string& actionName) {
    const std::shared_ptr<ManagedLayer> layer = findInputLayer(layerId);
    if (!layer) return nullptr;
    auto handler = std::make_shared<LayerCmdKeyFunctionalEventHandler>(std::move(object), layerId, actionName, layer,
                                                                       weak_from_this());
    attach(*layer, *handler);
    return handler;
}

std::shared_ptr<LayerCmdKeyFunctionalEventHandler> LayerCmdKeyFunctionalEventHandlerType::createDetachedHandler(
    ystvm::ValueRef object, std::int32_t layerId, const std::u16string& actionName) {
    return std::make_shared<LayerCmdKeyFunctionalEventHandler>(std::move(object), layerId, actionName,
                                                               std::weak_ptr<ManagedLayer>(), weak_from_this());
}

void LayerCmdKeyFunctionalEventHandlerType::saveHandler(lumo::io::OutputStream& out,
                                                        const std::shared_ptr<FunctionalEventHandler>& handler) {
    // The same cast rule as the LayerKey kind: a handler of another type throws std::bad_cast.
    const auto& keyHandler = dynamic_cast<const LayerCmdKeyFunctionalEventHandler&>(*handler);
    saveCommon(out, keyHandler);
    // The action name follows the common prefix as a wide string; loadHandler reads it back with
    // readSavedWName.
    lumo::io::writeWString(out, keyHandler.actionName());
}

void LayerCmdKeyFunctionalEventHandlerType::loadHandler(std::shared_ptr<FunctionalEventHandler>& handler,
                                                        lumo::io::InputStream& in) {
    const bool alive = lumo::io::readByte(in) != 0;
    ystvm::ValueRef object = readValueRef(in);
    const std::int32_t layerId = lumo::io::readInt32(in);
    const std::u16string actionName = readSavedWName(in);
    // The same live-or-detached choice as the LayerKey kind; a live record whose layer is gone
    // gives null.
    if (alive) {
        handler = createHandler(std::move(object), layerId, actionName);
    } else {
        handler = createDetachedHandler(std::move(object), layerId, actionName);
    }
}

void initLayerKeyFunctionalEventHandlerFunctions(NativeFunctionManager& natives,
                                                 std::shared_ptr<FunctionalEventHandlerManager> manager,
                                                 std::shared_ptr<LayerKeyFunctionalEventHandlerType> type) {
    registerNative(natives, "{7C689853-BB71-45EE-BC41-3742E70B5E67}",
                   [weakManager = std::weak_ptr<FunctionalEventHandlerManager>(manager),
                    weakType = std::weak_ptr<LayerKeyFunctionalEventHandlerType>(type)](ystvm::ExecutionContext& c) {
                       // Arguments in order: handler id, layer id, key code, listener kind,
                       // scenario object.
                       const NativeArgs args(c, 5, false);
                       const std::int32_t id = args.intAt(0);
                       const std::int32_t layerId = args.intAt(1);
                       const std::int32_t keyCode = args.intAt(2);
                       const std::int32_t kind = args.intAt(3);
                       ystvm::Object* object = args.objectAt(4);
                       const auto manager = weakManager.lock();
                       const auto type = weakType.lock();
                       // All arguments are read before the locks; a manager or kind already gone
                       // makes the call do nothing.
                       if (!manager || !type) return;
                       // makeObjectRef puts the object in the variables' live ring so it is saved
                       // with the game; an id already in use keeps its old handler, and the new
                       // one is dropped.
                       if (auto handler = type->createHandler(type->makeObjectRef(object), layerId, keyCode, kind))
                           manager->addHandler(id, std::move(handler));
                   });
}

void initLayerCmdKeyFunctionalEventHandlerFunctions(NativeFunctionManager& natives,
                                                    std::shared_ptr<FunctionalEventHandlerManager> manager,
                                                    std::shared_ptr<LayerCmdKeyFunctionalEventHandlerType> type,
                                                    const SecReader& reader) {
    registerNative(natives, "{48504E66-4AC1-410C-9A05-B5A09DA62A6B}",
                   [weakManager = std::weak_ptr<FunctionalEventHandlerManager>(manager),
                    weakType = std::weak_ptr<LayerCmdKeyFunctionalEventHandlerType>(type),
                    &reader](ystvm::ExecutionContext& c) {
                       // Arguments in order: handler id, layer id, action name as a scenario
                       // string, scenario object.
                       const NativeArgs args(c, 4, false);
                       const std::int32_t id = args.intAt(0);
                       const std::int32_t layerId = args.intAt(1);
                       // Converted with the scenario's string code page before it is stored and
                       // later matched against the current key bindings.
                       const std::u16string actionName =
                           vmStringToWString(args.objectAt(2), reader.vmStringCodePage());
                       ystvm::Object* object = args.objectAt(3);
                       const auto manager = weakManager.lock();
                       const auto type = weakType.lock();
                       if (!manager || !type) return;
                       if (auto handler = type->createHandler(type->makeObjectRef(object), layerId, actionName))
                           manager->addHandler(id, std::move(handler));
                   });
}

}  // namespace tov

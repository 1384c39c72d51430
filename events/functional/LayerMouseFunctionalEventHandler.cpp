/*
 * Implements the "LayerMouse" kind: the type attaches each handler to one routed mouse list of a
 * layer's input component, and a delivery of the handler's own kind goes back through the type,
 * which converts the point into the layer's coordinates and calls the scenario. Handlers hold
 * their layer and their type only weakly, so a deleted layer or a destroyed type leaves them inert
 * instead of dangling. Saving records whether the layer is still registered, and loading rebuilds
 * an attached or a detached handler from that byte. The natives at the end let the scenario add
 * handlers and inject mouse actions through the screen's input component.
 */
#include "events/functional/LayerMouseFunctionalEventHandler.h"

#include "events/functional/FunctionalEventHandlerManager.h"
#include "events/layerevent/LayerInputComponent.h"
#include "events/layerevent/LayerMouseKind.h"
#include "layers/manager/LayerManager.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/NativeArgs.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/RefTarget.h"
#include "scenario/vm/VMException.h"
#include "screen/compo/MouseEvent.h"
#include "screen/compo/ScreenInputComponent.h"

namespace tov {

namespace {

using lumo::imagecompo::RoutedMouseEventArgs;

constexpr const char* kDispatchFunction = "__std_dispatch_mouse_event";

// The screen's mouse action and click count of each layer mouse kind.
struct ScreenAction {
    std::int32_t kind;
    std::uint32_t clickCount;
};

// Gives nullopt for any kind outside the ten layer kinds, which makes dispatchLayerMouseEvent drop
// the record. Only the three down actions carry a click count of 1: kLayerMouseRightDown maps to
// kMouseRightDown with 1, and kLayerMouseRightUp maps to kMouseRightUp with 0.
std::optional<ScreenAction> screenActionOf(std::int32_t kind) {
    using namespace lumo::imagecompo;
    switch (kind) {
    case kLayerMouseEnter: return ScreenAction{kMouseEnter, 0};
    case kLayerMouseLeave: return ScreenAction{kMouseLeave, 0};
    case kLayerMouseLeftDown: return ScreenAction{kMouseLeftDown, 1};
    case kLayerMouseLeftUp: return ScreenAction{kMouseLeftUp, 0};
    case kLayerMouseRightDown: return ScreenAction{kMouseRightDown, 1};
    case kLayerMouseRightUp: return ScreenAction{kMouseRightUp, 0};
    case kLayerMouseMiddleDown: return ScreenAction{kMouseMiddleDown, 1};
    case kLayerMouseMiddleUp: return ScreenAction{kMouseMiddleUp, 0};
    case kLayerMouseMove: return ScreenAction{kMouseMove, 0};
    case kLayerMouseWheel: return ScreenAction{kMouseWheel, 0};
    default: return std::nullopt;
    }
}

}  // namespace

LayerMouseFunctionalEventHandler::LayerMouseFunctionalEventHandler(
    ystvm::ValueRef object, std::int32_t layerId, std::int32_t kind, std::weak_ptr<ManagedLayer> layer,
    std::weak_ptr<LayerMouseFunctionalEventHandlerType> type)
    : FunctionalEventHandler(std::move(object)),
      layerId_(layerId),
      kind_(kind),
      layer_(std::move(layer)),
      type_(std::move(type)) {}

LayerMouseFunctionalEventHandler::~LayerMouseFunctionalEventHandler() {
    // An expired type also stops onLayerMouse from dispatching, and in that case the component's
    // list is not touched here.
    if (!type_.expired()) detachListener();
}

std::shared_ptr<ManagedLayer> LayerMouseFunctionalEventHandler::layer() const {
    const std::shared_ptr<LayerMouseFunctionalEventHandlerType> type = type_.lock();
    std::shared_ptr<ManagedLayer> layer = layer_.lock();
    const std::shared_ptr<LayerManager> layers = type ? type->layerManager() : nullptr;
    // The layer counts only while the manager still maps layerId_ to this same object. A layer
    // removed but still held elsewhere gives null, as does a different layer later registered
    // under the id or a detached handler with an empty layer_. saveHandler turns this result into
    // the alive byte.
    if (!layers || !layer || layers->findLayer(layerId_) != layer) return nullptr;
    return layer;
}

void LayerMouseFunctionalEventHandler::detachListener() {
    const std::shared_ptr<ManagedLayer> layer = layer_.lock();
    // This reads layer_ directly, not layer(), so the listener is still removed after the layer
    // has left the manager, provided something keeps the layer object alive. Without a component
    // or a routed list, nothing is removed.
    lumo::imagecompo::InputableComponent* component = layerInputComponent(layer.get());
    const auto list = routedListOfLayerMouseKind(kind_);
    if (component && list) component->removeRoutedMouseListener(*list, this);
}

void LayerMouseFunctionalEventHandler::onLayerMouse(std::int32_t kind, RoutedMouseEventArgs& args) {
    const std::shared_ptr<LayerMouseFunctionalEventHandlerType> type = type_.lock();
    // Deliveries of other kinds are ignored, and so is every delivery once the type is gone.
    if (kind != kind_ || !type) return;
    // The scenario may remove this very handler while it runs.
    const std::shared_ptr<LayerMouseFunctionalEventHandler> self = weak_from_this().lock();
    type->dispatchMouseEvent(*this, args);
    // This is set even when dispatchMouseEvent returned without calling the scenario, for example
    // when the point could not be converted.
    args.handled = true;
}


LayerMouseFunctionalEventHandlerType::LayerMouseFunctionalEventHandlerType(VariableManager& variables,
                                                                           NativeFunctionManager& natives,
                                                                           const SecReader& reader,
                                                                           std::shared_ptr<LayerManager> layers)
    : FunctionalEventHandlerType(variables, natives, reader), layers_(std::move(layers)) {}

std::shared_ptr<LayerMouseFunctionalEventHandler> LayerMouseFunctionalEventHandlerType::createHandler(
    ystvm::ValueRef object, std::int32_t layerId, std::int32_t kind) {
    const std::shared_ptr<LayerManager> layers = layers_.lock();
    // The handler is created only when the manager, the layer, its input component and a routed
    // list for the kind all exist; if any is missing the result is null and nothing is attached.
    const std::shared_ptr<ManagedLayer> layer = layers ? layers->findLayer(layerId) : nullptr;
    lumo::imagecompo::InputableComponent* component = layerInputComponent(layer.get());
    const auto list = routedListOfLayerMouseKind(kind);
    if (!component || !list) return nullptr;
    auto handler = std::make_shared<LayerMouseFunctionalEventHandler>(std::move(object), layerId, kind, layer,
                                                                      weak_from_this());
    // The component keeps a raw pointer to the handler. The destructor's detachListener is what
    // takes it out again, so the handler must be destroyed while the kind still exists for the
    // entry to be removed.
    component->addRoutedMouseListener(*list, handler.get());
    return handler;
}

std::shared_ptr<LayerMouseFunctionalEventHandler> LayerMouseFunctionalEventHandlerType::createDetachedHandler(
    ystvm::ValueRef object, std::int32_t layerId, std::int32_t kind) {
    // With an empty layer pointer, layer() is always null, detachListener finds no component, and
    // the handler sits in no list.
    return std::make_shared<LayerMouseFunctionalEventHandler>(std::move(object), layerId, kind,
                                                              std::weak_ptr<ManagedLayer>(), weak_from_this());
}

void LayerMouseFunctionalEventHandlerType::dispatchMouseEvent(LayerMouseFunctionalEventHandler& handler,
                                                              const RoutedMouseEventArgs& args) {
    // Going through layer() means a layer no longer registered under the handler's id produces no
    // scenario call.
    const std::shared_ptr<ManagedLayer> layer = handler.layer();
    lumo::imagecompo::InputableComponent* component = layerInputComponent(layer.get());
    if (!component) return;
    lumo::imagecompo::Point point{args.event.x, args.event.y};
    // A target destroyed or taken out of the layer's tree since the action
    // was routed leaves no point on the layer to report.
    if (!component->convertPointFrom(args.event.source.get(), point)) return;
    // The scenario receives the handler's object, then the layer id, kind, x, y, wheel delta and
    // the button bits as a signed 32-bit value.
    callScenarioFunction(handler, kDispatchFunction,
                         {handler.layerId(), handler.kind(), point.x, point.y, args.event.wheelDelta,
                          static_cast<std::int32_t>(args.event.buttonState)});
}

void LayerMouseFunctionalEventHandlerType::saveHandler(lumo::io::OutputStream& out,
                                                       const std::shared_ptr<FunctionalEventHandler>& handler) {
    const auto& mouseHandler = dynamic_cast<const LayerMouseFunctionalEventHandler&>(*handler);
    out.write(mouseHandler.layer() ? 1 : 0);
    writeValueRef(out, mouseHandler.object());
    lumo::io::writeInt32(out, mouseHandler.layerId());
    lumo::io::writeInt32(out, mouseHandler.kind());
}

void LayerMouseFunctionalEventHandlerType::loadHandler(std::shared_ptr<FunctionalEventHandler>& handler,
                                                       lumo::io::InputStream& in) {
    // Every field is read before branching, in the order saveHandler writes them, so the stream
    // stays aligned even when createHandler gives null.
    const bool alive = lumo::io::readByte(in) != 0;
    ystvm::ValueRef object = readValueRef(in);
    const std::int32_t layerId = lumo::io::readInt32(in);
    const std::int32_t kind = lumo::io::readInt32(in);
    if (alive) {
        // A layer or input component that is missing after the restore makes this null.
        handler = createHandler(std::move(object), layerId, kind);
    } else {
        handler = createDetachedHandler(std::move(object), layerId, kind);
    }
}

void dispatchLayerMouseEvent(LayerManager& layers, lumo::imagecompo::ScreenInputComponent& screen,
                             ystvm::Object* record) {
    if (!record) return;
    const ystvm::Type* type = record->type().get();
    // Anything but a record raises a VM exception, unlike a null record, which is ignored.
    if (!type || type->form() != ystvm::kFormRecord) throw ystvm::VMException("Not composition type.");
    const auto* recordType = dynamic_cast<const ystvm::RecordType*>(type);
    if (!recordType) throw ystvm::VMException("Not composition type.");
    // Records with fewer than 7 members are dropped silently.
    if (recordType->memberCount() < 7) return;
    std::int32_t fields[7] = {};
    // Member 0 is never read and fields[0] stays 0. Each of members 1 to 6 is read as an int32
    // through a fresh RefTarget. With fields[1] = 3, fields[3] = 10 and fields[4] = 20, for
    // example, layer 3's component receives an action at (10, 20).
    for (std::uint32_t i = 1; i < 7; ++i) {
        ystvm::RefTarget target{record, 0, type};
        target.selectRecordMember(i);
        fields[i] = target.int32Ptr().load();
    }
    const std::optional<ScreenAction> action = screenActionOf(fields[2]);
    if (!action) return;
    lumo::imagecompo::InputableComponent* component = layerInputComponent(layers, fields[1]);
    if (!component) return;
    // The layer's own component is the event source, so the coordinates are taken in that layer's
    // space. fields[6] becomes the button bits and fields[5] the wheel delta.
    screen.dispatchMouseEvent(lumo::imagecompo::MouseEvent{component, action->kind,
                                                           static_cast<std::uint32_t>(fields[6]), fields[3],
                                                           fields[4], action->clickCount, fields[5]});
}

void initLayerMouseFunctionalEventHandlerFunctions(NativeFunctionManager& natives,
                                                   std::shared_ptr<FunctionalEventHandlerManager> manager,
                                                   std::shared_ptr<LayerMouseFunctionalEventHandlerType> type,
                                                   std::shared_ptr<LayerManager> layers,
                                                   std::weak_ptr<lumo::imagecompo::ScreenInputComponent> screen) {
    // The natives outlive the game's services: they hold them weakly.
    registerNative(natives, "{8BA4E2E2-E292-479F-BBA1-32BE67181B4A}",
                   [weakManager = std::weak_ptr<FunctionalEventHandlerManager>(manager),
                    weakType = std::weak_ptr<LayerMouseFunctionalEventHandlerType>(type)](ystvm::ExecutionContext& c) {
                       // Four arguments are read: the handler id, the layer id, the kind and the
                       // object.
                       const NativeArgs args(c, 4, false);
                       const std::int32_t id = args.intAt(0);
                       const std::int32_t layerId = args.intAt(1);
                       const std::int32_t kind = args.intAt(2);
                       ystvm::Object* object = args.objectAt(3);
                       const auto manager = weakManager.lock();
                       const auto type = weakType.lock();
                       // If the manager or the type is gone, the call does nothing.
                       if (!manager || !type) return;
                       // A null handler leaves the id unregistered and reports nothing to the
                       // scenario.
                       if (auto handler = type->createHandler(type->makeObjectRef(object), layerId, kind))
                           manager->addHandler(id, std::move(handler));
                   });
    // This native only injects actions; whether any handler fires depends on the routed lists of
    // the target layer's component.
    registerNative(natives, "{CE1B28A2-F80C-417F-9483-4A8628C97B1A}",
                   [weakLayers = std::weak_ptr<LayerManager>(layers),
                    screen = std::move(screen)](ystvm::ExecutionContext& c) {
                       const NativeArgs args(c, 1, false);
                       ystvm::Object* record = args.objectAt(0);
                       const auto layers = weakLayers.lock();
                       const auto input = screen.lock();
                       // Injection needs both the layer manager and the screen input component to
                       // still exist.
                       if (layers && input) dispatchLayerMouseEvent(*layers, *input, record);
                   });
}

}  // namespace tov

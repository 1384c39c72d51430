#pragma once
// The functional handler kinds of keys on layers: "LayerKey" (a key code, -1
// for any key, pressed or released) and "LayerCmdKey" (a named action of the
// current key bindings, which decide press or release). A handler is a key
// listener of its layer's component and claims presses and releases on
// their way up the focus chain; for each key it takes it calls the
// scenario's exported "__std_dispatch_key_event" with its object, the layer
// id, the key code, released (0 or 1), repeat (0 or 1) and the modifiers.
// Key messages carry no handled flag: every handler on the component hears
// every key.
//
// Deleting the layer leaves the handler with the manager, attached to
// nothing; it is saved with the alive byte 0 and restored detached.
//
// Saved bodies: the alive byte, the object reference, the layer id, then the
// key code and kind, or the action name (u32 unit count, UTF-16LE units).
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "events/functional/FunctionalEventHandler.h"
#include "screen/compo/KeyListener.h"

namespace tov {

class FunctionalEventHandlerManager;
class LayerKeyFunctionalEventHandlerTypeBase;
class LayerKeyFunctionalEventHandlerType;
class LayerCmdKeyFunctionalEventHandlerType;
class LayerManager;
class ManagedLayer;

inline constexpr const char* kLayerKeyFunctionalKind = "LayerKey";
inline constexpr const char* kLayerCmdKeyFunctionalKind = "LayerCmdKey";

class LayerKeyFunctionalEventHandlerBase : public FunctionalEventHandler,
                                           public lumo::imagecompo::KeyListener,
                                           public std::enable_shared_from_this<LayerKeyFunctionalEventHandlerBase> {
public:
    LayerKeyFunctionalEventHandlerBase(ystvm::ValueRef object, std::int32_t layerId, std::weak_ptr<ManagedLayer> layer,
                                       std::weak_ptr<LayerKeyFunctionalEventHandlerTypeBase> type);
    // Leaves the layer's component while the kind exists.
    ~LayerKeyFunctionalEventHandlerBase() override;

    void keyPressed(const lumo::imagecompo::KeyEvent& event) override { onKey(0, event); }
    void keyReleased(const lumo::imagecompo::KeyEvent& event) override { onKey(1, event); }
    bool keyEvent(const lumo::imagecompo::KeyEvent& event) override;

    void detachListener();
    std::int32_t layerId() const { return layerId_; }
    // The layer while it is registered under its id; null for a detached
    // handler and once the layer has left the layer manager, even when
    // someone still holds it.
    std::shared_ptr<ManagedLayer> layer() const;

protected:
    virtual void onKey(std::int32_t kind, const lumo::imagecompo::KeyEvent& event) = 0;
    // Calls the scenario while the kind exists.
    void dispatch(const lumo::imagecompo::KeyEvent& event);

private:
    std::int32_t layerId_;
    std::weak_ptr<ManagedLayer> layer_;
    std::weak_ptr<LayerKeyFunctionalEventHandlerTypeBase> type_;
};

class LayerKeyFunctionalEventHandler final : public LayerKeyFunctionalEventHandlerBase {
public:
    static constexpr std::int32_t kAnyKey = -1;

    LayerKeyFunctionalEventHandler(ystvm::ValueRef object, std::int32_t layerId, std::int32_t keyCode,
                                   std::int32_t kind, std::weak_ptr<ManagedLayer> layer,
                                   std::weak_ptr<LayerKeyFunctionalEventHandlerTypeBase> type)
        : LayerKeyFunctionalEventHandlerBase(std::move(object), layerId, std::move(layer), std::move(type)),
          keyCode_(keyCode),
          kind_(kind) {}
    void getTypeName(std::string& name) const override { name = kLayerKeyFunctionalKind; }
    std::int32_t keyCode() const { return keyCode_; }
    std::int32_t kind() const { return kind_; }

protected:
    void onKey(std::int32_t kind, const lumo::imagecompo::KeyEvent& event) override;

private:
    std::int32_t keyCode_;
    std::int32_t kind_;
};

class LayerCmdKeyFunctionalEventHandler final : public LayerKeyFunctionalEventHandlerBase {
public:
    LayerCmdKeyFunctionalEventHandler(ystvm::ValueRef object, std::int32_t layerId, std::u16string actionName,
                                      std::weak_ptr<ManagedLayer> layer,
                                      std::weak_ptr<LayerKeyFunctionalEventHandlerTypeBase> type)
        : LayerKeyFunctionalEventHandlerBase(std::move(object), layerId, std::move(layer), std::move(type)),
          actionName_(std::move(actionName)) {}
    void getTypeName(std::string& name) const override { name = kLayerCmdKeyFunctionalKind; }
    const std::u16string& actionName() const { return actionName_; }

protected:
    void onKey(std::int32_t kind, const lumo::imagecompo::KeyEvent& event) override;

private:
    std::u16string actionName_;
};

class LayerKeyFunctionalEventHandlerTypeBase
    : public FunctionalEventHandlerType,
      public std::enable_shared_from_this<LayerKeyFunctionalEventHandlerTypeBase> {
public:
    LayerKeyFunctionalEventHandlerTypeBase(VariableManager& variables, NativeFunctionManager& natives,
                                           const SecReader& reader, std::shared_ptr<LayerManager> layers);

    void dispatchKeyEvent(LayerKeyFunctionalEventHandlerBase& handler, const lumo::imagecompo::KeyEvent& event);
    // Null once the layer manager is gone.
    std::shared_ptr<LayerManager> layerManager() const { return layers_.lock(); }

protected:
    // The layer when it has an input component, else null.
    std::shared_ptr<ManagedLayer> findInputLayer(std::int32_t layerId) const;
    // Makes the handler a key listener of the layer's component.
    static void attach(ManagedLayer& layer, LayerKeyFunctionalEventHandlerBase& handler);
    // The alive byte, the object and the layer id; the caller writes the rest.
    void saveCommon(lumo::io::OutputStream& out, const LayerKeyFunctionalEventHandlerBase& handler);

    std::weak_ptr<LayerManager> layers_;
};

class LayerKeyFunctionalEventHandlerType final : public LayerKeyFunctionalEventHandlerTypeBase {
public:
    using LayerKeyFunctionalEventHandlerTypeBase::LayerKeyFunctionalEventHandlerTypeBase;

    void getName(std::string& name) const override { name = kLayerKeyFunctionalKind; }
    void saveHandler(lumo::io::OutputStream& out, const std::shared_ptr<FunctionalEventHandler>& handler) override;
    // A handler saved alive whose layer is missing now gives null.
    void loadHandler(std::shared_ptr<FunctionalEventHandler>& handler, lumo::io::InputStream& in) override;

    std::shared_ptr<LayerKeyFunctionalEventHandler> createHandler(ystvm::ValueRef object, std::int32_t layerId,
                                                                  std::int32_t keyCode, std::int32_t kind);
    std::shared_ptr<LayerKeyFunctionalEventHandler> createDetachedHandler(ystvm::ValueRef object,
                                                                          std::int32_t layerId, std::int32_t keyCode,
                                                                          std::int32_t kind);
};

class LayerCmdKeyFunctionalEventHandlerType final : public LayerKeyFunctionalEventHandlerTypeBase {
public:
    using LayerKeyFunctionalEventHandlerTypeBase::LayerKeyFunctionalEventHandlerTypeBase;

    void getName(std::string& name) const override { name = kLayerCmdKeyFunctionalKind; }
    void saveHandler(lumo::io::OutputStream& out, const std::shared_ptr<FunctionalEventHandler>& handler) override;
    // A handler saved alive whose layer is missing now gives null; a name
    // longer than the bytes left throws lumo::io::IOFormatException.
    void loadHandler(std::shared_ptr<FunctionalEventHandler>& handler, lumo::io::InputStream& in) override;

    std::shared_ptr<LayerCmdKeyFunctionalEventHandler> createHandler(ystvm::ValueRef object, std::int32_t layerId,
                                                                     const std::u16string& actionName);
    std::shared_ptr<LayerCmdKeyFunctionalEventHandler> createDetachedHandler(ystvm::ValueRef object,
                                                                             std::int32_t layerId,
                                                                             const std::u16string& actionName);
};

// The native addLayerKeyFunctionalEventHandler (id, layer id, key code,
// kind, object), no result.
void initLayerKeyFunctionalEventHandlerFunctions(NativeFunctionManager& natives,
                                                 std::shared_ptr<FunctionalEventHandlerManager> manager,
                                                 std::shared_ptr<LayerKeyFunctionalEventHandlerType> type);
// The native addLayerCmdKeyFunctionalEventHandler (id, layer id, action
// name, object), no result; the name is decoded with the scenario's string
// code page.
void initLayerCmdKeyFunctionalEventHandlerFunctions(NativeFunctionManager& natives,
                                                    std::shared_ptr<FunctionalEventHandlerManager> manager,
                                                    std::shared_ptr<LayerCmdKeyFunctionalEventHandlerType> type,
                                                    const SecReader& reader);

}  // namespace tov

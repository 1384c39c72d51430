/*
 * Adds layer mouse and key handlers to the event manager from two entry points, scenario code
 * commands and native functions, which both end in the shared add functions. Each command decodes
 * keyed operands, letting the shared handler operands take their keys first and keeping the layer,
 * kind, key code or action name from the rest, then takes the handler id and asks the matching
 * source for a handler. The natives read positional arguments instead, give a negative id a fresh
 * one and return the id they used. The sources build each handler; the event manager receives it
 * under the id.
 */
#include "events/layerevent/LayerEventCmdExecutor.h"

#include <optional>

#include "events/layerevent/LayerKeyEventSource.h"
#include "events/layerevent/LayerMouseEventSource.h"
#include "events/manager/EventManager.h"
#include "events/manager/HandlerOperands.h"
#include "scenario/NativeArgs.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/VmString.h"

namespace tov {

// Maps each of the three opcodes to the member that decodes it; the table is handed to the base
// class in the constructor.
const LayerEventCmdExecutor::Command LayerEventCmdExecutor::kCommands[3] = {
    {kAddMouseHandler, false, &LayerEventCmdExecutor::addMouseHandler},
    {kAddKeyHandlerRaw, false, &LayerEventCmdExecutor::addKeyHandlerRaw},
    {kAddKeyHandlerCmd, false, &LayerEventCmdExecutor::addKeyHandlerCmd},
};

LayerEventCmdExecutor::LayerEventCmdExecutor(EventManager& events, LayerMouseEventSource& mouse,
                                             LayerKeyEventSource& keys)
    : NoBlockCodeCmdExecutorImpl(kCommands), events_(events), mouse_(mouse), keys_(keys) {}

void addLayerMouseEventHandler(EventManager& events, LayerMouseEventSource& source, std::int32_t handlerId,
                               std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                               std::int32_t kind) {
    // When the source returns null, nothing is registered.
    if (std::shared_ptr<ManagedEventHandler> handler =
            source.createHandler(codePosition, remainingRuns, layerId, kind))
        events.addHandler(handlerId, std::move(handler));
}

void addLayerKeyEventHandlerRaw(EventManager& events, LayerKeyEventSource& source, std::int32_t handlerId,
                                std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                                std::int32_t keyCode, std::int32_t kind) {
    if (std::shared_ptr<ManagedEventHandler> handler =
            source.createRawHandler(codePosition, remainingRuns, layerId, keyCode, kind))
        events.addHandler(handlerId, std::move(handler));
}

void addLayerKeyEventHandlerCmd(EventManager& events, LayerKeyEventSource& source, std::int32_t handlerId,
                                std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                                const std::u16string& actionName) {
    if (std::shared_ptr<ManagedEventHandler> handler =
            source.createCmdHandler(codePosition, remainingRuns, layerId, actionName))
        events.addHandler(handlerId, std::move(handler));
}

bool LayerEventCmdExecutor::addMouseHandler(CodeReader& reader, Decoder&) {
    HandlerOperands handler;
    std::optional<std::int32_t> layerId;
    std::optional<std::int32_t> kind;
    // The shared handler operands claim their keys first; only keys they reject reach the switch.
    readOperands(reader, [&](std::uint8_t key) {
        if (handler.read(key, reader)) return true;
        switch (key) {
        case 3: layerId = reader.readInt(); return true;
        case 4: kind = reader.readInt(); return true;
        default: return false;
        }
    });
    const std::int32_t id = handler.takeId(events_);
    // The mouse command needs a position, a layer and a kind; if any is missing, nothing is
    // registered.
    if (handler.position && layerId && kind)
        addLayerMouseEventHandler(events_, mouse_, id, *handler.position, handler.runs, *layerId, *kind);
    return false;
}

bool LayerEventCmdExecutor::addKeyHandlerRaw(CodeReader& reader, Decoder&) {
    HandlerOperands handler;
    // Unlike the mouse command, layer and kind have defaults (-1 and 0); only the position and key
    // code are required.
    std::int32_t layerId = -1;
    std::optional<std::int32_t> keyCode;
    std::int32_t kind = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (handler.read(key, reader)) return true;
        switch (key) {
        case 3: layerId = reader.readInt(); return true;
        case 4: keyCode = reader.readInt(); return true;
        case 5: kind = reader.readInt(); return true;
        default: return false;
        }
    });
    const std::int32_t id = handler.takeId(events_);
    if (handler.position && keyCode)
        addLayerKeyEventHandlerRaw(events_, keys_, id, *handler.position, handler.runs, layerId, *keyCode, kind);
    return false;
}

bool LayerEventCmdExecutor::addKeyHandlerCmd(CodeReader& reader, Decoder&) {
    HandlerOperands handler;
    // The layer defaults to -1 here too; the action name is read as a wide string under key 4.
    std::int32_t layerId = -1;
    std::u16string actionName;
    readOperands(reader, [&](std::uint8_t key) {
        if (handler.read(key, reader)) return true;
        switch (key) {
        case 3: layerId = reader.readInt(); return true;
        case 4: actionName = reader.readWString(); return true;
        default: return false;
        }
    });
    const std::int32_t id = handler.takeId(events_);
    // An empty name counts as missing.
    if (handler.position && !actionName.empty())
        addLayerKeyEventHandlerCmd(events_, keys_, id, *handler.position, handler.runs, layerId, actionName);
    return false;
}

void initLayerEventFunctions(NativeFunctionManager& natives, EventManager& events, LayerMouseEventSource& mouse,
                             LayerKeyEventSource& keys, const SecReader& reader) {
    // The lambdas hold references to the event manager, the sources and the reader, so these must
    // stay alive as long as the natives can be called.
    registerNative(natives, "{3B5D5E73-043F-4742-92E8-5E656AF24670}", [&events, &mouse](ystvm::ExecutionContext& c) {
        // Five arguments: handler id, code position, layer id, kind and remaining runs.
        NativeArgs args(c, 5, true);
        std::int32_t handlerId = args.intAt(0);
        // The code argument is narrowed to 32 bits to serve as the handler's code position.
        const auto position = static_cast<std::int32_t>(args.codeAt(1));
        const std::int32_t layerId = args.intAt(2);
        const std::int32_t kind = args.intAt(3);
        const std::int32_t runs = args.intAt(4);
        // A given id of 0 or more is passed through without a check.
        if (handlerId < 0) handlerId = events.allocateHandlerId();
        addLayerMouseEventHandler(events, mouse, handlerId, position, runs, layerId, kind);
        args.setInt(handlerId);
    });
    registerNative(natives, "{DB8EE566-CA0B-465A-818D-802560FEBE3B}", [&events, &keys](ystvm::ExecutionContext& c) {
        // Six arguments: the key code comes before the kind, and runs stays last.
        NativeArgs args(c, 6, true);
        std::int32_t handlerId = args.intAt(0);
        const auto position = static_cast<std::int32_t>(args.codeAt(1));
        const std::int32_t layerId = args.intAt(2);
        const std::int32_t keyCode = args.intAt(3);
        const std::int32_t kind = args.intAt(4);
        const std::int32_t runs = args.intAt(5);
        if (handlerId < 0) handlerId = events.allocateHandlerId();
        addLayerKeyEventHandlerRaw(events, keys, handlerId, position, runs, layerId, keyCode, kind);
        args.setInt(handlerId);
    });
    registerNative(natives, "{8CE8E014-5132-44CF-BC2E-5C8CA5F7DC3E}",
                   [&events, &keys, &reader](ystvm::ExecutionContext& c) {
                       NativeArgs args(c, 5, true);
                       std::int32_t handlerId = args.intAt(0);
                       const auto position = static_cast<std::int32_t>(args.codeAt(1));
                       const std::int32_t layerId = args.intAt(2);
                       // An empty decoded name is not checked here, unlike in the code command,
                       // and goes to the source as it is.
                       const std::u16string actionName =
                           vmStringToWString(args.objectAt(3), reader.vmStringCodePage());
                       const std::int32_t runs = args.intAt(4);
                       if (handlerId < 0) handlerId = events.allocateHandlerId();
                       addLayerKeyEventHandlerCmd(events, keys, handlerId, position, runs, layerId, actionName);
                       args.setInt(handlerId);
                   });
}

}  // namespace tov

#pragma once
// The scenario's layer-event commands: 0x1c0 adds a layer mouse handler,
// 0x1c1 a raw layer key handler, 0x1c2 a layer key handler for a named
// action. A command without a handler id takes one from the event manager
// before anything else, so it uses up that id even when it registers
// nothing (a required operand missing, a missing layer, a refused kind, an
// id in use). Every command completes at once.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class EventManager;
class LayerKeyEventSource;
class LayerMouseEventSource;
class NativeFunctionManager;
class SecReader;

class LayerEventCmdExecutor final : public NoBlockCodeCmdExecutorImpl<LayerEventCmdExecutor> {
public:
    static constexpr std::int32_t kAddMouseHandler = 0x1c0;
    static constexpr std::int32_t kAddKeyHandlerRaw = 0x1c1;
    static constexpr std::int32_t kAddKeyHandlerCmd = 0x1c2;

    // All three must outlive the executor.
    LayerEventCmdExecutor(EventManager& events, LayerMouseEventSource& mouse, LayerKeyEventSource& keys);

private:
    bool addMouseHandler(CodeReader& reader, Decoder& decoder);
    bool addKeyHandlerRaw(CodeReader& reader, Decoder& decoder);
    bool addKeyHandlerCmd(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[3];

    EventManager& events_;
    LayerMouseEventSource& mouse_;
    LayerKeyEventSource& keys_;
};

// The work shared by the commands and the natives: the handler is made by
// its source and registered under the id; nothing happens when the source
// refuses it or the id is in use (the handler there stays).
void addLayerMouseEventHandler(EventManager& events, LayerMouseEventSource& source, std::int32_t handlerId,
                               std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                               std::int32_t kind);
void addLayerKeyEventHandlerRaw(EventManager& events, LayerKeyEventSource& source, std::int32_t handlerId,
                                std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                                std::int32_t keyCode, std::int32_t kind);
void addLayerKeyEventHandlerCmd(EventManager& events, LayerKeyEventSource& source, std::int32_t handlerId,
                                std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t layerId,
                                const std::u16string& actionName);

// The natives addLayerMouseEventHandler (id, code position, layer id, kind,
// runs), addLayerKeyEventHandlerRaw (id, code position, layer id, key code,
// kind, runs) and addLayerKeyEventHandlerCmd (id, code position, layer id,
// action name, runs). A negative id takes the next free one; the result is
// the id used, also when nothing was registered. The action name is decoded
// with the scenario's string code page.
void initLayerEventFunctions(NativeFunctionManager& natives, EventManager& events, LayerMouseEventSource& mouse,
                             LayerKeyEventSource& keys, const SecReader& reader);

}  // namespace tov

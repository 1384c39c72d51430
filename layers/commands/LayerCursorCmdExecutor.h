#pragma once
// The scenario's layer-cursor commands. 0x1A0 (key 4 the cursor number; no
// key 4, nothing happens) makes the number the override when key 3 is true,
// assigns it to layer key 0, and to every id from key 1 to key 2 inclusive;
// 0x1A1 clears the override and every entry when key 3 is true, removes the
// entry of layer key 0, and those of every id from key 1 to key 2. The steps
// run in that order whatever the order of the keys; other keys are read and
// dropped. Both complete at once.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class LayerCursorManager;
class NativeFunctionManager;

// The four natives over the manager: assign (layer id, number), override
// (number), remove (layer id) and clear everything ().
void initLayerCursorFunctions(NativeFunctionManager& natives, LayerCursorManager& cursors);

class LayerCursorCmdExecutor final : public NoBlockCodeCmdExecutorImpl<LayerCursorCmdExecutor> {
public:
    static constexpr std::int32_t kSet = 0x1A0;
    static constexpr std::int32_t kClear = 0x1A1;

    // Must outlive the executor.
    explicit LayerCursorCmdExecutor(LayerCursorManager& cursors)
        : NoBlockCodeCmdExecutorImpl(kCommands), cursors_(cursors) {}

private:
    struct Operands;
    static Operands readCursorOperands(CodeReader& reader);

    bool set(CodeReader& reader, Decoder& decoder);
    bool clear(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    LayerCursorManager& cursors_;
};

}  // namespace tov

#pragma once
// The composite-layer commands: 0x130 creates a composite layer in place of a
// non-global layer of its id (the children of a replaced layer stay
// registered, unshown), under the parent of key 1 (the graph area when
// absent); 0x131 sets properties of an existing one and, with key 1, moves it
// under another parent (a parent inside the composite leaves it detached).
// Key 0 is the layer id, key 16 + i the value of property i (0 to 71). Layers
// join a composite by being created with its id as their parent. Both
// complete at once.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class LayerManager;

class CompositeLayerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<CompositeLayerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0x130;
    static constexpr std::int32_t kModify = 0x131;

    explicit CompositeLayerCmdExecutor(LayerManager& layers)
        : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers) {}

private:
    bool create(CodeReader& reader, Decoder& decoder);
    bool modify(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    LayerManager& layers_;
};

}  // namespace tov

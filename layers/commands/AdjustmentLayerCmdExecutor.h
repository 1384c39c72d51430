#pragma once
// The adjustment-layer commands: 0x1E0 creates an adjustment layer in place
// of a non-global layer of its id, sized as its parent (key 1, the graph area
// when absent; 100 x 100 without a parent component); 0x1E1 sets properties
// of an existing one and moves it under the parent of key 1, the graph area
// when absent. Key 0 is the layer id, key 16 + i the value of property i (0
// to 38). A parent without a component leaves the layer outside the
// component tree, not drawn. Both complete at once.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class LayerManager;

class AdjustmentLayerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<AdjustmentLayerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0x1E0;
    static constexpr std::int32_t kModify = 0x1E1;

    explicit AdjustmentLayerCmdExecutor(LayerManager& layers)
        : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers) {}

private:
    bool create(CodeReader& reader, Decoder& decoder);
    bool modify(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    LayerManager& layers_;
};

}  // namespace tov

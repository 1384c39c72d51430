#pragma once
// The mesh-layer commands: 0x194 creates a mesh layer in place of a
// non-global layer of its id, under the parent of key 1 (the graph area when
// absent); 0x195 sets properties of an existing one and, with key 1, moves
// it under another parent. Key 0 is the layer id, key 16 + i the value of
// property i (0 to 72). Both complete at once.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class LayerManager;

class Mesh3DLayerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<Mesh3DLayerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0x194;
    static constexpr std::int32_t kSetProperties = 0x195;

    explicit Mesh3DLayerCmdExecutor(LayerManager& layers) : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers) {}

private:
    bool createLayer(CodeReader& reader, Decoder& decoder);
    bool setProperties(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    LayerManager& layers_;
};

}  // namespace tov

#pragma once
// The camera-layer commands: 0xC4 creates a camera layer in place of a
// non-global layer of its id, 0xC5 sets properties of an existing one. Key 0
// is the layer id, key 16 + i the value of property i (0 to 42); key 1 and
// every other key are ignored. Both complete at once.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class LayerManager;

class Camera3DLayerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<Camera3DLayerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0xC4;
    static constexpr std::int32_t kSetProperties = 0xC5;

    explicit Camera3DLayerCmdExecutor(LayerManager& layers) : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers) {}

private:
    bool createLayer(CodeReader& reader, Decoder& decoder);
    bool setProperties(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    LayerManager& layers_;
};

}  // namespace tov

#pragma once
// The audio-layer commands: 0x100 creates an audio layer in place of a
// non-global layer of its id, 0x101 sets properties of an existing one. Key 0
// is the layer id, key 16 + i the value of property i (0 to 28); every other
// key is evaluated and ignored. Both complete at once.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class LayerManager;

class AudioLayerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<AudioLayerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0x100;
    static constexpr std::int32_t kSetProperties = 0x101;

    explicit AudioLayerCmdExecutor(LayerManager& layers) : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers) {}

private:
    bool createLayer(CodeReader& reader, Decoder& decoder);
    bool setProperties(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    LayerManager& layers_;
};

}  // namespace tov

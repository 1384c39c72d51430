#pragma once
// The colour-layer commands: 0x190 creates a colour layer in place of a
// non-global layer of its id, under the parent of key 1 (the graph area when
// absent), as large as the parent's component unless WIDTH and HEIGHT are
// given (100 x 100 without one); 0x191 sets properties of an existing one
// and, with key 1, moves it under another parent. Key 0 is the layer id, key
// 2 a colour 0xRRGGBB for RED, GREEN and BLUE, key 16 + i the value of
// property i (0 to 28); keys count in the order they stand. Both complete at
// once.

#include <cstdint>
#include <memory>

#include "layers/color/ColorLayer.h"
#include "layers/commands/LayerCommandOperands.h"
#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

// The create-or-replace sequence for a colour layer under id: a new colour
// layer with the given properties over the defaults (depth -id, the parent's
// size, black), updated, registered in place of a non-global layer of that
// id and attached under the parent layer (registered but not shown when that
// has no component). Empty when the id belongs to a fixed layer.
// Sets RED, GREEN and BLUE to the three bytes of a colour 0xRRGGBB.
void setColorChannels(ColorLayer::Values& values, std::uint32_t rgb);

std::shared_ptr<ColorLayer> createColorLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                             ColorLayer::Values values);

class ColorLayerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<ColorLayerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0x190;
    static constexpr std::int32_t kSetProperties = 0x191;
    // The size of a layer whose parent has no component.
    static constexpr std::int32_t kDefaultSize = 100;

    // Must outlive the executor.
    explicit ColorLayerCmdExecutor(LayerManager& layers) : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers) {}

private:
    using Operands = LayerCommandOperands<ColorLayer::kPropertyCount>;
    static Operands readColorOperands(CodeReader& reader);

    bool createLayer(CodeReader& reader, Decoder& decoder);
    bool setProperties(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    LayerManager& layers_;
};

}  // namespace tov

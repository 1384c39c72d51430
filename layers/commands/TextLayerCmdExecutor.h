#pragma once
// The scenario's text-layer commands, each complete before execute returns:
// 0x120 creates a text layer in place of a non-global layer of its id,
// 0x121 removes layers, 0x122 changes a text layer, 0x123 sets its font and
// style, 0x124 its alignments and spacings. Keys are optional; a command sets
// only what it names. Also the six text-layer natives.

#include <cstdint>
#include <optional>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class LayerManager;
class NativeFunctionManager;
class SecReader;
class TextLayer;

// The shadow and the outline share the second pass: a given shadow sets the
// plain effect and the offset (2, 2) when on; a given outline the effect
// (2, 2, 2) at offset (0, 0) when on; either off makes the second colour
// transparent, except that an outline given off leaves a shadow given on in
// the same call. Neither given changes nothing. Does not render.
void setShadowAndOutline(TextLayer& layer, std::optional<bool> shadow, std::optional<bool> outline);
// Stores each given alignment (vertical 0 top to 2 bottom, horizontal 0 left
// to 2 right) and spacing that differs from the layer's. Does not render.
void setTextLayout(TextLayer& layer, std::optional<std::int32_t> horizontal, std::optional<std::int32_t> vertical,
                   std::optional<std::int32_t> lineSpacing, std::optional<std::int32_t> charSpacing);

// Registers the six natives: text, rectangle, whole style, RGB and ARGB text
// colour, layout. Both must outlive the registry's use.
void initTextLayerFunctions(NativeFunctionManager& natives, LayerManager& layers, const SecReader& scenario);

class TextLayerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<TextLayerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0x120;
    static constexpr std::int32_t kRemove = 0x121;
    static constexpr std::int32_t kModify = 0x122;
    static constexpr std::int32_t kSetFont = 0x123;
    static constexpr std::int32_t kSetLayout = 0x124;

    // Must outlive the executor.
    explicit TextLayerCmdExecutor(LayerManager& layers) : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers) {}

    // The layer of that id when it is a text layer; owned by the manager.
    TextLayer* findTextLayer(std::int32_t id) const;

private:
    struct BoxOperands;
    static BoxOperands readBoxOperands(CodeReader& reader);

    bool create(CodeReader& reader, Decoder& decoder);
    bool remove(CodeReader& reader, Decoder& decoder);
    bool modify(CodeReader& reader, Decoder& decoder);
    bool setFont(CodeReader& reader, Decoder& decoder);
    bool setLayout(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[5];

    LayerManager& layers_;
};

}  // namespace tov

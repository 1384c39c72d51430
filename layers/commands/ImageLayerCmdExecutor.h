#pragma once
// The scenario's image-layer commands: create and change image layers, map a
// point through an image layer's matrices, and put, remove and set the
// filters of any layer that shows one image (image, composite, text,
// text-area, movie and user-command layers); and the three filter natives.
// On a layer of another kind a command changes nothing. Every command
// completes before execute returns.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "layers/image/ImageLayerProperties.h"
#include "layers/manager/LayerPropertyValues.h"
#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class ImageLayer;
class ImageLayerBase;
class LayerManager;
class NativeFunctionManager;
class SecReader;

// The create-or-replace sequence for an image layer under id: a new
// "ImageLayer" with the given properties over the defaults (depth -id),
// updated, registered in place of a non-global layer of that id and attached
// under the parent layer (registered but not shown when that does not
// exist). Empty when the type is missing or the id belongs to a fixed layer.
std::shared_ptr<ImageLayer> createImageLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                             LayerPropertyValues<imageprop::kCount> values);

// Puts a filter of the named type into a slot of the layer's sequence. An
// absent slot id is one more than the largest in use (0 for none), an absent
// property base the sequence's next free one, an absent order the slot id.
// Returns the slot id used. Does not update the layer.
std::uint32_t putLayerFilter(ImageLayerBase& layer, std::optional<std::int32_t> slotId,
                             std::optional<std::int32_t> order, std::string_view typeName,
                             std::optional<std::int32_t> propertyBase);

// Registers the three filter natives: put a filter (id, slot, type name,
// property base, order; the smallest int32 for a default), remove one
// (id, slot) and remove all (id). Both must outlive the registry's use.
void initImageFilterFunctions(NativeFunctionManager& natives, LayerManager& layers, const SecReader& scenario);

class ImageLayerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<ImageLayerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0x180;
    static constexpr std::int32_t kSetProperties = 0x181;
    static constexpr std::int32_t kMapPoint = 0x183;
    static constexpr std::int32_t kPutFilter = 0x184;
    static constexpr std::int32_t kRemoveFilters = 0x185;
    static constexpr std::int32_t kSetFilterProperties = 0x186;
    static constexpr std::int32_t kImageBlendFilter = 0x187;
    static constexpr std::int32_t kHorizontalWaveFilter = 0x188;
    static constexpr std::int32_t kVerticalWaveFilter = 0x189;
    static constexpr std::int32_t kBoxBlurFilter = 0x18A;
    static constexpr std::int32_t kMaskFilter = 0x18B;
    static constexpr std::int32_t kColorOverlayFilter = 0x18C;
    static constexpr std::int32_t kNoiseOverlayFilter = 0x18D;
    // The repeatable operand lists keep this many entries; later ones are
    // read and dropped.
    static constexpr std::size_t kMaxListEntries = 50;

    // Must outlive the executor.
    explicit ImageLayerCmdExecutor(LayerManager& layers) : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers) {}

private:
    struct LayerOperands {
        std::optional<std::int32_t> id;
        std::optional<std::int32_t> parent;
        LayerPropertyValues<imageprop::kCount> values;
    };
    static LayerOperands readLayerOperands(CodeReader& reader);

    bool create(CodeReader& reader, Decoder& decoder);
    bool setProperties(CodeReader& reader, Decoder& decoder);
    bool mapPoint(CodeReader& reader, Decoder& decoder);
    bool putFilter(CodeReader& reader, Decoder& decoder);
    bool removeFilters(CodeReader& reader, Decoder& decoder);
    bool setFilterProperties(CodeReader& reader, Decoder& decoder);
    // The shortcuts, one per row of kShortcuts: the row's filter type in the
    // slot unless the slot holds a filter already, then value keys 4 to
    // 3 + valueCount set its local properties 0, 1, ... in order.
    template <int Row>
    bool filterShortcut(CodeReader& reader, Decoder& decoder);
    void putShortcutFilter(CodeReader& reader, const char* typeName, int valueCount);
    ImageLayerBase* findImageBased(std::int32_t id) const;

    static const Command kCommands[13];

    LayerManager& layers_;
};

}  // namespace tov

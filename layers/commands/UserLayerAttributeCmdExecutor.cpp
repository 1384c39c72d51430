/*
 * Runs the binding commands 0xBC and 0xBD. Each handler gathers its operands through readOperands
 * into locals, then makes at most one call on the attribute manager. Both return false so they
 * complete at once.
 */
#include "layers/commands/UserLayerAttributeCmdExecutor.h"

#include <optional>
#include <string>

#include "layers/attributes/UserLayerAttributeManager.h"

namespace tov {

const UserLayerAttributeCmdExecutor::Command UserLayerAttributeCmdExecutor::kCommands[2] = {
    {kBind, false, &UserLayerAttributeCmdExecutor::bind},
    {kUnbindLayer, false, &UserLayerAttributeCmdExecutor::unbindLayer},
};

bool UserLayerAttributeCmdExecutor::bind(CodeReader& reader, Decoder&) {
    std::u16string settingId;
    std::optional<std::int32_t> layerId;
    std::optional<std::int32_t> propertyIndex;
    double numerator = 1.0;
    double denominator = 1.0;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: settingId = reader.readWString(); return true;
            case 1: layerId = reader.readInt(); return true;
            case 2: propertyIndex = reader.readInt(); return true;
            case 3: numerator = reader.readDouble(); return true;
            case 4: denominator = reader.readDouble(); return true;
            default: return false;
        }
    });
    // The factor is numerator over denominator: keys 3 = 3 and 4 = 4 give 0.75, and key 3 = 2
    // alone gives 2.0 since the denominator stays 1.
    if (!settingId.empty() && layerId && propertyIndex)
        attributes_.bind(settingId, *layerId, *propertyIndex, numerator / denominator);
    return false;
}

bool UserLayerAttributeCmdExecutor::unbindLayer(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> layerId;
    readOperands(reader, [&](std::uint8_t key) {
        // Only key 0 is taken; with several, the last one names the layer.
        if (key != 0) return false;
        layerId = reader.readInt();
        return true;
    });
    if (layerId) attributes_.unbindLayer(*layerId);
    return false;
}

}  // namespace tov

// The filter natives of layers that show one image.

#include <limits>
#include <optional>

#include "layers/commands/ImageLayerCmdExecutor.h"
#include "layers/image/ImageLayerBase.h"
#include "layers/manager/LayerManager.h"
#include "scenario/NativeArgs.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/VmString.h"

namespace tov {
namespace {

using Context = ystvm::ExecutionContext;

// The smallest int32 asks for the default.
std::optional<std::int32_t> orDefault(std::int32_t value) {
    // Only the smallest int32 maps to empty. Every other value, negative ones included, reaches
    // putLayerFilter as given.
    if (value == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
    return value;
}

ImageLayerBase* imageBased(LayerManager& layers, std::int32_t id) {
    // The cast gives null both when findLayer returns an empty pointer and when the layer does not
    // show one image, so every native treats both cases alike and does nothing.
    return dynamic_cast<ImageLayerBase*>(layers.findLayer(id).get());
}

}  // namespace

void initImageFilterFunctions(NativeFunctionManager& natives, LayerManager& layers, const SecReader& scenario) {
    LayerManager* manager = &layers;
    const SecReader* reader = &scenario;
    // SetFilter (id, slot, type name, property base, order)
    registerNative(natives, "{5DCDDF77-15BE-4F44-B733-B47B3E610632}", [manager, reader](Context& c) {
        NativeArgs args(c, 5, false);
        const std::int32_t id = args.intAt(0);
        const std::int32_t slot = args.intAt(1);
        const ystvm::Object* name = args.objectAt(2);
        const std::int32_t base = args.intAt(3);
        const std::int32_t order = args.intAt(4);
        ImageLayerBase* layer = imageBased(*manager, id);
        if (!layer) return;
        // putLayerFilter takes slot, order, name, base, so argument 4 (order) goes second and
        // argument 3 (base) last. The name object is converted with the scenario's VM string code
        // page.
        putLayerFilter(*layer, orDefault(slot), orDefault(order), vmStringToString(name, reader->vmStringCodePage()),
                       orDefault(base));
        // putLayerFilter leaves updating to its caller, so this call is what makes the new filter
        // take effect.
        layer->update();
    });
    // RemoveFilter (id, slot)
    registerNative(natives, "{85EE8870-7D5B-4E32-AB31-88320913337B}", [manager](Context& c) {
        NativeArgs args(c, 2, false);
        const std::int32_t id = args.intAt(0);
        const std::int32_t slot = args.intAt(1);
        if (ImageLayerBase* layer = imageBased(*manager, id)) {
            // The slot is cast to unsigned, so -1 names slot 4294967295.
            layer->filters().removeFilter(static_cast<std::uint32_t>(slot));
            layer->update();
        }
    });
    // RemoveAllFilters (id)
    registerNative(natives, "{0D575064-C449-4A6E-88D8-23879BF8D137}", [manager](Context& c) {
        if (ImageLayerBase* layer = imageBased(*manager, NativeArgs(c, 1, false).intAt(0))) {
            layer->filters().clear();
            layer->update();
        }
    });
}

}  // namespace tov

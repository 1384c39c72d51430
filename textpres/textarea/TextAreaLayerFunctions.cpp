// The text-area natives. Each reads every argument before it acts.

#include "textpres/textarea/TextAreaLayerFunctions.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

#include "layers/manager/LayerManager.h"
#include "scenario/NativeArgs.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/ArrayAccessor.h"
#include "scenario/vm/VmString.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaShowing.h"

namespace tov {

using textarealayer::TextAreaLayer;

namespace {

using Context = ystvm::ExecutionContext;

constexpr std::uint32_t kTileImages = 9;

std::shared_ptr<TextAreaLayer> findArea(const LayerManager& layers, std::int32_t id) {
    return std::dynamic_pointer_cast<TextAreaLayer>(layers.findLayer(id));
}

// The arguments of a native that takes only int32 values.
template <std::uint32_t N>
std::array<std::int32_t, N> intArgs(Context& context) {
    const NativeArgs args(context, N, false);
    std::array<std::int32_t, N> values{};
    for (std::uint32_t i = 0; i < N; ++i) values[i] = args.intAt(i);
    return values;
}

// Registers a native whose arguments are N int32 values, the first a layer
// id: `change` runs on the text area the id names, then the area applies.
template <std::uint32_t N, typename Change>
void registerAreaChange(NativeFunctionManager& natives, const char* id, LayerManager* layers, Change change) {
    registerNative(natives, id, [layers, change](Context& c) {
        const std::array<std::int32_t, N> values = intArgs<N>(c);
        if (const std::shared_ptr<TextAreaLayer> layer = findArea(*layers, values[0])) {
            change(*layer, values);
            applyTextArea(*layer);
        }
    });
}

// The nine tile images of a variable reference to an array: its first nine
// elements, each an int32, the missing ones -1.
void readTileImages(const ystvm::RefTarget& images, std::int32_t (&tiles)[kTileImages]) {
    std::fill(std::begin(tiles), std::end(tiles), -1);
    const std::uint32_t count = ystvm::getArrayLength(images);  // "Not composition type."
    if (count > 0 && images.object == nullptr) ystvm::raise(ystvm::kNullObjectReference);
    const ystvm::ArrayAccessor array(images);
    for (std::uint32_t i = 0; i < std::min(count, kTileImages); ++i) tiles[i] = array.at(i).int32Ptr().load();
}

}  // namespace

void initTextAreaLayerFunctions(NativeFunctionManager& natives, LayerManager& layers, const SecReader& reader,
                                const ExecSpeed* speed) {
    LayerManager* manager = &layers;
    const SecReader* scenario = &reader;
    using Values1 = std::array<std::int32_t, 1>;
    using Values2 = std::array<std::int32_t, 2>;
    using Values4 = std::array<std::int32_t, 4>;
    using Values5 = std::array<std::int32_t, 5>;

    // SetTextBox (id, x, y, width, height)
    registerAreaChange<5>(natives, "{35EDFAC4-49E3-4BAE-A8B7-D98D0D36EEE2}", manager,
                          [](TextAreaLayer& layer, const Values5& v) {
                              layer.setArea(TextAreaLayer::Area{v[1], v[2], v[3], v[4]});
                          });
    // SetAutoWidth (id, first, second, third, short last line)
    registerAreaChange<5>(natives, "{0A74AEFC-E4D1-41A9-8551-3FB3ADA527BD}", manager,
                          [](TextAreaLayer& layer, const Values5& v) {
                              layer.setAutoWidthParameters(v[1], v[2], v[3], v[4]);
                          });
    // SetVertical (id, vertical): the text is cleared, also when the
    // direction stays.
    registerAreaChange<2>(natives, "{5375094B-EDCF-4077-8C2F-0003ADDE85FD}", manager,
                          [](TextAreaLayer& layer, const Values2& v) { layer.setVertical(v[1] != 0); });
    // RemoveBackground (id, slot)
    registerAreaChange<2>(natives, "{D6EF4431-4F43-4601-B4F3-2A9BBDC43996}", manager,
                          [](TextAreaLayer& layer, const Values2& v) { layer.removeBackground(v[1], false); });
    // SetSingleBackground (id, slot, image, property base; a negative base
    // exposes no properties)
    registerAreaChange<4>(natives, "{C74BD668-FA4F-4CCA-83DD-9AABD8E92E65}", manager,
                          [](TextAreaLayer& layer, const Values4& v) {
                              layer.setSingleBackground(v[1], v[3] >= 0, v[3], v[2]);
                          });
    // SetTileBackground (id, slot, images, padding left, top, right, bottom,
    // repeat horizontally, vertically, property base)
    registerNative(natives, "{4431717E-8B4E-4E62-A39E-13C5C23DB64D}", [manager](Context& c) {
        const NativeArgs args(c, 10, false);
        const std::int32_t id = args.intAt(0);
        const std::int32_t slot = args.intAt(1);
        const ystvm::RefTarget& images = args.refAt(2);
        std::array<std::int32_t, 7> rest{};
        for (std::uint32_t i = 0; i < rest.size(); ++i) rest[i] = args.intAt(3 + i);
        std::int32_t tiles[kTileImages];
        readTileImages(images, tiles);
        const std::shared_ptr<TextAreaLayer> layer = findArea(*manager, id);
        if (!layer) return;
        const std::int32_t base = rest[6];
        layer->setTileBackground(slot, base >= 0, base, tiles, rest[0], rest[1], rest[2], rest[3], rest[4], rest[5]);
        applyTextArea(*layer);
    });
    // ClearText (id)
    registerAreaChange<1>(natives, "{B4E350E4-1750-459E-99B5-6B796D1FD601}", manager,
                          [](TextAreaLayer& layer, const Values1&) { layer.clearText(); });
    // AppendText (id, text): revealed as the text command reveals, without
    // waiting; without auto-apply it stays hidden until a reveal.
    registerNative(natives, "{64339DF4-BA03-41F4-A526-3E9B899EABD7}", [manager, scenario, speed](Context& c) {
        const NativeArgs args(c, 2, false);
        const std::int32_t id = args.intAt(0);
        const ystvm::Object* text = args.objectAt(1);
        const std::shared_ptr<TextAreaLayer> layer = findArea(*manager, id);
        if (!layer) return;
        layer->appendText(vmStringToWString(text, scenario->vmStringCodePage()));
        revealAppended(*layer, speed);
    });
    // Reveal (id, show all, scaled by the player's speed)
    registerNative(natives, "{6E963730-2D4C-4A3A-80A0-CAC02DA294DE}", [manager, speed](Context& c) {
        const std::array<std::int32_t, 3> v = intArgs<3>(c);
        const std::shared_ptr<TextAreaLayer> layer = findArea(*manager, v[0]);
        if (!layer) return;
        commitTextArea(*layer);
        revealHidden(*layer, v[1] != 0, v[2] != 0, speed);
    });
    // SuspendApply (id, suspend): 0 applies changes as they come, 1 holds
    // them back; other values change nothing, and nothing is applied.
    registerNative(natives, "{99B8F473-1955-49B8-94A6-566CB92EACC6}", [manager](Context& c) {
        const Values2 v = intArgs<2>(c);
        const std::shared_ptr<TextAreaLayer> layer = findArea(*manager, v[0]);
        if (!layer || (v[1] != 0 && v[1] != 1)) return;
        layer->setAutoApply(v[1] == 0 ? 1 : 0);
    });
}

}  // namespace tov

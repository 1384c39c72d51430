// The text-layer natives. Each reads every argument before it acts; an id
// that names no text layer changes nothing.

#include <optional>

#include "layers/commands/TextLayerCmdExecutor.h"
#include "layers/manager/LayerManager.h"
#include "layers/text/TextLayer.h"
#include "scenario/NativeArgs.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/VmString.h"

namespace tov {
namespace {

using Context = ystvm::ExecutionContext;

// Null when the id names no layer or names a layer that is not a text layer.
TextLayer* textLayer(LayerManager& layers, std::int32_t id) {
    return dynamic_cast<TextLayer*>(layers.findLayer(id).get());
}

// Reinterprets the bits, for example -1 becomes 0xFFFFFFFF, so a colour argument keeps its alpha
// byte.
std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

void initTextLayerFunctions(NativeFunctionManager& natives, LayerManager& layers, const SecReader& scenario) {
    // The lambdas capture these pointers, so the manager and the scenario must stay alive for as
    // long as the natives can run.
    LayerManager* manager = &layers;
    const SecReader* reader = &scenario;
    // SetText (id, text)
    registerNative(natives, "{5E60ED93-EFCC-4273-801F-CA130DF8FDF4}", [manager, reader](Context& c) {
        NativeArgs args(c, 2, false);
        const std::int32_t id = args.intAt(0);
        // The VM string is decoded with the scenario's code page before the layer is looked up.
        std::u16string text = vmStringToWString(args.objectAt(1), reader->vmStringCodePage());
        if (TextLayer* layer = textLayer(*manager, id)) {
            layer->setText(std::move(text));
            layer->applyProperties();
        }
    });
    // SetTextRect (id, x, y, width, height)
    registerNative(natives, "{1246193D-D4F4-4329-A392-EC195E794A53}", [manager](Context& c) {
        NativeArgs args(c, 5, false);
        const std::int32_t id = args.intAt(0);
        const lumo::Rect rect{args.intAt(1), args.intAt(2), args.intAt(3), args.intAt(4)};
        if (TextLayer* layer = textLayer(*manager, id)) {
            layer->setTextRect(rect);
            layer->applyProperties();
        }
    });
    // SetFontStyle (id, name, size, width, vertical, italic, underline,
    // strike-out, bold, shadow, outline, shadow or outline colour 0xRRGGBB)
    registerNative(natives, "{8016AFB3-69DA-419C-81EA-5235334A650F}", [manager, reader](Context& c) {
        NativeArgs args(c, 12, false);
        const std::int32_t id = args.intAt(0);
        const std::u16string name = vmStringToWString(args.objectAt(1), reader->vmStringCodePage());
        const std::int32_t size = args.intAt(2);
        const std::int32_t width = args.intAt(3);
        const bool vertical = args.intAt(4) != 0;
        const bool italic = args.intAt(5) != 0;
        const bool underline = args.intAt(6) != 0;
        const bool strikeout = args.intAt(7) != 0;
        const bool bold = args.intAt(8) != 0;
        const bool shadow = args.intAt(9) != 0;
        const bool outline = args.intAt(10) != 0;
        const std::uint32_t color = bits(args.intAt(11));
        TextLayer* layer = textLayer(*manager, id);
        if (!layer) return;
        // Unlike the font command, every field is set from the arguments, with weight 700 or 400
        // and fixed pitch always off.
        layer->setFont(name, size, width, bold ? 700 : 400, italic, false, vertical);
        lumo::image::TextRasterizer& r = layer->rasterizer();
        r.setUnderline(underline);
        r.setStrikeout(strikeout);
        // Both flags are always given here, so the layer is always marked changed; shadow on with
        // outline off keeps the shadow.
        setShadowAndOutline(*layer, shadow, outline);
        // The colour replaces only the RGB, keeping the alpha that the shadow or outline has just
        // set.
        r.setSecondColor((r.getSecondColor() & 0xFF000000u) | (color & 0x00FFFFFFu));
        layer->refreshTextImage();
    });
    // SetTextColor (id, 0xRRGGBB), always opaque, and SetTextColorARGB (id,
    // 0xAARRGGBB), whose alpha 0 hides the text pass.
    const auto textColor = [manager](std::uint32_t forcedAlpha) {
        return [manager, forcedAlpha](Context& c) {
            NativeArgs args(c, 2, false);
            const std::int32_t id = args.intAt(0);
            const std::uint32_t color = bits(args.intAt(1));
            if (TextLayer* layer = textLayer(*manager, id)) {
                // SetTextColor ORs in full alpha, so 0x00FF0000 becomes 0xFFFF0000.
                // SetTextColorARGB stores the value as given, so its alpha 0 stays 0.
                layer->rasterizer().setColor(forcedAlpha | color);
                layer->markChanged();
                layer->refreshTextImage();
            }
        };
    };
    registerNative(natives, "{80A197F3-15E9-421C-A9F0-B57B0E81140C}", textColor(0xFF000000u));
    registerNative(natives, "{B4032372-A950-49EB-98B8-D3CD3D658628}", textColor(0));
    // SetTextLayout (id, horizontal, vertical, line spacing, character spacing)
    registerNative(natives, "{97C30F35-5D3F-436D-8D5A-C789258033DF}", [manager](Context& c) {
        NativeArgs args(c, 5, false);
        const std::int32_t id = args.intAt(0);
        // Both alignments are clamped to 0 to 2 here; for example 5 becomes 2.
        const std::int32_t horizontal = clampAlignment(args.intAt(1));
        const std::int32_t vertical = clampAlignment(args.intAt(2));
        const std::int32_t lineSpacing = args.intAt(3);
        const std::int32_t charSpacing = args.intAt(4);
        if (TextLayer* layer = textLayer(*manager, id)) {
            // Every value is passed, so setTextLayout changes only those that differ from the
            // layer's current ones.
            setTextLayout(*layer, horizontal, vertical, lineSpacing, charSpacing);
            layer->refreshTextImage();
        }
    });
}

}  // namespace tov

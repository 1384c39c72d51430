/*
 * Executes the five text-layer commands and provides the shadow, outline and layout helpers that
 * the natives share. create and modify read the same box operands (id, parent, text, rectangle and
 * properties) through readBoxOperands. create builds a fresh layer and fills unset properties with
 * defaults, while modify applies only what was given to an existing layer. setFont and setLayout
 * read their own keys, update the rasterizer and then re-render the text image.
 */
#include "layers/commands/TextLayerCmdExecutor.h"

#include <array>
#include <string>

#include "layers/commands/LayerCommandOperands.h"
#include "layers/commands/LayerTypeMissing.h"
#include "layers/text/TextLayer.h"

namespace tov {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kRgb = 0x00FFFFFFu;

void setSecondAlpha(lumo::image::TextRasterizer& r, std::uint32_t alpha) {
    // Keeps the RGB and replaces only the alpha byte; for example 0x80123456 with alpha 255
    // becomes 0xFF123456.
    r.setSecondColor((r.getSecondColor() & kRgb) | (alpha << 24));
}

}  // namespace

void setShadowAndOutline(TextLayer& layer, std::optional<bool> shadow, std::optional<bool> outline) {
    lumo::image::TextRasterizer& r = layer.rasterizer();
    if (shadow) {
        // A shadow given on uses the plain second effect at offset (2, 2) with full alpha; given
        // off, it uses offset (0, 0) and alpha 0.
        r.setSecondEffect(0, 0, 1);
        const std::int32_t offset = *shadow ? 2 : 0;
        r.setSecondOffset(offset, offset);
        setSecondAlpha(r, *shadow ? 255 : 0);
    }
    // An outline given off is skipped when a shadow was given on, so shadow on with outline off
    // keeps the shadow. With both on, the outline overwrites the shadow's effect, offset and
    // alpha. With both off, the result is the plain effect at (0, 0) with alpha 0.
    if (outline && (*outline || !shadow.value_or(false))) {
        const std::int32_t spread = *outline ? 2 : 0;
        r.setSecondEffect(spread, spread, *outline ? 2 : 1);
        r.setSecondOffset(0, 0);
        setSecondAlpha(r, *outline ? 255 : 0);
    }
    if (shadow || outline) layer.markChanged();
}

const TextLayerCmdExecutor::Command TextLayerCmdExecutor::kCommands[5] = {
    {kCreate, false, &TextLayerCmdExecutor::create},
    {kRemove, false, &TextLayerCmdExecutor::remove},
    {kModify, false, &TextLayerCmdExecutor::modify},
    {kSetFont, false, &TextLayerCmdExecutor::setFont},
    {kSetLayout, false, &TextLayerCmdExecutor::setLayout},
};

// Keys 0 the layer id, 1 the parent, 2 the text, 3 to 6 the text
// rectangle's width, height, x and y, 16 + i property i.
struct TextLayerCmdExecutor::BoxOperands {
    LayerCommandOperands<imageprop::kCount> layer{true};
    std::optional<std::u16string> text;
    // Width, height, x, y.
    std::array<std::optional<std::int32_t>, 4> rect;

    // Writes the text and the given rectangle members over the layer's.
    void applyText(TextLayer& target) const {
        if (text) target.setText(*text);
        // With no rectangle member given, setTextRect is not called at all.
        if (!rect[0] && !rect[1] && !rect[2] && !rect[3]) return;
        lumo::Rect r = target.textBox().getTextRect();
        // Each missing member keeps the layer's current value; for example, only key 3 = 200
        // changes the width to 200 and leaves height, x and y as they were.
        r.width = rect[0].value_or(r.width);
        r.height = rect[1].value_or(r.height);
        r.x = rect[2].value_or(r.x);
        r.y = rect[3].value_or(r.y);
        target.setTextRect(r);
    }
};

TextLayerCmdExecutor::BoxOperands TextLayerCmdExecutor::readBoxOperands(CodeReader& reader) {
    BoxOperands operands;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 2) {
            operands.text = reader.readWString();
        } else if (key >= 3 && key <= 6) {
            // Key 3 lands in rect[0] (width), up to key 6 in rect[3] (y).
            operands.rect[key - 3] = reader.readInt();
        } else {
            // Any other key goes to the layer operands, whose answer decides whether the key is
            // accepted.
            return operands.layer.take(key, reader);
        }
        return true;
    });
    return operands;
}

TextLayer* TextLayerCmdExecutor::findTextLayer(std::int32_t id) const {
    return dynamic_cast<TextLayer*>(layers_.findLayer(id).get());
}

bool TextLayerCmdExecutor::create(CodeReader& reader, Decoder& decoder) {
    BoxOperands operands = readBoxOperands(reader);
    // Without key 0 the command does nothing and completes.
    if (!operands.layer.id) return false;
    const std::int32_t id = *operands.layer.id;
    std::shared_ptr<TextLayer> layer =
        std::dynamic_pointer_cast<TextLayer>(layers_.createLayerByTypeName(TextLayer::kTypeName));
    if (!layer) {
        stopForMissingLayerType(decoder, TextLayer::kTypeName);
        // Returns true rather than completing, after the decoder has been passed to
        // stopForMissingLayerType.
        return true;
    }
    // Properties not given take defaults computed from the negated id, for example -5.0 for id 5.
    // modify does no such fill.
    operands.layer.values.fillDefaults(-static_cast<double>(id));
    operands.layer.values.applyTo(layer->animationTarget());
    operands.applyText(*layer);
    // The layer is fully configured before it replaces the old one under its id.
    layer->applyProperties();
    // Never removes a fixed layer; adding under its id then fails and the
    // new layer goes.
    layers_.removeLayer(id);
    // The parent, the graph area when key 1 is absent, is attached only when the add succeeded.
    if (layers_.addLayerNoFlag(id, layer))
        layers_.attachToParentLayer(layer->component(),
                                    operands.layer.parent.value_or(LayerManager::kGraphAreaId));
    return false;
}

// Key 0 (repeatable) erases a layer of any type, key 1 true every text layer;
// in the order they stand.
bool TextLayerCmdExecutor::remove(CodeReader& reader, Decoder&) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            // Each key 0 removes its layer as soon as it is read.
            layers_.removeLayer(reader.readInt());
        } else if (key == 1) {
            // A key 1 of false is read and ignored.
            if (reader.readBool()) layers_.removeAllLayers(TextLayer::kTypeName);
        } else {
            return false;
        }
        return true;
    });
    return false;
}

bool TextLayerCmdExecutor::modify(CodeReader& reader, Decoder&) {
    const BoxOperands operands = readBoxOperands(reader);
    // A missing id, or an id whose layer is not a text layer, leaves everything unchanged.
    TextLayer* layer = operands.layer.id ? findTextLayer(*operands.layer.id) : nullptr;
    if (!layer) return false;
    operands.layer.values.applyTo(layer->animationTarget());
    operands.applyText(*layer);
    layer->applyProperties();
    if (operands.layer.parent) layers_.attachToParentLayer(layer->component(), *operands.layer.parent);
    return false;
}

// Keys 0 the layer id, 1 font width, 2 size, 3 name, 4 vertical, 5 italic,
// 6 underline, 7 strike-out, 8 bold, 10 shadow, 11 outline, 12 text colour
// and 13 shadow or outline colour (0xRRGGBB).
bool TextLayerCmdExecutor::setFont(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id, width, size, textColor, secondColor;
    std::optional<std::u16string> name;
    std::optional<bool> vertical, italic, underline, strikeout, bold, shadow, outline;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readInt(); break;
            case 1: width = reader.readInt(); break;
            case 2: size = reader.readInt(); break;
            case 3: name = reader.readWString(); break;
            case 4: vertical = reader.readBool(); break;
            case 5: italic = reader.readBool(); break;
            case 6: underline = reader.readBool(); break;
            case 7: strikeout = reader.readBool(); break;
            case 8: bold = reader.readBool(); break;
            case 10: shadow = reader.readBool(); break;
            case 11: outline = reader.readBool(); break;
            case 12: textColor = reader.readInt(); break;
            case 13: secondColor = reader.readInt(); break;
            default: return false;
        }
        return true;
    });
    TextLayer* layer = id ? findTextLayer(*id) : nullptr;
    if (!layer) return false;
    lumo::image::TextRasterizer& r = layer->rasterizer();
    // The font is rebuilt only when one of its own fields was given; underline, strike-out and the
    // colours go to the rasterizer directly.
    if (width || size || name || vertical || italic || bold) {
        // The name falls back to the layer's given font name; every other field falls back to the
        // current font description.
        const lumo::image::FontDesc current = r.getFontDesc();
        // Bold given true selects weight 700 and given false 400; when absent, the current weight
        // is kept.
        const std::int32_t weight = bold ? (*bold ? 700 : 400) : current.weight;
        // This command always switches fixed pitch off.
        layer->setFont(name.value_or(layer->givenFontName()), size.value_or(current.size),
                       width.value_or(current.width), weight,
                       italic.value_or((current.flags & lumo::image::kFontFlagItalic) != 0), false,
                       vertical.value_or((current.flags & lumo::image::kFontFlagVertical) != 0));
    }
    if (underline) r.setUnderline(*underline);
    if (strikeout) r.setStrikeout(*strikeout);
    // Runs before the second colour, so key 13 replaces the RGB while keeping the alpha the shadow
    // or outline has just set.
    setShadowAndOutline(*layer, shadow, outline);
    // The text colour is always opaque; for example 0x12345678 becomes 0xFF345678.
    if (textColor) r.setColor(kOpaque | (static_cast<std::uint32_t>(*textColor) & kRgb));
    if (secondColor)
        r.setSecondColor((r.getSecondColor() & kOpaque) | (static_cast<std::uint32_t>(*secondColor) & kRgb));
    // The layer is marked and re-rendered even when only key 0 was given.
    layer->markChanged();
    layer->refreshTextImage();
    return false;
}

// Keys 0 the layer id, 2 horizontal alignment (1 centre, 2 right, anything
// else left), 3 vertical alignment (clamped to 0 to 2), 4 line spacing and 5
// character spacing.
bool TextLayerCmdExecutor::setLayout(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id, horizontal, vertical, lineSpacing, charSpacing;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readInt(); break;
            case 2: horizontal = reader.readInt(); break;
            case 3: vertical = reader.readInt(); break;
            case 4: lineSpacing = reader.readInt(); break;
            case 5: charSpacing = reader.readInt(); break;
            default: return false;
        }
        return true;
    });
    TextLayer* layer = id ? findTextLayer(*id) : nullptr;
    if (!layer) return false;
    // Horizontal is mapped through horizontalAlignmentOf and vertical is clamped, while the layout
    // native clamps both.
    if (horizontal) horizontal = horizontalAlignmentOf(*horizontal);
    if (vertical) vertical = clampAlignment(*vertical);
    setTextLayout(*layer, horizontal, vertical, lineSpacing, charSpacing);
    layer->refreshTextImage();
    return false;
}

void setTextLayout(TextLayer& layer, std::optional<std::int32_t> horizontal, std::optional<std::int32_t> vertical,
                   std::optional<std::int32_t> lineSpacing, std::optional<std::int32_t> charSpacing) {
    const lumo::imagecompo::TextBoxImage& box = layer.textBox();
    lumo::image::TextRasterizer& r = layer.rasterizer();
    const std::int32_t newVertical = vertical.value_or(box.getLineAlign());
    const std::int32_t newHorizontal = horizontal.value_or(box.getTextAlign());
    // setAlignment takes vertical first and is called only when either alignment differs, so
    // repeating the current values changes nothing.
    if (newVertical != box.getLineAlign() || newHorizontal != box.getTextAlign())
        layer.setAlignment(newVertical, newHorizontal);
    // A spacing equal to the current one is not set and does not mark the layer changed.
    if (lineSpacing && *lineSpacing != r.getLineSpacing()) {
        r.setLineSpacing(*lineSpacing);
        layer.markChanged();
    }
    if (charSpacing && *charSpacing != r.getCharSpacing()) {
        r.setCharSpacing(*charSpacing);
        layer.markChanged();
    }
}

}  // namespace tov

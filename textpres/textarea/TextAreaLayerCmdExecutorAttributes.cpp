// Character attributes: the ruby attributes (0x1FA), the attribute stack
// (0x200, 0x201) and the one-step changes (0x202 to 0x20F). Each builds on a
// copy of the target's current attributes and installs the copy; none of
// them applies the area's pending changes.

#include <optional>
#include <string>

#include "image/Rect.h"
#include "layers/commands/LayerCommandOperands.h"
#include "textpres/textarea/CharAtr.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"
#include "textpres/textarea/TextAreaRecordForms.h"

namespace tov {

using textarealayer::CharAtr;
using textarealayer::TextAreaLayer;

namespace {

// Colour words keep alpha in the top byte and RGB in the low three, the layout applyTo packs,
// which the decoration commands set or clear to show or hide layer B.
constexpr std::uint32_t kRgbMask = 0x00FFFFFF;
constexpr std::uint32_t kOpaque = 0xFF000000;
// Each step of the size commands, in 1/256.
constexpr std::int32_t kScaleStep = 64;
// The size commands stop at 16 steps, a scale of 1024; smaller stops at one step, a scale of 64.
constexpr std::int32_t kMaxScaleSteps = 16;

// The keys of one glyph layer sit at 16, 32 and 48 (A, B, C) plus these.
enum LayerPart : int { kPartRgb = 0, kPartAlpha = 1, kPartEffect = 2, kPartOffset = 5, kPartEnd = 7 };

// Layer decorations of the preset key: none, shadow, outline.
enum Preset : std::int32_t { kPresetNone = 0, kPresetShadow = 1, kPresetOutline = 2 };

// Resets layer A's effect and offset, so each decoration command starts the glyph face from the
// same plain state whatever decoration came before.
void plainFace(CharAtr& atr) {
    atr.a.effect = {0, 0, 1};
    atr.a.offset = {0, 0};
}

}  // namespace

// The parts the attribute keys give, each remembered until the copy is
// changed; a later key overrides an earlier one of the same part.
struct TextAreaLayerCmdExecutor::AttributeOperands {
    // Each part is an optional operand: an empty one leaves the copy's value as it was.
    struct LayerParts {
        Int32Operand rgb;
        Int32Operand alpha;
        Int32Operand effect[3];
        Int32Operand offset[2];
    };

    explicit AttributeOperands(bool takesPreset) : takesPreset(takesPreset) {}

    // Key 7 is taken only for ruby attributes; keys 16 to 63 address layer parts, where key / 16 -
    // 1 picks layer A, B or C and key % 16 the part, so key 37 is layer B's first offset; parts 7
    // to 15 and any other key are refused.
    bool take(std::uint8_t key, CodeReader& reader) {
        if (key == 0) {
            target = reader.readInt();
        } else if (key == 1) {
            face = reader.readWString();
            // Kept within what a saved record may hold.
            if (face->size() > TextAreaLayer::kMaxSavedFaceLength) face->resize(TextAreaLayer::kMaxSavedFaceLength);
        } else if (key == 2) {
            // Key n gives (n + 1) * 64, widened to 64 bits and saturated so no value overflows: 3
            // gives 256, 0 gives 64.
            scale = lumo::saturateToInt32((std::int64_t{reader.readInt()} + 1) * kScaleStep);
        } else if (key == 3) {
            width = reader.readInt();
        } else if (key == 4) {
            size = reader.readInt();
        } else if (key == 5) {
            layers[0].rgb = reader.readInt();
            // A face colour from key 5 is made opaque; a later alpha key 17 still overrides it,
            // while key 6 leaves layer B's alpha alone.
            layers[0].alpha = 0xFF;
        } else if (key == 6) {
            layers[1].rgb = reader.readInt();
        } else if (key == 7 && takesPreset) {
            // The preset overwrites parts given by earlier keys; keys after it override the
            // preset.
            preset(reader.readInt());
        } else if (key >= 16 && key < 64 && key % 16 < kPartEnd) {
            takeLayerPart(layers[key / 16 - 1], key % 16, reader.readInt());
        } else {
            return false;
        }
        return true;
    }

    void applyTo(CharAtr& atr) const {
        if (face) atr.face = *face;
        atr.scale = scale.value_or(atr.scale);
        atr.width = width.value_or(atr.width);
        atr.size = size.value_or(atr.size);
        CharAtr::Layer* const targets[3] = {&atr.a, &atr.b, &atr.c};
        for (int i = 0; i < 3; ++i) {
            CharAtr::Layer& layer = *targets[i];
            const LayerParts& parts = layers[i];
            // Without an rgb key the old colour's RGB is kept, without an alpha key its top byte:
            // a colour 0x80112233 with rgb 0xFFAABBCC and no alpha becomes 0x80AABBCC.
            const std::uint32_t rgb = parts.rgb ? static_cast<std::uint32_t>(*parts.rgb) : layer.color;
            const std::uint32_t alpha = parts.alpha ? static_cast<std::uint32_t>(*parts.alpha) : layer.color >> 24;
            layer.color = (alpha & 0xFF) << 24 | (rgb & kRgbMask);
            for (int k = 0; k < 3; ++k) layer.effect[k] = parts.effect[k].value_or(layer.effect[k]);
            for (int k = 0; k < 2; ++k) layer.offset[k] = parts.offset[k].value_or(layer.offset[k]);
        }
    }

    bool takesPreset;
    Int32Operand target;
    std::optional<std::u16string> face;
    Int32Operand scale;
    Int32Operand width;
    Int32Operand size;
    LayerParts layers[3];

private:
    // Parts 2 to 4 are the three effect values, parts 5 and 6 the two offsets.
    static void takeLayerPart(LayerParts& parts, int part, std::int32_t value) {
        if (part == kPartRgb) parts.rgb = value;
        else if (part == kPartAlpha) parts.alpha = value;
        else if (part < kPartOffset) parts.effect[part - kPartEffect] = value;
        // Offsets move glyphs by whole lengths: kept within a record's range.
        else parts.offset[part - kPartOffset] = textarealayer::clampLength(value);
    }

    // Sets the decoration's parts as if each had its key here.
    void preset(std::int32_t value) {
        // An unknown preset changes nothing, not even the parts it would reset.
        if (value != kPresetNone && value != kPresetShadow && value != kPresetOutline) return;
        // Every preset first zeroes the effect and offset of all three layers, the face included.
        for (LayerParts& parts : layers) {
            for (Int32Operand& effect : parts.effect) effect = 0;
            for (Int32Operand& offset : parts.offset) offset = 0;
        }
        if (value == kPresetOutline)
            for (Int32Operand& effect : layers[1].effect) effect = 2;
        if (value == kPresetShadow)
            for (Int32Operand& offset : layers[1].offset) offset = 2;
        // Layer B is shown only for shadow or outline, and layer C is always hidden: outline gives
        // B effects 2, 2, 2, shadow gives B offsets 2, 2.
        layers[1].alpha = value == kPresetNone ? 0 : 0xFF;
        layers[2].alpha = 0;
    }
};

// Ruby attributes are set, not pushed; only this handler takes preset key 7.
bool TextAreaLayerCmdExecutor::rubyAttributes(CodeReader& reader, Decoder&) { return setAttributes(reader, true); }

bool TextAreaLayerCmdExecutor::pushAttributes(CodeReader& reader, Decoder&) { return setAttributes(reader, false); }

bool TextAreaLayerCmdExecutor::setAttributes(CodeReader& reader, bool ruby) {
    AttributeOperands operands(ruby);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    // Operands are read whatever the target; with no area the command changes nothing but still
    // ends through keepWhileWaiting.
    if (const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(operands.target), *operands.target)) {
        // Ruby attributes build on the current ruby ones, main ones on the current main ones.
        CharAtr atr = ruby ? *layer->rubyCharAtr() : *layer->charAtr();
        operands.applyTo(atr);
        // Main attributes go on as a new entry that popAttributes can remove.
        if (ruby) layer->setRubyCharAtr(atr);
        else layer->pushCharAtr(atr);
    }
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::popAttributes(CodeReader& reader, Decoder&) {
    if (const std::shared_ptr<TextAreaLayer> layer = readTargetOnly(reader)) layer->popCharAtr();
    return keepWhileWaiting();
}

// Replaces the current main attributes instead of pushing, so these one-step changes add no stack
// entry.
bool TextAreaLayerCmdExecutor::changeAttributes(CodeReader& reader, void (*change)(CharAtr& atr)) {
    if (const std::shared_ptr<TextAreaLayer> layer = readTargetOnly(reader)) {
        CharAtr atr = *layer->charAtr();
        change(atr);
        layer->setCharAtr(atr);
    }
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::larger(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) {
        // Steps round down, so a scale off the grid snaps up: 200 is 3 steps and becomes 256; 1024
        // is already 16 steps and stays.
        const std::int32_t steps = atr.scale / kScaleStep;
        if (steps < kMaxScaleSteps) atr.scale = (steps + 1) * kScaleStep;
    });
}

bool TextAreaLayerCmdExecutor::smaller(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) {
        // 200 becomes 128; any scale under 128 is one step or less and stays, so 100 is left as it
        // is.
        const std::int32_t steps = atr.scale / kScaleStep;
        if (steps > 1) atr.scale = (steps - 1) * kScaleStep;
    });
}

bool TextAreaLayerCmdExecutor::italic(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) { atr.italic = true; });
}

bool TextAreaLayerCmdExecutor::upright(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) { atr.italic = false; });
}

bool TextAreaLayerCmdExecutor::bold(CodeReader& reader, Decoder&) {
    // Weights 700 and 400, the usual bold and regular font weights.
    return changeAttributes(reader, [](CharAtr& atr) { atr.weight = 700; });
}

bool TextAreaLayerCmdExecutor::normalWeight(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) { atr.weight = 400; });
}

bool TextAreaLayerCmdExecutor::flag3On(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) { atr.flag3 = true; });
}

bool TextAreaLayerCmdExecutor::flag3Off(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) { atr.flag3 = false; });
}

bool TextAreaLayerCmdExecutor::flag4On(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) { atr.flag4 = true; });
}

bool TextAreaLayerCmdExecutor::flag4Off(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) { atr.flag4 = false; });
}

bool TextAreaLayerCmdExecutor::shadow(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) {
        plainFace(atr);
        // Layer B keeps its RGB but is forced opaque, given plain effects, and offset by 2, 2.
        atr.b.color |= kOpaque;
        atr.b.effect = {0, 0, 1};
        atr.b.offset = {2, 2};
    });
}

bool TextAreaLayerCmdExecutor::decorationOff(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) {
        plainFace(atr);
        // Clearing B's alpha hides it while keeping its RGB, so a later shadow or outline reuses
        // that colour.
        atr.b.color &= kRgbMask;
        atr.b.effect = {0, 0, 1};
        atr.b.offset = {0, 0};
    });
}

bool TextAreaLayerCmdExecutor::outline(CodeReader& reader, Decoder&) {
    return changeAttributes(reader, [](CharAtr& atr) {
        plainFace(atr);
        atr.b.color |= kOpaque;
        // Outline spreads layer B by effects 2, 2, 2 with no offset, where shadow offsets it
        // instead.
        atr.b.effect = {2, 2, 2};
        atr.b.offset = {0, 0};
    });
}

}  // namespace tov

// The text area's settings for later text: backgrounds (0x1F3 to 0x1F5), tab
// stops (0x1FB, 0x1FC), the character mode (0x1FE), line modes (0x1FF), the
// automatic indent (0x211), the auto-apply flag (0x215), the reveal-speed
// stack (0x216 to 0x218) and the history flag (0x219).

#include <array>
#include <optional>
#include <vector>

#include "layers/commands/LayerCommandOperands.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"
#include "textpres/textarea/TextAreaRecordForms.h"
#include "textpres/textarea/TextAreaShowing.h"

namespace tov {

using textarealayer::clampLength;
using textarealayer::TextAreaLayer;

namespace {

// Marks where the automatic indent of later rows is measured from.
constexpr std::int32_t kIndentMarkerCode = 31;
// The image operand left unset; tileBackground fills all nine image slots with it, so unlisted
// tiles keep this value.
constexpr std::int32_t kNoImage = -1;
// Character modes 0 to 3 are taken; anything else, or no mode key, leaves the mode as it was.
constexpr std::int32_t kMaxCharMode = 3;

// The eight values of a line mode in the text area's argument order, the
// fourth the alignment in the scenario's coding; the rest are lengths.
constexpr int kLineModeValues = 8;
// Index 3 is the alignment, the one value mergeLineMode does not clamp as a length.
constexpr int kAlignValue = 3;

// Converts a layout line mode to the setter's argument order, turning its alignment into the
// scenario's coding so merged values all share one form.
std::array<std::int32_t, kLineModeValues> lineModeValues(const lumo::textlayout::LineMode& mode) {
    return {mode.firstIndent, mode.indent,     mode.endIndent, TextAreaLayer::alignFromLayout(mode.align),
            mode.extraBefore, mode.extraAfter, mode.lineGap,   mode.paragraphGap};
}

// The given values over the fallback ones, lengths clamped.
std::array<std::int32_t, kLineModeValues> mergeLineMode(const Int32Operand (&given)[kLineModeValues],
                                                        std::array<std::int32_t, kLineModeValues> values) {
    // Given values win, fallbacks fill the rest; every length, given or fallen back, is clamped to
    // a record's range.
    for (int i = 0; i < kLineModeValues; ++i) {
        values[i] = given[i].value_or(values[i]);
        if (i != kAlignValue) values[i] = clampLength(values[i]);
    }
    return values;
}

}  // namespace

// ---- Backgrounds ----

bool TextAreaLayerCmdExecutor::removeBackground(CodeReader& reader, Decoder&) {
    // Without keys 1 and 2, slot 0 is removed and all stays false.
    Int32Operand target;
    std::int32_t slot = 0;
    bool all = false;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) target = reader.readInt();
        else if (key == 1) slot = reader.readInt();
        else if (key == 2) all = reader.readBool();
        else return false;
        return true;
    });
    if (const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target)) {
        layer->removeBackground(slot, all);
        applyTextArea(*layer);
    }
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::singleBackground(CodeReader& reader, Decoder&) {
    Int32Operand target;
    // An omitted image key leaves kNoImage; the slot defaults to 0.
    std::int32_t image = kNoImage;
    std::int32_t slot = 0;
    Int32Operand base;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) target = reader.readInt();
        else if (key == 1) image = reader.readInt();
        else if (key == 2) slot = reader.readInt();
        else if (key == 3) base = reader.readInt();
        else return false;
        return true;
    });
    if (const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target)) {
        // Whether key 3 was given is passed along with the base, which falls back to property
        // index 80.
        layer->setSingleBackground(slot, bool(base), base.value_or(kBackgroundPropertyBase), image);
        applyTextArea(*layer);
    }
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::tileBackground(CodeReader& reader, Decoder&) {
    Int32Operand target;
    std::int32_t images[9] = {kNoImage, kNoImage, kNoImage, kNoImage, kNoImage,
                              kNoImage, kNoImage, kNoImage, kNoImage};
    // Repeated key 1 fills image slots in order; images past the ninth are dropped.
    std::size_t imageCount = 0;
    std::int32_t padding[4] = {0, 0, 0, 0};
    std::int32_t slot = 0;
    Int32Operand base;
    std::int32_t repeat[2] = {0, 0};
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            target = reader.readInt();
        } else if (key == 1) {
            const std::int32_t image = reader.readInt();
            if (imageCount < std::size(images)) images[imageCount++] = image;
        } else if (key >= 2 && key <= 5) {
            // Keys 2 to 5 give the four paddings in order, keys 8 and 9 the two repeat values; all
            // default to 0.
            padding[key - 2] = reader.readInt();
        } else if (key == 6) {
            slot = reader.readInt();
        } else if (key == 7) {
            base = reader.readInt();
        } else if (key == 8 || key == 9) {
            repeat[key - 8] = reader.readInt();
        } else {
            return false;
        }
        return true;
    });
    if (const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target)) {
        layer->setTileBackground(slot, bool(base), base.value_or(kBackgroundPropertyBase), images, padding[0],
                                 padding[1], padding[2], padding[3], repeat[0], repeat[1]);
        applyTextArea(*layer);
    }
    return keepWhileWaiting();
}

// ---- Layout ----

bool TextAreaLayerCmdExecutor::tabStops(CodeReader& reader, Decoder&) {
    Int32Operand target;
    std::vector<std::int32_t> stops;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            target = reader.readInt();
        } else if (key == 1) {
            // Each stop is clamped before the cap; stops beyond 50 are dropped.
            const std::int32_t stop = clampLength(reader.readInt());
            if (stops.size() < kMaxTabStops) stops.push_back(stop);
        } else {
            return false;
        }
        return true;
    });
    if (const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target)) {
        // An empty list keeps the existing stops, but the area is still applied.
        if (!stops.empty()) layer->setTabStops(stops);
        applyTextArea(*layer);
    }
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::clearTabStops(CodeReader& reader, Decoder&) {
    return changeTarget(reader, &TextAreaLayer::clearTabStops);
}

bool TextAreaLayerCmdExecutor::charMode(CodeReader& reader, Decoder&) {
    Int32Operand target;
    Int32Operand mode;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) target = reader.readInt();
        else if (key == 1) mode = reader.readInt();
        else return false;
        return true;
    });
    const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target);
    // The character mode is set without applying the area's pending changes.
    if (layer && mode && *mode >= 0 && *mode <= kMaxCharMode) layer->setCharMode(*mode);
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::lineModes(CodeReader& reader, Decoder&) {
    Int32Operand target;
    // Both line modes change unless key 1 or 2 says false.
    bool changeLast = true;
    bool changeDefault = true;
    Int32Operand given[kLineModeValues];
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            target = reader.readInt();
        } else if (key == 1) {
            changeLast = reader.readBool();
        } else if (key == 2) {
            changeDefault = reader.readBool();
        } else if (key >= 3 && key <= 8) {
            // Keys 3 to 8 give values 0 to 5, the alignment at key 6.
            given[key - 3] = reader.readInt();
        } else if (key == 9) {
            // Key 9 sets both gaps; keys 10 and 11 set the line gap and paragraph gap alone, so
            // key 9 then key 10 keeps the paragraph gap from key 9.
            const std::int32_t gap = reader.readInt();
            given[6] = gap;
            given[7] = gap;
        } else if (key == 10 || key == 11) {
            given[key - 4] = reader.readInt();
        } else {
            return false;
        }
        return true;
    });
    const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target);
    if (!layer) return keepWhileWaiting();
    const lumo::textlayout::TextLayout& layout = layer->layout();
    if (changeLast) {
        // The last logical line's own mode is the fallback, or a default-constructed mode if there
        // is no line or it has none.
        lumo::textlayout::LineMode current;
        if (!layout.logicalLines.empty() && layout.logicalLines.back()->lineMode)
            current = *layout.logicalLines.back()->lineMode;
        std::array<std::int32_t, kLineModeValues> values = lineModeValues(current);
        // The alignment fallback is the area's current line alignment, not the one in that mode.
        values[kAlignValue] = layer->getLineAlign();
        const auto v = mergeLineMode(given, values);
        layer->setCurrentLineMode(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    }
    if (changeDefault) {
        // The default mode falls back on the layout's default, or on a default-constructed mode.
        const auto v = mergeLineMode(
            given, lineModeValues(layout.defaultLineMode ? *layout.defaultLineMode : lumo::textlayout::LineMode{}));
        layer->setLineMode(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    }
    applyTextArea(*layer);
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::autoIndent(CodeReader& reader, Decoder&) {
    Int32Operand target;
    Int32Operand relative;
    Int32Operand absolute;
    std::int32_t wrapOffset = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) target = reader.readInt();
        else if (key == 1) relative = reader.readInt();
        else if (key == 2) absolute = reader.readInt();
        else if (key == 3) wrapOffset = reader.readInt();
        else return false;
        return true;
    });
    const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target);
    if (!layer) return keepWhileWaiting();
    // Without an amount the marker indents nothing.
    lumo::textlayout::AutoIndent indent;
    // Relative wins when both amounts are given; the wrap offset is used only with an amount.
    if (relative || absolute) {
        indent.mode = relative ? lumo::textlayout::kAutoIndentRelative : lumo::textlayout::kAutoIndentAbsolute;
        indent.amount = clampLength(relative ? *relative : *absolute);
        indent.wrapOffset = clampLength(wrapOffset);
    }
    // The indent is set both as the last and the default automatic indent, and the layout is
    // marked dirty so it is laid out again.
    layer->layout().setLastAutoIndent(indent);
    layer->layout().setAutoIndent(indent);
    layer->setLayoutDirty(true);
    // Appends the marker character, code 31, which later rows measure their indent from; it is
    // appended even with no amount.
    layer->appendItem(layer->makeCharacter(kIndentMarkerCode));
    applyTextArea(*layer);
    return keepWhileWaiting();
}

// ---- Flags and reveal speed ----

bool TextAreaLayerCmdExecutor::autoApply(CodeReader& reader, Decoder&) {
    Int32Operand target;
    // Holds 0 or 1 once a true key is read; the last true key decides.
    std::optional<std::int32_t> flag;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) target = reader.readInt();
        else if (key == 1 || key == 2) {
            // A true suspend clears the flag, a true resume sets it; false
            // keys say nothing.
            if (reader.readBool()) flag = key == 1 ? 0 : 1;
        } else return false;
        return true;
    });
    const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target);
    if (layer && flag) layer->setAutoApply(*flag);
    return keepWhileWaiting();
}

// Example: with four saved waits the push makes five, over the limit of four, so the oldest is
// erased before the new wait takes effect.
void TextAreaLayerCmdExecutor::pushCharWait(TextAreaLayer& layer, std::int32_t wait) {
    std::vector<std::int32_t>& stack = layer.waitStack();
    stack.push_back(layer.charWait());
    if (stack.size() > kMaxSpeedStack) stack.erase(stack.begin());
    layer.setCharWait(wait);
}

bool TextAreaLayerCmdExecutor::pushSpeed(CodeReader& reader, Decoder&) {
    Int32Operand target;
    Int32Operand wait;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) target = reader.readInt();
        else if (key == 1) wait = reader.readInt();
        else return false;
        return true;
    });
    const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target);
    // Without a wait key nothing is pushed.
    if (layer && wait) pushCharWait(*layer, *wait);
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::popSpeed(CodeReader& reader, Decoder&) {
    // An empty stack leaves the wait unchanged; otherwise the most recently pushed wait comes
    // back.
    if (const std::shared_ptr<TextAreaLayer> layer = readTargetOnly(reader); layer && !layer->waitStack().empty()) {
        const std::int32_t wait = layer->waitStack().back();
        layer->waitStack().pop_back();
        layer->setCharWait(wait);
    }
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::pushSpeedZero(CodeReader& reader, Decoder&) {
    // Saves the current wait like pushSpeed, then reveals at a wait of 0, which popSpeed undoes.
    if (const std::shared_ptr<TextAreaLayer> layer = readTargetOnly(reader)) pushCharWait(*layer, 0);
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::historyFlag(CodeReader& reader, Decoder&) {
    Int32Operand target;
    // Without key 1 the history flag is left as it is.
    std::optional<bool> record;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) target = reader.readInt();
        else if (key == 1) record = reader.readBool();
        else return false;
        return true;
    });
    const std::shared_ptr<TextAreaLayer> layer = resolveTarget(bool(target), *target);
    if (layer && record) layer->setRecordHistory(*record);
    return keepWhileWaiting();
}

}  // namespace tov

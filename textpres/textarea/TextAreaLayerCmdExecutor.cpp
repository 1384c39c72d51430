/*
 * Runs text-area commands taken from a code stream, where the kCommands table maps each command
 * code to a handler. A handler reads keyed operands, resolves its target (an explicit layer id, or
 * else the selector's current layer), changes that layer and may start a timed reveal. Layers
 * still revealing go into waitLayers_ with the executor registered as their listener. Every
 * handler ends with keepWhileWaiting, which holds the command open while any layer is pending.
 * When the last pending layer sends an event, finish hands completion to the decoder. pause,
 * resume, skip, abort, saveState and loadState all act on that same pending list.
 */
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"

#include <algorithm>

#include "commands/CalcCmdExecutor.h"
#include "engine/context/ContextManager.h"
#include "layers/manager/LayerManager.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/log/Log.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "textpres/textarea/TextAreaShowing.h"

namespace tov {

using textarealayer::TextAreaLayer;

namespace {

void appendId(std::vector<std::int32_t>& ids, std::int32_t id) {
    // Ids past kMaxIds are dropped without notice, which caps every id list read from operands.
    if (ids.size() < TextAreaLayerCmdExecutor::kMaxIds) ids.push_back(id);
}

}  // namespace

// In code order: the codes the executor answers are read from this table.
const TextAreaLayerCmdExecutor::Command TextAreaLayerCmdExecutor::kCommands[43] = {
    {kTextRunCode, false, &TextAreaLayerCmdExecutor::appendTextRun},
    {kCreate, false, &TextAreaLayerCmdExecutor::createArea},
    {kReconfigure, false, &TextAreaLayerCmdExecutor::reconfigureArea},
    {kRemoveBackground, false, &TextAreaLayerCmdExecutor::removeBackground},
    {kSingleBackground, false, &TextAreaLayerCmdExecutor::singleBackground},
    {kTileBackground, false, &TextAreaLayerCmdExecutor::tileBackground},
    {kAppendValues, false, &TextAreaLayerCmdExecutor::appendValues},
    {kClear, false, &TextAreaLayerCmdExecutor::clear},
    {kLineBreak, false, &TextAreaLayerCmdExecutor::lineBreak},
    {kRuby, false, &TextAreaLayerCmdExecutor::ruby},
    {kRubyAttributes, false, &TextAreaLayerCmdExecutor::rubyAttributes},
    {kTabStops, false, &TextAreaLayerCmdExecutor::tabStops},
    {kClearTabStops, false, &TextAreaLayerCmdExecutor::clearTabStops},
    {kTab, false, &TextAreaLayerCmdExecutor::tab},
    {kCharMode, false, &TextAreaLayerCmdExecutor::charMode},
    {kLineModes, false, &TextAreaLayerCmdExecutor::lineModes},
    {kPushAttributes, false, &TextAreaLayerCmdExecutor::pushAttributes},
    {kPopAttributes, false, &TextAreaLayerCmdExecutor::popAttributes},
    {kLarger, false, &TextAreaLayerCmdExecutor::larger},
    {kSmaller, false, &TextAreaLayerCmdExecutor::smaller},
    {kItalic, false, &TextAreaLayerCmdExecutor::italic},
    {kUpright, false, &TextAreaLayerCmdExecutor::upright},
    {kBold, false, &TextAreaLayerCmdExecutor::bold},
    {kNormalWeight, false, &TextAreaLayerCmdExecutor::normalWeight},
    {kFlag3On, false, &TextAreaLayerCmdExecutor::flag3On},
    {kFlag3Off, false, &TextAreaLayerCmdExecutor::flag3Off},
    {kFlag4On, false, &TextAreaLayerCmdExecutor::flag4On},
    {kFlag4Off, false, &TextAreaLayerCmdExecutor::flag4Off},
    {kShadow, false, &TextAreaLayerCmdExecutor::shadow},
    {kDecorationOff, false, &TextAreaLayerCmdExecutor::decorationOff},
    {kOutline, false, &TextAreaLayerCmdExecutor::outline},
    {kDecorationOffToo, false, &TextAreaLayerCmdExecutor::decorationOff},
    {kInlineImage, false, &TextAreaLayerCmdExecutor::inlineImage},
    {kAutoIndent, false, &TextAreaLayerCmdExecutor::autoIndent},
    {kSelect, false, &TextAreaLayerCmdExecutor::select},
    {kReveal, false, &TextAreaLayerCmdExecutor::reveal},
    {kWaitReveal, false, &TextAreaLayerCmdExecutor::waitReveal},
    {kAutoApply, false, &TextAreaLayerCmdExecutor::autoApply},
    {kPushSpeed, false, &TextAreaLayerCmdExecutor::pushSpeed},
    {kPopSpeed, false, &TextAreaLayerCmdExecutor::popSpeed},
    {kPushSpeedZero, false, &TextAreaLayerCmdExecutor::pushSpeedZero},
    {kHistoryFlag, false, &TextAreaLayerCmdExecutor::historyFlag},
    {kClearAll, false, &TextAreaLayerCmdExecutor::clearAll},
};

// speed and contexts may be null; clearAll checks contexts before recording a history point.
TextAreaLayerCmdExecutor::TextAreaLayerCmdExecutor(LayerManager& layers, TextAreaLayerSelector& selector,
                                                   const ExecSpeed* speed, ContextManager* contexts)
    : CodeCmdExecutorImpl(kCommands),
      layers_(layers),
      selector_(selector),
      speed_(speed),
      contexts_(contexts) {}

// Unregisters from every pending layer so none keeps a listener pointer to this executor.
TextAreaLayerCmdExecutor::~TextAreaLayerCmdExecutor() { dropWaitLayers(); }

// ---- Targets and reveals ----

std::shared_ptr<TextAreaLayer> TextAreaLayerCmdExecutor::findArea(std::int32_t id) const {
    // The cast yields null when the layer found is not a TextAreaLayer.
    return std::dynamic_pointer_cast<TextAreaLayer>(layers_.findLayer(id));
}

std::shared_ptr<TextAreaLayer> TextAreaLayerCmdExecutor::resolveTarget(bool given, std::int32_t id) const {
    // Without an explicit id the target is the selector's current layer, which may be null.
    return given ? findArea(id) : selector_.currentLayer();
}

// Only operand key 0, the layer id, is accepted; any other key makes the callback return false.
std::shared_ptr<TextAreaLayer> TextAreaLayerCmdExecutor::readTargetOnly(CodeReader& reader) const {
    bool given = false;
    std::int32_t id = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        id = reader.readInt();
        given = true;
        return true;
    });
    return resolveTarget(given, id);
}

// Returns true when there is nothing to wait for, and false once the layer has been added to the
// pending list.
bool TextAreaLayerCmdExecutor::beginReveal(const std::shared_ptr<TextAreaLayer>& layer) {
    // Without auto-apply the text stays hidden until a later reveal.
    if (!revealAppended(*layer, speed_) || layer->revealing() == 0) return true;
    addWaitLayer(layer);
    return false;
}

void TextAreaLayerCmdExecutor::addWaitLayer(const std::shared_ptr<TextAreaLayer>& layer) {
    // A layer appears in waitLayers_ at most once.
    if (std::find(waitLayers_.begin(), waitLayers_.end(), layer) == waitLayers_.end()) waitLayers_.push_back(layer);
    layer->addListener(this);
}

// Returns true while any layer is still revealing. Otherwise it drops the held reader and decoder
// and returns false.
bool TextAreaLayerCmdExecutor::keepWhileWaiting() {
    if (!waitLayers_.empty()) return true;
    reader_ = nullptr;
    decoder_ = nullptr;
    return false;
}

// Unregisters and forgets the pending layers without finishing the command; the destructor and
// abort use it.
void TextAreaLayerCmdExecutor::dropWaitLayers() {
    for (const std::shared_ptr<TextAreaLayer>& layer : waitLayers_) layer->removeListener(this);
    waitLayers_.clear();
}

void TextAreaLayerCmdExecutor::finish() {
    // The pointers are cleared before finishCommand runs, so during and after that call the
    // executor holds no reader or decoder.
    Decoder* decoder = decoder_;
    reader_ = nullptr;
    decoder_ = nullptr;
    if (decoder) decoder->finishCommand(true);
}

// Any event from a pending layer counts as the end of its reveal, and events from other sources
// are ignored. The command finishes only when the list empties while a decoder is held.
void TextAreaLayerCmdExecutor::onTextAreaLayerEvent(const textarealayer::TextAreaLayerEvent& event) {
    const auto at = std::find_if(waitLayers_.begin(), waitLayers_.end(),
                                 [&](const std::shared_ptr<TextAreaLayer>& layer) { return layer.get() == event.source; });
    if (at == waitLayers_.end()) return;
    (*at)->removeListener(this);
    waitLayers_.erase(at);
    if (waitLayers_.empty() && decoder_) finish();
}

// ---- Running command ----

void TextAreaLayerCmdExecutor::pause() {
    // Stops the timers but keeps the list, so the command stays open until resume restarts each
    // reveal.
    for (const std::shared_ptr<TextAreaLayer>& layer : waitLayers_) layer->stopTimer();
}

void TextAreaLayerCmdExecutor::resume() {
    for (const std::shared_ptr<TextAreaLayer>& layer : waitLayers_) layer->startReveal();
}

// Shows the rest of each pending layer's text at once, then finishes the command. Nothing happens
// when no layer is pending.
void TextAreaLayerCmdExecutor::skip() {
    if (waitLayers_.empty()) return;
    for (const std::shared_ptr<TextAreaLayer>& layer : waitLayers_) {
        layer->removeListener(this);
        showAllText(*layer);
    }
    waitLayers_.clear();
    finish();
}

// Unlike skip, leaves the unrevealed text hidden before finishing.
void TextAreaLayerCmdExecutor::abort() {
    if (waitLayers_.empty()) return;
    dropWaitLayers();
    finish();
}

void TextAreaLayerCmdExecutor::saveState(lumo::io::OutputStream& out) {
    // There is no running state to save without pending layers. Layers whose id cannot be found
    // are left out, so the count written may be smaller than the list.
    if (waitLayers_.empty()) throw lumo::io::IOException();
    std::vector<std::int32_t> ids;
    for (const std::shared_ptr<TextAreaLayer>& layer : waitLayers_)
        if (const std::optional<std::int32_t> id = layers_.findIdByLayer(layer.get())) ids.push_back(*id);
    lumo::io::writeInt32(out, static_cast<std::int32_t>(ids.size()));
    for (const std::int32_t id : ids) lumo::io::writeInt32(out, id);
}

void TextAreaLayerCmdExecutor::loadState(lumo::io::InputStream& in, std::int32_t, CodeReader* reader,
                                         Decoder* decoder, bool paused) {
    // Every id is resolved before any state changes, so a bad count or a missing layer throws with
    // the executor untouched.
    const std::int32_t count = lumo::io::readInt32(in);
    if (count <= 0) throw lumo::io::IOException();
    std::vector<std::shared_ptr<TextAreaLayer>> layers;
    for (std::int32_t i = 0; i < count; ++i) {
        std::shared_ptr<TextAreaLayer> layer = findArea(lumo::io::readInt32(in));
        if (!layer) throw lumo::io::IOException();
        layers.push_back(std::move(layer));
    }
    reader_ = reader;
    decoder_ = decoder;
    for (const std::shared_ptr<TextAreaLayer>& layer : layers) {
        addWaitLayer(layer);
        // A paused command is restored with its timers stopped; resume starts them again.
        if (paused) layer->stopTimer();
    }
}

// ---- Commands ----

bool TextAreaLayerCmdExecutor::appendTextRun(CodeReader& reader, Decoder&) {
    const std::u16string run = reader.readTextRun();
    // An empty run appends nothing but still reports whether earlier reveals are pending.
    if (run.empty()) return keepWhileWaiting();
    const std::shared_ptr<TextAreaLayer> layer = selector_.currentLayer();
    if (!layer) return keepWhileWaiting();
    layer->appendText(run);
    beginReveal(layer);
    return keepWhileWaiting();
}

// Builds the decimal digits from an unsigned magnitude, so INT32_MIN negates correctly: 0u -
// 2147483648u gives 2147483648. The loop runs at least once, so 0 gives "0". The width includes
// the minus sign: -42 with width 5 gives "42", is padded to "0042", then becomes "-0042". Longer
// results keep their first kMaxIntChars characters.
std::u16string TextAreaLayerCmdExecutor::formatInt(std::int32_t value, std::int32_t width) {
    const bool negative = value < 0;
    const std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    std::u16string digits;
    for (std::uint32_t rest = magnitude; digits.empty() || rest != 0; rest /= 10)
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, negative ? width - 1 : width));
    if (digits.size() < wanted) digits.insert(digits.begin(), wanted - digits.size(), u'0');
    if (negative) digits.insert(digits.begin(), u'-');
    if (digits.size() > kMaxIntChars) digits.resize(kMaxIntChars);
    return digits;
}

// Operand 0 is the target, 3 the width (clamped to 0..kMaxWidth) and 4 the enable flag; 1, 2 and 5
// append an int, a string and a double. Width and enable affect only the values that come after
// them in operand order.
bool TextAreaLayerCmdExecutor::appendValues(CodeReader& reader, Decoder&) {
    bool given = false;
    std::int32_t id = 0;
    std::int32_t width = 0;
    bool enabled = true;
    std::u16string text;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0:
                id = reader.readInt();
                given = true;
                return true;
            case 3:
                width = std::clamp(reader.readInt(), 0, kMaxWidth);
                return true;
            case 4:
                enabled = reader.readBool();
                return true;
            case 1:
            case 2:
            case 5:
                // Values read while disabled are evaluated and dropped.
                if (!enabled) return false;
                break;
            default:
                return false;
        }
        if (key == 1) {
            text += formatInt(reader.readInt(), width);
        } else if (key == 2) {
            const std::u16string value = reader.readWString();
            text += value;
            // Strings are padded with spaces on the right up to the width, and longer strings are
            // not cut.
            if (value.size() < static_cast<std::size_t>(width)) text.append(width - value.size(), u' ');
        } else {
            // Doubles use 'g' formatting with precision 6, padded with zeros when a width is set
            // and with spaces otherwise.
            text += formatDouble(reader.readDouble(), 'g', width, 6, width > 0 ? '0' : ' ');
        }
        return true;
    });
    // The target is resolved only after all operands are read, so the id may come in any position.
    const std::shared_ptr<TextAreaLayer> layer = resolveTarget(given, id);
    if (!layer) return keepWhileWaiting();
    layer->appendText(text);
    beginReveal(layer);
    return keepWhileWaiting();
}

// Calls the no-argument member on the target, then applyTextArea. No reveal is started, and a
// missing target changes nothing.
bool TextAreaLayerCmdExecutor::changeTarget(CodeReader& reader, void (TextAreaLayer::*change)()) {
    if (const std::shared_ptr<TextAreaLayer> layer = readTargetOnly(reader)) {
        ((*layer).*change)();
        applyTextArea(*layer);
    }
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::clear(CodeReader& reader, Decoder&) {
    return changeTarget(reader, &TextAreaLayer::clearText);
}

bool TextAreaLayerCmdExecutor::lineBreak(CodeReader& reader, Decoder&) {
    return changeTarget(reader, &TextAreaLayer::appendLineBreak);
}

bool TextAreaLayerCmdExecutor::tab(CodeReader& reader, Decoder&) {
    return changeTarget(reader, &TextAreaLayer::appendTab);
}

// Each list keeps at most kMaxRubyPairs entries, and extra strings are still read. Both lists must
// be non-empty, though their sizes may differ.
bool TextAreaLayerCmdExecutor::ruby(CodeReader& reader, Decoder&) {
    bool given = false;
    std::int32_t id = 0;
    std::vector<std::u16string> bases;
    std::vector<std::u16string> rubies;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            id = reader.readInt();
            given = true;
        } else if (key == 1 || key == 2) {
            std::vector<std::u16string>& list = key == 1 ? bases : rubies;
            std::u16string value = reader.readWString();
            if (list.size() < kMaxRubyPairs) list.push_back(std::move(value));
        } else {
            return false;
        }
        return true;
    });
    const std::shared_ptr<TextAreaLayer> layer = resolveTarget(given, id);
    if (!layer || bases.empty() || rubies.empty()) return keepWhileWaiting();
    layer->appendRubyText(bases, rubies);
    beginReveal(layer);
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::inlineImage(CodeReader& reader, Decoder&) {
    bool given = false;
    std::int32_t id = 0;
    std::int32_t image = -1;
    std::int32_t descent = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            id = reader.readInt();
            given = true;
        } else if (key == 1) {
            image = reader.readInt();
        } else if (key == 2) {
            descent = reader.readInt();
        } else {
            return false;
        }
        return true;
    });
    const std::shared_ptr<TextAreaLayer> layer = resolveTarget(given, id);
    // An image of -1, the default when key 1 is absent, appends nothing.
    if (!layer || image == -1) return keepWhileWaiting();
    layer->appendItem(layer->makeInlineImage(image, descent));
    beginReveal(layer);
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::select(CodeReader& reader, Decoder&) {
    bool given = false;
    std::int32_t id = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        id = reader.readInt();
        given = true;
        return true;
    });
    // Without an id nothing is selected until the next selection.
    if (given) selector_.select(id);
    else selector_.clear();
    return keepWhileWaiting();
}

// Without ids the selected layer is revealed. Scaling defaults to on. With noWait the reveal runs
// without holding the command, and ids that name no text area are skipped.
bool TextAreaLayerCmdExecutor::reveal(CodeReader& reader, Decoder&) {
    std::vector<std::int32_t> ids;
    bool scaled = true;
    bool noWait = false;
    bool atOnce = false;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) appendId(ids, reader.readInt());
        else if (key == 1) scaled = reader.readBool();
        else if (key == 2) noWait = reader.readBool();
        else if (key == 3) atOnce = reader.readBool();
        else return false;
        return true;
    });
    if (ids.empty())
        if (const std::optional<std::int32_t> id = selector_.selectedLayerId()) ids.push_back(*id);
    for (const std::int32_t id : ids) {
        const std::shared_ptr<TextAreaLayer> layer = findArea(id);
        if (!layer) continue;
        revealHidden(*layer, atOnce, scaled, speed_);
        if (!noWait && layer->revealing() != 0) addWaitLayer(layer);
    }
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::waitReveal(CodeReader& reader, Decoder&) {
    std::vector<std::int32_t> ids;
    bool all = false;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) appendId(ids, reader.readInt());
        else if (key == 1) all = reader.readBool();
        else return false;
        return true;
    });
    // With all set, every text area layer is waited on, up to kMaxIds, and any listed ids are
    // replaced. Only layers still revealing join the list.
    if (all) {
        ids = layers_.findLayerIdsByTypeName(TextAreaLayer::kTypeName);
        if (ids.size() > kMaxIds) ids.resize(kMaxIds);
    } else if (ids.empty()) {
        if (const std::optional<std::int32_t> id = selector_.selectedLayerId()) ids.push_back(*id);
    }
    for (const std::int32_t id : ids)
        if (const std::shared_ptr<TextAreaLayer> layer = findArea(id); layer && layer->revealing() != 0)
            addWaitLayer(layer);
    return keepWhileWaiting();
}

// Key 1 sets the lasting default rewindOnClear_, while key 2 overrides it for this command only.
// Without ids the current layer is cleared, and a null target is skipped.
bool TextAreaLayerCmdExecutor::clearAll(CodeReader& reader, Decoder& decoder) {
    std::vector<std::int32_t> ids;
    std::optional<bool> rewindThis;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) appendId(ids, reader.readInt());
        else if (key == 1) rewindOnClear_ = reader.readBool();
        else if (key == 2) rewindThis = reader.readBool();
        else return false;
        return true;
    });
    std::vector<std::shared_ptr<TextAreaLayer>> targets;
    if (ids.empty()) targets.push_back(selector_.currentLayer());
    for (const std::int32_t id : ids) targets.push_back(findArea(id));
    for (const std::shared_ptr<TextAreaLayer>& layer : targets) {
        if (!layer) continue;
        layer->clearText();
        applyTextArea(*layer);
    }
    // While reveals are still pending, the command is neither finished here nor recorded as a
    // history point.
    if (keepWhileWaiting()) return true;
    // The point is taken with this command finished, so the state recorded
    // goes on after it.
    decoder.finishCommand(true);
    // A history point is recorded only when a context manager was given and this command's
    // override, or else the lasting default, asks for one.
    if (contexts_ && rewindThis.value_or(rewindOnClear_)) contexts_->recordHistoryPoint();
    return true;
}

}  // namespace tov

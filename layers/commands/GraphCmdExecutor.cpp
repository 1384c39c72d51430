/*
 * Runs the graph area's scene commands: area setup, replacing, clearing, adding, removing and
 * changing scene layers, transitions, waiting for them and shaking. The layer commands share
 * readLayerOperands and one sequence of steps. First, beginSceneChange finishes any running
 * transition and, when a transition will follow, captures the picture before the change. Then the
 * layer manager is changed. Finally, runTransition captures the picture after the change and
 * starts the effector, waiting through waitForEffector unless told not to wait or skipping. Scene
 * layers live in the ids up to kLastSceneId of the graph area. timeScale_ scales durations given
 * in 10 ms units and is the only state that save and load keep.
 */
#include "layers/commands/GraphCmdExecutor.h"

#include <algorithm>
#include <limits>

#include "engine/execspeed/ExecSpeed.h"
#include "layers/area/GraphArea.h"
#include "layers/color/ColorLayer.h"
#include "layers/commands/ColorLayerCmdExecutor.h"
#include "layers/commands/ImageLayerCmdExecutor.h"
#include "layers/effect/ImageEffector.h"
#include "layers/image/ImageLayer.h"
#include "layers/manager/LayerManager.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {
namespace {

// Saturates rather than wraps, so 3000000000 becomes 2147483647.
std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The property an operand key of the layer commands gives; -1 for keys that
// give none.
int propertyOfKey(int key) {
    // Keys 1, 2, 5 and 6 are command operands rather than properties, so they map to -1 here.
    switch (key) {
        case 0: return 0;    // IMAGE
        case 3: return 1;    // X
        case 4: return 2;    // Y
        case 7: return 3;    // Z
        case 9: return 4;    // VISIBLE
        case 10: return 10;  // OPACITY
        case 11: return 11;  // SX
        case 12: return 12;  // SY
        case 13: return 13;  // SOX
        case 14: return 14;  // SOY
        case 15: return 15;  // ANGLE
        case 16: return 16;  // HITOPACITY
        default: return -1;
    }
}

// In the change command, key + 128 with a true flag removes that key's value. 146, the remove form
// of the force key, is read and discarded.
constexpr int kColorKey = 17;
constexpr int kForceKey = 18;
constexpr int kDropKeyBase = 128;
constexpr int kIgnoredKey = kDropKeyBase + kForceKey;

enum class SceneLayerKind { kNone, kImage, kColor };

// Recognises layers by their type name; any other type counts as kNone and is never changed.
SceneLayerKind sceneLayerKind(const ManagedLayer& layer) {
    const std::string_view name = layer.typeName();
    if (name == ImageLayer::kTypeName) return SceneLayerKind::kImage;
    if (name == ColorLayer::kTypeName) return SceneLayerKind::kColor;
    return SceneLayerKind::kNone;
}

// For 0x336699 with shift 8, this gives 0x66, which is 102.
double colorByte(std::int32_t color, int shift) { return static_cast<double>((color >> shift) & 0xFF); }

// The given values in the index space of a layer family with more properties.
template <std::size_t N>
LayerPropertyValues<N> widened(const GraphCmdExecutor::Values& values) {
    // Only values that were set are copied, so the wider family's extra properties stay unset.
    LayerPropertyValues<N> all;
    for (int i = 0; i < static_cast<int>(GraphCmdExecutor::Values::kSize); ++i)
        if (const double* v = values.valuePointer(i)) all.set(i, *v);
    return all;
}

// The unsigned comparison accepts 0 through kLastSceneId; a negative id becomes a huge unsigned
// value and fails.
bool isSceneId(std::int32_t id) {
    return static_cast<std::uint32_t>(id) <= static_cast<std::uint32_t>(GraphCmdExecutor::kLastSceneId);
}

}  // namespace

// The defaults are kind 0 (no transition) and 100 tens, which is 1000 ms at a time scale of 100.
struct GraphCmdExecutor::LayerOperands {
    Values values;
    std::optional<std::int32_t> color;
    std::optional<std::int32_t> id;
    std::int32_t kind = 0;
    bool noWait = false;
    std::int32_t tens = 100;
    bool force = false;
};

const GraphCmdExecutor::Command GraphCmdExecutor::kCommands[9] = {
    {kSetArea, false, &GraphCmdExecutor::setArea},
    {kReplaceScene, false, &GraphCmdExecutor::replaceScene},
    {kClearScene, false, &GraphCmdExecutor::clearScene},
    {kAddLayer, false, &GraphCmdExecutor::addLayer},
    {kRemoveLayer, false, &GraphCmdExecutor::removeLayer},
    {kChangeLayer, false, &GraphCmdExecutor::changeLayer},
    {kTransition, false, &GraphCmdExecutor::transition},
    {kWaitTransition, false, &GraphCmdExecutor::waitTransition},
    {kShake, false, &GraphCmdExecutor::shake},
};

GraphCmdExecutor::GraphCmdExecutor(GraphArea& graph, std::shared_ptr<ExecSpeed> execSpeed, LayerManager& layers)
    : EffectorCmdExecutorImpl(kCommands, graph.effector(), graph),
      graph_(graph),
      execSpeed_(std::move(execSpeed)),
      layers_(layers) {}

// With a time scale of 150 and 40 tens, 150 × 40 × 10 / 100 gives 600 ms. The product is formed in
// 64 bits and clamped.
std::int32_t GraphCmdExecutor::scaledDuration(std::int32_t tens) const {
    return clampToInt32(static_cast<std::int64_t>(timeScale_) * tens * 10 / 100);
}

// ---- Operands ----

GraphCmdExecutor::LayerOperands GraphCmdExecutor::readLayerOperands(CodeReader& reader, bool changeCommand) const {
    LayerOperands op;
    // One bit per key 0 to 17, each bit set by that key's remove operand.
    std::uint32_t drops = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (const int property = propertyOfKey(key); property >= 0) {
            // IMAGE, X, Y, Z, SOX and SOY are integers, VISIBLE a flag.
            if (key == 9) op.values.set(property, reader.readBool() ? 1.0 : 0.0);
            else if (key <= 7 || key == 13 || key == 14) op.values.set(property, reader.readInt());
            else op.values.set(property, reader.readDouble());
            return true;
        }
        switch (key) {
            case 1: op.kind = reader.readInt(); return true;
            case 2: op.noWait = reader.readBool(); return true;
            case 5: op.id = reader.readInt(); return true;
            case 6: op.tens = reader.readInt(); return true;
            case kColorKey: op.color = reader.readInt(); return true;
            default: break;
        }
        // Commands other than the change command reject the force key and the remove keys.
        if (!changeCommand) return false;
        if (key == kForceKey) {
            op.force = reader.readBool();
        } else if (key == kIgnoredKey) {
            reader.readBool();
        } else if (key >= kDropKeyBase && (propertyOfKey(key - kDropKeyBase) >= 0 || key - kDropKeyBase == kColorKey)) {
            if (reader.readBool()) drops |= 1u << (key - kDropKeyBase);
        } else {
            return false;
        }
        return true;
    });
    // Removals apply after all operands are read, so they win over a value set by any operand. X =
    // 10 followed by key 131 true leaves X unset.
    for (int k = 0; k <= kColorKey; ++k) {
        if ((drops & (1u << k)) == 0) continue;
        if (k == kColorKey) op.color.reset();
        else op.values.unset(propertyOfKey(k));
    }
    return op;
}

// ---- Commands ----

// Operands 0 to 3: x, y, width, height (-1 each: the area keeps its
// geometry unless all four are 0 or more), 4: S.
bool GraphCmdExecutor::setArea(CodeReader& reader, Decoder&) {
    std::int32_t geometry[4] = {-1, -1, -1, -1};
    std::optional<std::int32_t> scale;
    readOperands(reader, [&](std::uint8_t key) {
        if (key < 4) geometry[key] = reader.readInt();
        else if (key == 4) scale = reader.readInt();
        else return false;
        return true;
    });
    // Scene layers are removed even when the geometry stays as it was.
    layers_.removeLayersInRange(kFirstSceneId, kLastSceneId);
    if (std::all_of(std::begin(geometry), std::end(geometry), [](std::int32_t v) { return v >= 0; }))
        graph_.setGeometry(geometry[0], geometry[1], geometry[2], geometry[3]);
    if (scale) timeScale_ = *scale;
    return false;
}

bool GraphCmdExecutor::replaceScene(CodeReader& reader, Decoder&) {
    const LayerOperands op = readLayerOperands(reader, false);
    // The scene change begins before the old layers go, so the before picture still shows the old
    // scene.
    beginSceneChange(op.kind, false);
    layers_.removeLayersInRange(kFirstSceneId, kLastSceneId);
    create(op.id.value_or(0), op);
    return runTransition(op.kind, scaledDuration(op.tens), op.noWait, -1, 0);
}

bool GraphCmdExecutor::clearScene(CodeReader& reader, Decoder&) { return runOffsetKindCommand(reader, 100, true); }

bool GraphCmdExecutor::addLayer(CodeReader& reader, Decoder&) {
    const LayerOperands op = readLayerOperands(reader, false);
    beginSceneChange(op.kind, false);
    // Without an id, the layer goes above the highest scene layer. With no scene layers, -1 + 1
    // gives 0.
    create(op.id ? *op.id : highestLayerId() + 1, op);
    return runTransition(op.kind, scaledDuration(op.tens), op.noWait, -1, 0);
}

// Operands 0: kind, 1: layer id (-1: the highest in use), 2: duration in
// 10 ms, 3: no wait.
bool GraphCmdExecutor::removeLayer(CodeReader& reader, Decoder&) {
    std::int32_t kind = 0, id = -1, tens = 100;
    bool noWait = false;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: kind = reader.readInt(); break;
            case 1: id = reader.readInt(); break;
            case 2: tens = reader.readInt(); break;
            case 3: noWait = reader.readBool(); break;
            default: return false;
        }
        return true;
    });
    beginSceneChange(kind, false);
    // With no scene layers, the id stays -1 and isSceneId rejects it. Nothing is removed, but the
    // transition still runs.
    if (id == -1) id = highestLayerId();
    if (isSceneId(id)) layers_.removeLayer(id);
    return runTransition(kind, scaledDuration(tens), noWait, -1, 0);
}

bool GraphCmdExecutor::changeLayer(CodeReader& reader, Decoder&) {
    const LayerOperands op = readLayerOperands(reader, true);
    // Without force on an unfrozen display, a missing id or a layer that already shows these
    // values ends the command with no transition at all.
    if (!op.force && !graph_.isFrozen() && (!op.id || isLayerUnchanged(*op.id, op.values, op.color))) return false;
    beginSceneChange(op.kind, false);
    if (op.id) applyToLayer(*op.id, op.values, op.color);
    return runTransition(op.kind, scaledDuration(op.tens), op.noWait, -1, 0);
}

// Operands 0: kind, 1: duration in 10 ms, 2: rule image resource index,
// 3: softness, 4: no wait, 5: duration in milliseconds (not scaled).
bool GraphCmdExecutor::transition(CodeReader& reader, Decoder&) {
    std::int32_t kind = 0, rule = -1, softness = 0;
    std::optional<std::int32_t> tens, ms;
    bool noWait = false;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: kind = reader.readInt(); break;
            case 1: tens = reader.readInt(); break;
            case 2: rule = reader.readInt(); break;
            case 3: softness = reader.readInt(); break;
            case 4: noWait = reader.readBool(); break;
            case 5: ms = reader.readInt(); break;
            default: return false;
        }
        return true;
    });
    // A millisecond duration overrides the 10 ms operand and is not scaled.
    const std::int32_t duration = ms ? *ms : scaledDuration(tens.value_or(100));
    // A rule image with no kind given becomes the rule dissolve.
    if (rule != -1 && kind == 0) kind = kRuleDissolveKind;
    beginSceneChange(kind, rule != -1);
    return runTransition(kind, duration, noWait, rule, softness);
}

// Operand 0: end the running transition now instead of waiting for it.
bool GraphCmdExecutor::waitTransition(CodeReader& reader, Decoder&) {
    bool endNow = false;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        endNow = reader.readBool();
        return true;
    });
    // With no transition running, the command completes at once.
    if (!graph_.isTransitionRunning()) return false;
    if (!endNow) return waitForEffector();
    // Finishing shows the end picture, which completes any command already waiting on the
    // effector.
    graph_.effector().finish();
    return false;
}

bool GraphCmdExecutor::shake(CodeReader& reader, Decoder&) { return runOffsetKindCommand(reader, 200, false); }

// Operands 0: kind, 1: duration in 10 ms, 2: no wait.
bool GraphCmdExecutor::runOffsetKindCommand(CodeReader& reader, std::int64_t kindOffset, bool clear) {
    std::int32_t operand = 0, tens = 100;
    bool noWait = false;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: operand = reader.readInt(); break;
            case 1: tens = reader.readInt(); break;
            case 2: noWait = reader.readBool(); break;
            default: return false;
        }
        return true;
    });
    // Non-negative kinds are shifted by the offset, so 5 becomes 105 for clear and 205 for shake.
    // Negative kinds pass through unchanged, and runTransition treats them as no transition.
    const std::int32_t kind = operand >= 0 ? clampToInt32(operand + kindOffset) : operand;
    beginSceneChange(kind, false);
    if (clear) layers_.removeLayersInRange(kFirstSceneId, kLastSceneId);
    return runTransition(kind, scaledDuration(tens), noWait, -1, 0);
}

// ---- Transitions ----

void GraphCmdExecutor::beginSceneChange(std::int32_t kind, bool ruleImage) {
    // A running transition ends first, so its end picture becomes the base for the new change.
    if (graph_.isEffectorTarget()) graph_.effector().finish();
    // Kind 0 without a rule image captures nothing, so the change appears without a transition.
    if (kind != 0 || ruleImage) prepareTransition();
}

void GraphCmdExecutor::prepareTransition() {
    ImageEffector& effector = graph_.effector();
    // An executor already holding the effector keeps its earlier before picture. If attaching
    // fails, runTransition later finds no target and does nothing.
    if (graph_.isEffectorTarget() || !effector.attachTarget(&graph_)) return;
    effector.captureTarget(ImageEffector::kBefore);
    effector.restoreBeforeImage();
    effector.prepareTarget();
}

bool GraphCmdExecutor::isSkipping() const {
    // Skipping applies when effects are disabled, or when they may be skipped and any fast
    // execution mode is on.
    return !effectsEnabled_ || (effectsSkippable_ && execSpeed_ && execSpeed_->getMode() != ExecSpeed::kOff);
}

bool GraphCmdExecutor::runTransition(std::int32_t kind, std::int32_t durationMs, bool noWait, std::int32_t ruleIndex,
                                     std::int32_t softness) {
    // Kinds below 1 leave a frozen display frozen: a scene may be built over
    // several commands and shown by the last one's transition.
    if (kind <= 0 || !graph_.isEffectorTarget()) return false;
    // A skipped or zero-length transition jumps straight to the final picture and redraws.
    if (isSkipping() || durationMs <= 0) {
        graph_.endTransition();
        graph_.invalidate();
        return false;
    }
    ImageEffector& effector = graph_.effector();
    effector.captureTarget(ImageEffector::kAfter);
    if (ruleIndex != -1) graph_.setTransitionRuleImage(ruleIndex, softness);
    effector.start(kind, durationMs);
    // Waits only if the effector is still running after start; a transition that ended at once
    // completes the command.
    if (!noWait && graph_.isTransitionRunning()) return waitForEffector();
    return false;
}

// ---- Layers ----

void GraphCmdExecutor::create(std::int32_t id, const LayerOperands& operands) {
    // An image property takes precedence over a colour. With neither, no layer is created.
    if (operands.values.has(0)) createImageLayer(id, operands.values);
    else if (operands.color) createColorLayer(id, *operands.color, operands.values);
}

void GraphCmdExecutor::createImageLayer(std::int32_t id, const Values& values) {
    if (!isSceneId(id)) return;
    tov::createImageLayer(layers_, id, LayerManager::kGraphAreaId, widened<imageprop::kCount>(values));
}

void GraphCmdExecutor::createColorLayer(std::int32_t id, std::int32_t color, const Values& values) {
    if (!isSceneId(id)) return;
    // The scene's colour layers cover the whole graph area.
    ColorLayer::Values all = widened<ColorLayer::kPropertyCount>(values);
    // The area's width and height are set after widening, so they replace any values given by
    // operands.
    all.set(ColorLayer::kWidth, graph_.getBounds().width);
    all.set(ColorLayer::kHeight, graph_.getBounds().height);
    setColorChannels(all, static_cast<std::uint32_t>(color));
    tov::createColorLayer(layers_, id, LayerManager::kGraphAreaId, all);
}

void GraphCmdExecutor::applyToLayer(std::int32_t id, const Values& values, std::optional<std::int32_t> color) {
    const std::shared_ptr<ManagedLayer> layer = layers_.findLayer(id);
    lumo::animation::AnimationTargetElement* target = layer ? layer->animationTarget() : nullptr;
    if (!target) return;
    const SceneLayerKind kind = sceneLayerKind(*layer);
    if (kind == SceneLayerKind::kNone) return;
    ColorLayer::Values all = widened<ColorLayer::kPropertyCount>(values);
    // A colour operand is applied only to colour layers; image layers ignore it.
    if (color && kind == SceneLayerKind::kColor) setColorChannels(all, static_cast<std::uint32_t>(*color));
    all.applyTo(target);
    target->update();
}

bool GraphCmdExecutor::isLayerUnchanged(std::int32_t id, const Values& values,
                                        std::optional<std::int32_t> color) const {
    const std::shared_ptr<ManagedLayer> layer = layers_.findLayer(id);
    lumo::animation::AnimationTargetElement* target = layer ? layer->animationTarget() : nullptr;
    // A missing or unknown layer counts as changed, so changeLayer goes ahead.
    if (!target) return false;
    const SceneLayerKind kind = sceneLayerKind(*layer);
    if (kind == SceneLayerKind::kNone) return false;
    // Each given value is compared with the target property at the same index; an unset value is
    // never compared.
    for (int i = 0; i < static_cast<int>(Values::kSize); ++i)
        if (const double* v = values.valuePointer(i); v && target->getProperty(i) != *v) return false;
    if (color && kind == SceneLayerKind::kColor)
        return target->getProperty(ColorLayer::kRed) == colorByte(*color, 16) &&
               target->getProperty(ColorLayer::kGreen) == colorByte(*color, 8) &&
               target->getProperty(ColorLayer::kBlue) == colorByte(*color, 0);
    return true;
}

std::int32_t GraphCmdExecutor::highestLayerId() const {
    // Scans downward from kLastSceneId and returns -1 when no scene layer exists.
    for (std::int32_t id = kLastSceneId; id >= kFirstSceneId; --id)
        if (layers_.findLayer(id)) return id;
    return -1;
}

// ---- Saved object ----

bool GraphCmdExecutor::reset() {
    // Restores the default time scale and forgets any waiting command without completing it.
    timeScale_ = 100;
    stopWaiting();
    return true;
}

// The time scale is stored as a signed 32-bit value, the same width load reads back.
void GraphCmdExecutor::save(lumo::io::OutputStream& out) { lumo::io::writeInt32(out, timeScale_); }

bool GraphCmdExecutor::load(lumo::io::InputStream& in) {
    timeScale_ = lumo::io::readInt32(in);
    return true;
}

}  // namespace tov

#pragma once
// The scenario's graph commands (0xA0 to 0xA8): they build the scene in the
// graph area out of image and colour layers numbered 0 to 99 and show each
// change through a transition of the effector. A command either completes at
// once or keeps the decoder waiting until its transition ends.
//
// A transition command finishes a transition the graph area runs, freezes
// the display on the present picture (kind not 0), changes the scene under
// it, and runs the kind from the frozen picture to the new one. A kind below
// 1 leaves a frozen display frozen until a later command runs a kind; a
// duration of 0, the visual-effect setting or fast forward (when effects are
// skippable) show the new scene at once.
//
// Durations given in units of 10 ms are scaled by S percent (saved with the
// game as one i32, 100 after a reset).

#include <cstdint>
#include <memory>
#include <optional>

#include "layers/manager/LayerPropertyValues.h"
#include "layers/commands/EffectorCmdExecutorImpl.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class ExecSpeed;
class GraphArea;
class LayerManager;

class GraphCmdExecutor final : public EffectorCmdExecutorImpl<GraphCmdExecutor>, public ContextHolder {
public:
    static constexpr std::int32_t kSetArea = 0xA0;
    static constexpr std::int32_t kReplaceScene = 0xA1;
    static constexpr std::int32_t kClearScene = 0xA2;
    static constexpr std::int32_t kAddLayer = 0xA3;
    static constexpr std::int32_t kRemoveLayer = 0xA4;
    static constexpr std::int32_t kChangeLayer = 0xA5;
    static constexpr std::int32_t kTransition = 0xA6;
    static constexpr std::int32_t kWaitTransition = 0xA7;
    static constexpr std::int32_t kShake = 0xA8;

    static constexpr std::int32_t kFirstSceneId = 0;
    static constexpr std::int32_t kLastSceneId = 99;
    static constexpr std::int32_t kRuleDissolveKind = 300;

    using Values = LayerPropertyValues<24>;

    // Everything must outlive the executor; a null execution speed counts as
    // never fast-forwarding.
    // (The graph area looks rule images up in the scenario itself.)
    GraphCmdExecutor(GraphArea& graph, std::shared_ptr<ExecSpeed> execSpeed, LayerManager& layers);

    // ---- Visual-effect setting ----
    bool effectsEnabled() const { return effectsEnabled_; }
    bool effectsSkippable() const { return effectsSkippable_; }
    void setEffectFlags(bool enabled, bool skippable) {
        effectsEnabled_ = enabled;
        effectsSkippable_ = skippable;
    }

    std::int32_t timeScale() const { return timeScale_; }

    // ---- Pieces of the commands ----
    // Kind, duration in milliseconds, no wait, rule image index (-1 none) and
    // softness; true when the command keeps waiting for the transition.
    bool runTransition(std::int32_t kind, std::int32_t durationMs, bool noWait, std::int32_t ruleIndex,
                       std::int32_t softness);
    // Freezes the display on the graph area's present picture.
    void prepareTransition();
    void createImageLayer(std::int32_t id, const Values& values);
    void createColorLayer(std::int32_t id, std::int32_t color, const Values& values);
    void applyToLayer(std::int32_t id, const Values& values, std::optional<std::int32_t> color);
    bool isLayerUnchanged(std::int32_t id, const Values& values, std::optional<std::int32_t> color) const;
    // The highest id from 0 to 99 that holds a layer; -1 for none.
    std::int32_t highestLayerId() const;
    // A duration in units of 10 ms scaled by S, held within int32.
    std::int32_t scaledDuration(std::int32_t tens) const;

    // ---- Saved object: i32 S ----
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    bool load(lumo::io::InputStream& in) override;

private:
    struct LayerOperands;

    bool setArea(CodeReader& reader, Decoder& decoder);
    bool replaceScene(CodeReader& reader, Decoder& decoder);
    bool clearScene(CodeReader& reader, Decoder& decoder);
    bool addLayer(CodeReader& reader, Decoder& decoder);
    bool removeLayer(CodeReader& reader, Decoder& decoder);
    bool changeLayer(CodeReader& reader, Decoder& decoder);
    bool transition(CodeReader& reader, Decoder& decoder);
    bool waitTransition(CodeReader& reader, Decoder& decoder);
    bool shake(CodeReader& reader, Decoder& decoder);

    LayerOperands readLayerOperands(CodeReader& reader, bool changeCommand) const;
    // Kind (offset added to a non-negative operand), duration and no wait of
    // 0xA2 and 0xA8; clearScene removes layers 0 to 99 under the frozen picture.
    bool runOffsetKindCommand(CodeReader& reader, std::int64_t kindOffset, bool clearScene);
    // Steps 2 and 3 of a transition command: ends a running transition,
    // freezes the display unless the kind is 0 and no rule image is given.
    void beginSceneChange(std::int32_t kind, bool ruleImage);
    void create(std::int32_t id, const LayerOperands& operands);
    bool isSkipping() const;

    static const Command kCommands[9];

    GraphArea& graph_;
    std::shared_ptr<ExecSpeed> execSpeed_;
    LayerManager& layers_;
    std::int32_t timeScale_ = 100;
    bool effectsEnabled_ = true;
    bool effectsSkippable_ = true;
};

}  // namespace tov
